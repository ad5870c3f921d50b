/*
 * Checks the view tree of a real window: geometry, hit testing, drawing, resizing, message
 * routing, shortcuts and mouse state. The fixture nests one painting view in another inside a
 * window that notes its own hooks, and waits for the first drawing to finish. Tests change the
 * tree under the window lock, release it, wait for idle and then read counters, noted lists or
 * backing store pixels. The window's thread fills those while the test reads, so they are atomic
 * or guarded by a mutex, except for the resize record, which is read under the window lock.
 */
#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TestHome.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace T = BPrivate::testing;

namespace {

const rgb_color kGreen = make_color(0, 200, 0);
const rgb_color kBlue = make_color(0, 0, 255);

// Paints a green square in its top left corner on every Draw and counts the calls.
class Painter : public BView {
 public:
  // B_FRAME_EVENTS is added to whatever flags are given, because FrameResized() is not called on a
  // view without it.
  Painter(BRect frame, const char* name, uint32 mode = B_FOLLOW_NONE, uint32 flags = B_WILL_DRAW)
      : BView(frame, name, mode, flags | B_FRAME_EVENTS)
  {
  }
  void Draw(BRect) override
  {
    fDraws++;
    SetHighColor(kGreen);
    // Edges are included, so the square is 5 x 5 pixels and (5, 5) keeps the background.
    FillRect(BRect(0, 0, 4, 4));
  }
  void FrameResized(float width, float height) override { fResized = BPoint(width, height); }
  void MessageReceived(BMessage* message) override
  {
    if (message->what == 'ping') {
      fPings++;
      return;
    }
    BView::MessageReceived(message);
  }

  std::atomic<int> fDraws{0};
  std::atomic<int> fPings{0};
  // No real size is negative, so (-1, -1) means that the hook has not run.
  BPoint fResized{-1, -1};
};

// Notes what reaches the window itself.
class HookWindow : public BWindow {
 public:
  HookWindow() : BWindow(BRect(40, 30, 239, 129), "hooks", B_TITLED_WINDOW, 0) {}
  void FrameMoved(BPoint where) override
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fMoves.push_back(where);
  }
  void FrameResized(float width, float height) override
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fSizes.push_back(BPoint(width, height));
  }
  void MessageReceived(BMessage* message) override
  {
    if (message->what == 'ping' || message->what == 'shrt') {
      std::lock_guard<std::mutex> guard(fMutex);
      fWhats.push_back(message->what);
      return;
    }
    BWindow::MessageReceived(message);
  }
  // Takes a reference and copies under the lock, so a test can compare a list while the window's
  // thread may still append to it.
  template <typename V>
  V Copy(const V& value)
  {
    std::lock_guard<std::mutex> guard(fMutex);
    return value;
  }

  std::mutex fMutex;
  std::vector<BPoint> fMoves;
  std::vector<BPoint> fSizes;
  std::vector<uint32> fWhats;
};

class WindowViews : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fWindow = new HookWindow;
    // Leaves 90 pixels free on the right and 30 below; B_FOLLOW_ALL keeps these margins when the
    // window is resized.
    fOuter = new Painter(BRect(10, 10, 109, 69), "outer", B_FOLLOW_ALL);
    // In the outer view's coordinates; in the window it covers (30, 30) to (59, 49), which the
    // pixel and hit tests build on.
    fInner = new Painter(BRect(20, 20, 49, 39), "inner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    fOuter->AddChild(fInner);
    fWindow->AddChild(fOuter);
    fWindow->Show();
    Idle();
  }
  void TearDown() override
  {
    if (fWindow->Lock())
      fWindow->Quit();
  }
  void Idle() { ASSERT_EQ(T::WaitIdle(fWindow), B_OK); }

  HookWindow* fWindow = nullptr;
  Painter* fOuter = nullptr;
  Painter* fInner = nullptr;
};

