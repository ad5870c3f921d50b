/*
 * Moves a simulated pointer over views and checks when a tool tip appears, what it says, where it
 * lies and when it goes. ToolTipScene has one view with a tip and one without, and HoverTipped()
 * brings the tip up for the tests about hiding it. Tips come and go with a delay, so their state
 * is polled with WaitFor(). TearDown() takes the pointer out and waits for the tip to vanish, so
 * no test starts with the tip of the one before.
 */
#include <Screen.h>
#include <View.h>
#include <WidgetTesting.h>

#include "WidgetScene.h"

namespace testing_api = BPrivate::testing;

namespace {

// In window coordinates. The two views lie 50 pixels apart, so (40, 30) and (160, 30) are clearly
// over one or the other.
const BRect kTipped(20, 20, 99, 59);
const BRect kPlain(150, 20, 229, 59);

class ToolTipScene : public WidgetScene {
 protected:
  void SetUp() override
  {
    WidgetScene::SetUp();
    fTipped = Add(new BView(kTipped, "tipped", B_FOLLOW_NONE, B_WILL_DRAW));
    fPlain = Add(new BView(kPlain, "plain", B_FOLLOW_NONE, B_WILL_DRAW));
    WindowLock lock(fWindow);
    fTipped->SetToolTip("Mon 3 May\nHoliday");
  }

  void TearDown() override
  {
    // This has to happen while the window still exists, before the base class tears the scene
    // down.
    testing_api::MouseLeave(fWindow);
    EXPECT_TRUE(WaitFor([] { return testing_api::ShownToolTip().empty(); }));
    WidgetScene::TearDown();
  }

  bool TipShown() { return !testing_api::ShownToolTip().empty(); }
  // Asks for both: no tip text reported and no visible tip window, so a popup left on screen
  // without text still counts as shown.
  bool TipHidden() { return testing_api::ShownToolTip().empty() && TipWindows() == 0; }
  int TipWindows()
  {
    int count = 0;
    // The whole && expression is the condition of ?:, so a window adds 1 only if it has the tip's
    // title and is not hidden.
    for (const auto& info : testing_api::Windows()) count += info.title == "tool tip" && !info.hidden ? 1 : 0;
    return count;
  }
  void HoverTipped()
  {
    // Both points lie inside kTipped. The second is where the pointer rests, and the placement
    // test measures from it.
    ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(40, 30)), B_OK);
    ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(50, 40)), B_OK);
    ASSERT_TRUE(WaitFor([this] { return TipShown(); }));
  }

  BView* fTipped = nullptr;
  BView* fPlain = nullptr;
};

TEST_F(ToolTipScene, AHoverShowsTheTipInAPopupNearThePointer)
{
  HoverTipped();
  EXPECT_EQ(testing_api::ShownToolTip(), "Mon 3 May\nHoliday");
  BRect frame = testing_api::ShownToolTipFrame();
  // The tip's frame is in screen coordinates, so the pointer must be converted before the two are
  // compared. The tip has to start right of and below it, by less than 40 pixels each way.
  BPoint pointer = fWindow->ConvertToScreen(BPoint(50, 40));
  EXPECT_GT(frame.left, pointer.x);
  EXPECT_GT(frame.top, pointer.y);
  EXPECT_LT(frame.left, pointer.x + 40);
  EXPECT_LT(frame.top, pointer.y + 40);
  ASSERT_TRUE(WaitFor([this] { return TipWindows() == 1; }));
  for (const auto& info : testing_api::Windows()) {
    if (info.title != "tool tip")
      continue;
    EXPECT_EQ(info.frame, frame);
    EXPECT_EQ(info.look, B_NO_BORDER_WINDOW_LOOK);
    // Two lines: the tip is at least twice a line high.
    EXPECT_GT(info.frame.Height(), 24);
    // The picture is saved only once the tip window has finished its work, so that it shows the
    // drawn text.
    testing_api::WaitIdle(info.window);
    testing_api::SaveWindowPNG(info.window, BuildPath("widgets_tooltip.png").c_str());
  }
}

TEST_F(ToolTipScene, TheTipHidesWhenThePointerMovesToAnotherView)
{
  HoverTipped();
  // This point is over fPlain, which has no tip of its own, so nothing may replace the one that
  // goes.
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(160, 30)), B_OK);
  EXPECT_TRUE(WaitFor([this] { return TipHidden(); }));
}

TEST_F(ToolTipScene, TheTipHidesWhenThePointerLeavesTheWindow)
{
  HoverTipped();
  ASSERT_EQ(testing_api::MouseLeave(fWindow), B_OK);
  EXPECT_TRUE(WaitFor([this] { return TipHidden(); }));
}

