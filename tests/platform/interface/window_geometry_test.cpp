// Window geometry from every door: the constructor, MoveTo, ResizeTo, SetSizeLimits and the
// moved/resized notices anyone can post. Nothing non-finite gets in, no size beyond the limits
// or the screen is taken, and no window is left where no screen shows it.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Screen.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <WindowGeometry.h>
#include <gtest/gtest.h>

#include <limits>

namespace T = BPrivate::testing;

namespace {

// Comparisons with NaN are false, so a clamp made of plain less-than tests can let it through; it
// needs a check of its own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The headless display's desktop: 1920 by 1080 pixels at (0, 0).
const BRect kScreen(0, 0, 1919, 1079);

// The size is changed in place. Width and height are distances between edges, so a screen of 1920
// x 1080 pixels allows at most 1919 x 1079.
TEST(WindowGeometryRules, SizesAreClampedToLimitsAndScreen)
{
  struct Case {
    float width, height;
    WindowSizeLimits limits;
    float expectedWidth, expectedHeight;
  };
  // With limits of 100..300 and 50..200, a size of 500 x 500 becomes 300 x 200. Fractions go to
  // the nearest whole number: 10.6 to 11, 20.4 to 20.
  const Case cases[] = {
      {320, 76, {}, 320, 76},
      {1e30f, 1e30f, {}, 1919, 1079},
      {100000, 100000, {}, 1919, 1079},
      {-5, -5, {}, 0, 0},
      {500, 500, {100, 300, 50, 200}, 300, 200},
      {10, 10, {100, 300, 50, 200}, 100, 50},
      {10.6f, 20.4f, {}, 11, 20},
      // A minimum larger than the screen still gives a window the screen can show.
      {10, 10, {5000, 6000, 5000, 6000}, 1919, 1079},
  };
  for (const Case& c : cases) {
    float width = c.width, height = c.height;
    clamp_window_size(&width, &height, c.limits, kScreen);
    EXPECT_EQ(width, c.expectedWidth) << c.width << " x " << c.height;
    EXPECT_EQ(height, c.expectedHeight) << c.width << " x " << c.height;
  }
}

// Each frame is 320 x 76. At (-300, -60) its far corner is at (20, 16), still on the screen, so it
// stays.
TEST(WindowGeometryRules, FramesOffEveryScreenAreMovedOnAndOthersStay)
{
  struct Case {
    BPoint where;
    BPoint expected;
  };
  // Beyond the right or bottom edge the frame is put flush against it: 1919 - 320 = 1599 and 1079
  // - 76 = 1003. An axis that is fine keeps its value, as the 500 in the last row does.
  const Case cases[] = {
      {BPoint(100, 100), BPoint(100, 100)},
      {BPoint(-300, -60), BPoint(-300, -60)},    // partly visible: the user's choice
      {BPoint(1900, 1070), BPoint(1900, 1070)},  // one corner on the screen is enough
      {BPoint(-100000, -100000), BPoint(0, 0)},
      {BPoint(1e9f, 1e9f), BPoint(1599, 1003)},
      {BPoint(500, 5000), BPoint(500, 1003)},
  };
  for (const Case& c : cases) {
    BPoint where = keep_on_screen(c.where, 320, 76, kScreen);
    EXPECT_EQ(where, c.expected) << c.where.x << ", " << c.where.y;
  }
}

// A width of 0.4 rounds to nothing and is refused while 1 is enough; 1919 fits the screen and 1920
// does not.
TEST(WindowGeometryRules, UsableFramesAreFiniteNonEmptyFittingAndVisible)
{
  struct Case {
    BRect frame;
    bool usable;
  };
  const Case cases[] = {
      {BRect(130, 130, 450, 206), true},
      {BRect(200, 150, 450, 206), true},
      {BRect(0, 0, 1919, 1079), true},
      {BRect(-200, -20, 120, 56), true},
      {BRect(kNaN, 0, 100, 100), false},
      {BRect(0, 0, kInf, 100), false},
      {BRect(0, 0, 0, 0), false},
      {BRect(0, 0, 2.4e-38f, 7.7e-39f), false},  // denormal sizes round to nothing
      {BRect(10, 10, 10.4f, 200), false},
      {BRect(10, 10, 11, 11), true},
      {BRect(450, 206, 130, 130), false},
      {BRect(0, 0, 1920, 500), false},
      {BRect(0, 0, 20000, 20000), false},
      {BRect(-100000, -100000, -99680, -99924), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_usable_frame(c.frame, kScreen), c.usable)
        << c.frame.left << ", " << c.frame.top << ", " << c.frame.right << ", " << c.frame.bottom;
}

TEST(WindowGeometryRules, NonFiniteLimitsKeepTheCurrentOnes)
{
  WindowSizeLimits current{10, 500, 20, 400};
  // Each value is judged alone: the three that are not finite fall back to current, while the 300
  // is taken.
  WindowSizeLimits limits = checked_size_limits(kNaN, kInf, -kInf, 300, current);
  EXPECT_EQ(limits.minWidth, 10);
  EXPECT_EQ(limits.maxWidth, 500);
  EXPECT_EQ(limits.minHeight, 20);
  EXPECT_EQ(limits.maxHeight, 300);
  // The minimum wins over a smaller maximum, and a minimum below zero becomes 0.
  limits = checked_size_limits(600, 100, -5, 50, current);
  EXPECT_EQ(limits.minWidth, 600);
  EXPECT_EQ(limits.maxWidth, 600) << "a maximum below the minimum is raised to it";
  EXPECT_EQ(limits.minHeight, 0);
}

// Each test starts with a shown window of 199 x 99 at (50, 60), changes it through Change and
// reads the result through FrameNow.
class WindowGeometry : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fWindow = new BWindow(BRect(50, 60, 249, 159), "geometry", B_TITLED_WINDOW, 0);
    fWindow->Show();
    ASSERT_EQ(T::WaitIdle(fWindow), B_OK);
  }
  void TearDown() override
  {
    // Quit has to be called with the lock held and ends the window, so no Unlock follows.
    if (fWindow->Lock())
      fWindow->Quit();
  }
  BRect FrameNow()
  {
    // Waits until the window has dealt with what was sent to it; an earlier read could see the old
    // frame. The lock must be free meanwhile, since the window's own thread needs it.
    EXPECT_EQ(T::WaitIdle(fWindow), B_OK);
    fWindow->Lock();
    BRect frame = fWindow->Frame();
    fWindow->Unlock();
    return frame;
  }
  template <typename Action>
  void Change(Action change)
  {
    fWindow->Lock();
    change(fWindow);
    fWindow->Unlock();
  }