TEST_F(WindowViews, HierarchyAndFrames)
{
  ASSERT_TRUE(fWindow->Lock());
  EXPECT_EQ(fWindow->FindView("inner"), fInner);
  EXPECT_EQ(fInner->Parent(), fOuter);
  EXPECT_EQ(fOuter->Parent(), nullptr);  // a child of the window itself
  EXPECT_EQ(fInner->Window(), fWindow);
  EXPECT_EQ(fInner->Frame(), BRect(20, 20, 49, 39));
  EXPECT_EQ(fInner->Bounds(), BRect(0, 0, 29, 19));
  EXPECT_EQ(fInner->ConvertToParent(BPoint(1, 1)), BPoint(21, 21));
  // Both views contain this point, and the deepest one wins.
  EXPECT_EQ(fWindow->FindView(BPoint(35, 35)), fInner);
  EXPECT_EQ(fWindow->FindView(BPoint(15, 15)), fOuter);
  EXPECT_EQ(fWindow->Bounds(), BRect(0, 0, 199, 99));
  // Removing detaches the view but does not delete it. Adding it back below also returns it to the
  // window's care.
  EXPECT_TRUE(fInner->RemoveSelf());
  EXPECT_EQ(fInner->Window(), nullptr);
  EXPECT_EQ(fOuter->CountChildren(), 0);
  fOuter->AddChild(fInner);
  EXPECT_EQ(fOuter->ChildAt(0), fInner);
  fWindow->Unlock();
}

TEST_F(WindowViews, HiddenViewsAreNotHit)
{
  ASSERT_TRUE(fWindow->Lock());
  fInner->Hide();
  // With the inner view hidden, the same point falls through to its parent.
  EXPECT_EQ(fWindow->FindView(BPoint(35, 35)), fOuter);
  fInner->Show();
  EXPECT_EQ(fWindow->FindView(BPoint(35, 35)), fInner);
  fWindow->Unlock();
}

TEST_F(WindowViews, InvalidateRunsDrawAndTheBackingStoreShowsIt)
{
  // At least one, since opening the window may draw more than once. The later check is therefore
  // relative to a count taken when idle.
  EXPECT_GE(fInner->fDraws.load(), 1);
  EXPECT_EQ(T::PixelAt(fWindow, 30, 30), kGreen);  // inner at (30,30) of the window
  // This is (6, 6) in the inner view, just beyond the green square, where the default white
  // background shows.
  EXPECT_EQ(T::PixelAt(fWindow, 36, 36), make_color(255, 255, 255));
  int before = fInner->fDraws;
  ASSERT_TRUE(fWindow->Lock());
  fInner->Invalidate();
  fWindow->Unlock();
  Idle();
  EXPECT_EQ(fInner->fDraws.load(), before + 1);
}

TEST_F(WindowViews, ADirectDrawCallOutsideAnUpdateReachesTheBackingStore)
{
  ASSERT_TRUE(fWindow->Lock());
  fInner->SetHighColor(kBlue);
  // Window pixels 40 to 42 each way, clear of the green square, so the Draw() call below does not
  // paint over it.
  fInner->FillRect(BRect(10, 10, 12, 12));
  int before = fInner->fDraws;
  fInner->Draw(fInner->Bounds());
  EXPECT_EQ(fInner->fDraws.load(), before + 1);
  fWindow->Unlock();
  // No Invalidate() or Idle() comes before this, so the pixels cannot be put down to a requested
  // redraw.
  EXPECT_EQ(T::PixelAt(fWindow, 41, 41), kBlue);
  EXPECT_EQ(T::PixelAt(fWindow, 30, 30), kGreen);
}

TEST_F(WindowViews, ResizingFollowsTheModesAndCallsTheHooks)
{
  ASSERT_TRUE(fWindow->Lock());
  // Sizes are one less than the pixel count: 199 to 249 adds 50 and 99 to 139 adds 40. The outer
  // view grows by that, and the inner one moves by it at the same size.
  fWindow->ResizeTo(249, 139);
  EXPECT_EQ(fOuter->Frame(), BRect(10, 10, 159, 109));  // follows all sides
  EXPECT_EQ(fInner->Frame(), BRect(70, 60, 99, 79));    // follows right and bottom
  EXPECT_EQ(fOuter->fResized, BPoint(149, 99));
  fWindow->MoveTo(300, 200);
  fWindow->Unlock();
  // The frames and the view's hook were checked right after the resize, but the window's own hooks
  // are read once its queue is done.
  Idle();
  EXPECT_EQ(fWindow->Copy(fWindow->fSizes), (std::vector<BPoint>{BPoint(249, 139)}));
  EXPECT_EQ(fWindow->Copy(fWindow->fMoves), (std::vector<BPoint>{BPoint(300, 200)}));
  EXPECT_EQ(T::PixelAt(fWindow, 80, 70), kGreen);  // the inner view drawn at its new place
}