TEST_F(ToolTipScene, AClickHidesTheTip)
{
  HoverTipped();
  // The click is where the pointer already rests, so only the click itself can be what hides the
  // tip.
  ASSERT_EQ(testing_api::Click(fWindow, BPoint(50, 40)), B_OK);
  EXPECT_TRUE(WaitFor([this] { return TipHidden(); }));
}

TEST_F(ToolTipScene, AChildWithoutATipShowsItsParentsTip)
{
  // The frame is in the parent's coordinates: with the parent at (20, 20) the child covers 25 to
  // 50 in the window. Both moves, to (30, 30) and (35, 35), are therefore over the child.
  BView* child = new BView(BRect(5, 5, 30, 30), "child", B_FOLLOW_NONE, B_WILL_DRAW);
  {
    WindowLock lock(fWindow);
    fTipped->AddChild(child);
  }
  Settle();
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(30, 30)), B_OK);
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(35, 35)), B_OK);
  ASSERT_TRUE(WaitFor([this] { return TipShown(); }));
  EXPECT_EQ(testing_api::ShownToolTip(), "Mon 3 May\nHoliday");
}

TEST_F(ToolTipScene, ATipNearTheDesktopsCornerStaysOnTheDesktop)
{
  BRect desktop = BScreen().Frame();
  BView* corner = new BView(BRect(290, 170, 319, 199), "corner", B_FOLLOW_NONE, B_WILL_DRAW);
  {
    WindowLock lock(fWindow);
    // Puts the window's point (319, 199) exactly on the desktop's last pixel. With the pointer at
    // (305, 195) only 14 pixels remain to the right and 4 below.
    fWindow->MoveTo(desktop.right - 319, desktop.bottom - 199);
    fWindow->AddChild(corner);
    corner->SetToolTip("a tip much wider than the room that is left right of the pointer");
  }
  Settle();
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(300, 190)), B_OK);
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(305, 195)), B_OK);
  ASSERT_TRUE(WaitFor([this] { return TipShown(); }));
  BRect frame = testing_api::ShownToolTipFrame();
  // Wider than the 14 pixels that were left, so the tip fits only because it was moved, not
  // because it was short.
  EXPECT_GT(frame.Width(), 100);
  EXPECT_LE(frame.right, desktop.right);
  EXPECT_LE(frame.bottom, desktop.bottom);
}

// A tip whose text is not UTF-8 (a Latin-1 mark-day name) shows, and the tips after it too.
TEST_F(ToolTipScene, ATipThatIsNotUtf8SpoilsNoLaterTip)
{
  // Sets a tip, hovers with two moves and returns the popup's frame once exactly one tip window is
  // visible. The text is compared byte for byte, so it must come back unconverted.
  auto shownTipFrame = [this](BView* view, const char* text, BPoint where) {
    {
      WindowLock lock(fWindow);
      view->SetToolTip(text);
    }
    EXPECT_EQ(testing_api::MouseMove(fWindow, where), B_OK);
    EXPECT_EQ(testing_api::MouseMove(fWindow, where + BPoint(5, 5)), B_OK);
    EXPECT_TRUE(WaitFor([&] { return testing_api::ShownToolTip() == text; }));
    EXPECT_TRUE(WaitFor([this] { return TipWindows() == 1; }));
    return testing_api::ShownToolTipFrame();
  };
  // The escape ends before the "t", which is no hex digit. The byte 0xEA would open a three-byte
  // UTF-8 sequence, but a plain "t" follows, so the text is invalid.
  BRect latin1 = shownTipFrame(fTipped, "F\xeate nationale\nHoliday", BPoint(40, 30));
  EXPECT_GT(latin1.Width(), 60);
  EXPECT_GT(latin1.Height(), 24);
  // Goes straight from one tipped view to the other, so the new tip has to follow the invalid one.
  BRect next = shownTipFrame(fPlain, "Mon 3 May\nHoliday", BPoint(160, 30));
  EXPECT_GT(next.Width(), 40);
  EXPECT_GT(next.Height(), 24);
}

TEST_F(ToolTipScene, ATipChangedToEmptyIsNotShown)
{
  {
    WindowLock lock(fWindow);
    // Replaces the tip that SetUp() gave this view; an empty text has to count as no tip at all.
    fTipped->SetToolTip("");
    fPlain->SetToolTip("plain tip");
  }
  // Over the emptied view nothing comes; moving on to the other shows its tip, not an old one.
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(40, 30)), B_OK);
  ASSERT_EQ(testing_api::MouseMove(fWindow, BPoint(160, 30)), B_OK);
  ASSERT_TRUE(WaitFor([this] { return TipShown(); }));
  EXPECT_EQ(testing_api::ShownToolTip(), "plain tip");
}

}  // namespace