  BWindow* fWindow = nullptr;
};

TEST_F(WindowGeometry, NonFiniteMovesAndResizesAreIgnored)
{
  const BRect start(50, 60, 249, 159);
  const BPoint places[] = {BPoint(kNaN, 10), BPoint(10, kInf), BPoint(-kInf, -kInf)};
  for (BPoint where : places) {
    Change([where](BWindow* w) { w->MoveTo(where); });
    EXPECT_EQ(FrameNow(), start);
  }
  const float sizes[][2] = {{kNaN, 100}, {100, kInf}, {-kInf, kNaN}};
  for (const auto& size : sizes) {
    Change([&size](BWindow* w) { w->ResizeTo(size[0], size[1]); });
    EXPECT_EQ(FrameNow(), start);
  }
  Change([](BWindow* w) { w->SetSizeLimits(kNaN, kInf, kNaN, kNaN); });
  EXPECT_EQ(FrameNow(), start);
  // A proper resize shows that the bad limits did not stick: 50 + 300 = 350 and 60 + 120 = 180.
  Change([](BWindow* w) { w->ResizeTo(300, 120); });
  EXPECT_EQ(FrameNow(), BRect(50, 60, 350, 180)) << "limits left as they were";
}

TEST_F(WindowGeometry, HugeSizesStopAtTheLimitsAndTheScreen)
{
  Change([](BWindow* w) { w->ResizeTo(1e30f, 100000); });
  // Only the size is cut down. The window may run past the right and bottom edges, because its
  // corner is on the screen.
  EXPECT_EQ(FrameNow(), BRect(50, 60, 50 + 1919, 60 + 1079));
  Change([](BWindow* w) {
    // Limits first: the resize after it then stops at 400 x 300, which puts the edges at 450 and
    // 360.
    w->SetSizeLimits(100, 400, 50, 300);
    w->ResizeTo(20000, 20000);
  });
  EXPECT_EQ(FrameNow(), BRect(50, 60, 450, 360));
}