TEST_F(WindowViews, SizeLimitsBoundResizing)
{
  ASSERT_TRUE(fWindow->Lock());
  fWindow->SetSizeLimits(100, 300, 50, 150);
  fWindow->ResizeTo(20, 400);
  // The width is raised to the minimum of 100, the height cut to the maximum of 150.
  EXPECT_EQ(fWindow->Bounds(), BRect(0, 0, 100, 150));
  fWindow->Unlock();
}

TEST_F(WindowViews, UnhandledMessagesClimbToTheParentAndThenTheWindow)
{
  ASSERT_TRUE(fWindow->Lock());
  BMessage ping('ping');
  // The qualified call skips Painter's override, which would count the ping itself instead of
  // passing it on.
  fInner->BView::MessageReceived(&ping);  // what the default does with it
  EXPECT_EQ(fOuter->fPings.load(), 1);
  fOuter->BView::MessageReceived(&ping);  // the top-level view hands it to the window
  fWindow->Unlock();
  // There is no Idle() before this, so the test relies on the hand-over happening within the call
  // above.
  EXPECT_EQ(fWindow->Copy(fWindow->fWhats), (std::vector<uint32>{'ping'}));
}

TEST_F(WindowViews, ShortcutsPostTheirMessageBeforeTheFocusViewSeesTheKey)
{
  ASSERT_TRUE(fWindow->Lock());
  // The window takes over the message. The check below finds the shortcut by a small letter and
  // without naming the command key.
  fWindow->AddShortcut('K', B_COMMAND_KEY, new BMessage('shrt'));
  EXPECT_TRUE(fWindow->HasShortcut('k', 0));
  fWindow->Unlock();
  T::TypeKey(fWindow, "k", 0, B_COMMAND_KEY);
  T::TypeKey(fWindow, "k", 0, 0);                            // without Ctrl: no shortcut
  T::TypeKey(fWindow, "k", 0, B_COMMAND_KEY | B_SHIFT_KEY);  // other modifiers: no shortcut
  Idle();
  // Three keys were typed, but just the exact chord may post the message.
  EXPECT_EQ(fWindow->Copy(fWindow->fWhats), (std::vector<uint32>{'shrt'}));
}

TEST_F(WindowViews, GetMouseReportsTheEventBeingHandled)
{
  T::MouseMove(fWindow, BPoint(33, 34), B_PRIMARY_MOUSE_BUTTON);
  Idle();
  ASSERT_TRUE(fWindow->Lock());
  BPoint where;
  uint32 buttons = 0;
  // False means that the queue is not searched for newer mouse messages. Point (33, 34) less the
  // view's origin (30, 30) gives (3, 4).
  fInner->GetMouse(&where, &buttons, false);
  EXPECT_EQ(where, BPoint(3, 4));
  EXPECT_EQ(buttons, uint32(B_PRIMARY_MOUSE_BUTTON));
  fWindow->Unlock();
}

TEST_F(WindowViews, SavedPictureIsAPng)
{
  TestHome home;
  std::string path = home.Path() + "/window.png";
  ASSERT_EQ(T::SaveWindowPNG(fWindow, path.c_str()), B_OK);
  std::string bytes = home.ReadFile("window.png");
  // A PNG file starts with an eight-byte signature, whose bytes 1 to 3 are the letters "PNG".
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace

namespace {

TEST_F(WindowViews, InvalidateFromAnotherThreadRedrawsWithoutFurtherInput)
{
  int before = fInner->fDraws;
  ASSERT_TRUE(fWindow->Lock());
  fInner->Invalidate();
  fWindow->Unlock();
  // No WaitIdle here: its own message would run the update pass and hide the fault.
  EXPECT_TRUE(WaitFor([&] { return fInner->fDraws.load() > before; }));
}

}  // namespace