TEST_F(WindowGeometry, AWindowMovedOffTheScreenComesBackOnIt)
{
  Change([](BWindow* w) { w->MoveTo(-100000, -100000); });
  EXPECT_EQ(FrameNow(), BRect(0, 0, 199, 99));
  // The width is 199, so the right edge ends up at 49 and still shows.
  Change([](BWindow* w) { w->MoveTo(-150, 1000); });
  EXPECT_EQ(FrameNow(), BRect(-150, 1000, 49, 1099)) << "partly on the screen stays";
  // Made narrower where it stands, it would no longer reach the screen.
  Change([](BWindow* w) { w->ResizeTo(100, 50); });
  // With a width of 100 the right edge would be at -50, so the left edge moves to 0. The top was
  // on the screen and stays at 1000.
  EXPECT_EQ(FrameNow(), BRect(0, 1000, 100, 1050));
}

TEST_F(WindowGeometry, PostedMoveAndResizeNoticesCannotBreakTheWindow)
{
  BMessenger window(fWindow);
  BMessage resized(B_WINDOW_RESIZED);
  resized.AddFloat("width", 1e30f);
  resized.AddFloat("height", kNaN);
  // B_OK only says the message was delivered; FrameNow below waits until it has been handled.
  ASSERT_EQ(window.SendMessage(&resized), B_OK);
  BMessage huge(B_WINDOW_RESIZED);
  huge.AddFloat("width", 100000);
  huge.AddFloat("height", 100000);
  ASSERT_EQ(window.SendMessage(&huge), B_OK);
  BRect frame = FrameNow();
  // Checks the rule rather than one exact frame: finite, not empty, no larger than the screen and
  // visible.
  EXPECT_TRUE(is_usable_frame(frame, BScreen().Frame()))
      << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom;

  BMessage moved(B_WINDOW_MOVED);
  moved.AddPoint("where", BPoint(kNaN, kInf));
  ASSERT_EQ(window.SendMessage(&moved), B_OK);
  BRect after = FrameNow();
  EXPECT_EQ(after.LeftTop(), frame.LeftTop());
}

TEST_F(WindowGeometry, AViewsScriptedFrameMustBeANumberAndTheRightWayRound)
{
  BView* view = new BView(BRect(5, 5, 54, 24), "child", B_FOLLOW_NONE, B_WILL_DRAW);
  Change([view](BWindow* w) { w->AddChild(view); });
  // The last one is finite, but its right and bottom edges lie before its left and top.
  const BRect refused[] = {BRect(kNaN, 0, 10, 10), BRect(0, 0, kInf, 10), BRect(0, -kInf, 10, 10),
                           BRect(30, 30, 10, 10)};
  for (BRect rect : refused) {
    BMessage set(B_SET_PROPERTY);
    // Specifiers are added from the inside out: the Frame of the View named "child".
    set.AddSpecifier("Frame");
    set.AddSpecifier("View", "child");
    set.AddRect("data", rect);
    BMessage reply;
    ASSERT_EQ(BMessenger(fWindow).SendMessage(&set, &reply), B_OK);
    // B_OK is the default for a missing field, so a reply without an error fails the check.
    EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_VALUE);
    fWindow->Lock();
    EXPECT_EQ(view->Frame(), BRect(5, 5, 54, 24));
    fWindow->Unlock();
  }
}

// The window is never shown, so the constructor alone has to put the frame right.
TEST(WindowGeometryConstruction, AFrameNoScreenCanShowIsMadeShowable)
{
  const BRect frames[] = {BRect(kNaN, kNaN, kNaN, kNaN), BRect(0, 0, 100000, 100000),
                          BRect(-100000, -100000, -99900, -99900), BRect(0, 0, kInf, 50)};
  for (BRect frame : frames) {
    BWindow* window = new BWindow(frame, "made", B_TITLED_WINDOW, 0);
    window->Lock();
    BRect made = window->Frame();
    EXPECT_TRUE(is_finite_rect(made));
    // A size that fits is not enough; part of the window must also lie on the screen, which the
    // third frame puts to the test.
    EXPECT_TRUE(made.Intersects(BScreen().Frame()));
    EXPECT_LE(made.Width(), BScreen().Frame().Width());
    EXPECT_LE(made.Height(), BScreen().Frame().Height());
    window->Quit();
  }
}

}  // namespace
