/*
 * Feeds mouse, wheel and key events to real windows and checks which hook hears them and in whose
 * coordinates. The fixture shows a window with two recording views; a test injects events through
 * the testing helpers, waits until the window is idle, then takes the recorded lines and compares
 * them in order. The hooks run in the window's thread while the test runs in its own, so the lists
 * sit behind a mutex, and focus, colour and position are changed under the window lock. Further
 * tests cover modifiers, screen conversion, backing store pixels and the window list.
 */
#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TestHome.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace T = BPrivate::testing;

namespace {

// Writes down every input hook it gets, as "name:x,y" lines (view coordinates).
class Recorder : public BView {
 public:
  Recorder(BRect frame, const char* name, rgb_color color) : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW)
  {
    SetViewColor(color);
  }

  void MouseDown(BPoint where) override { Note("down", where); }
  void MouseUp(BPoint where) override { Note("up", where); }
  void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
  {
    // The transit code is the index, so the order has to match the constants from B_ENTERED_VIEW
    // (0) to B_OUTSIDE_VIEW (3).
    static const char* names[] = {"entered", "inside", "exited", "outside"};
    Note(names[transit], where);
  }
  void KeyDown(const char* bytes, int32 length) override
  {
    // The cast to uint8 keeps bytes above 127 positive: 0xc3 is noted as 195, not as -61 where
    // char is signed.
    Note("key " + std::to_string(int(uint8(bytes[0]))) + " len " + std::to_string(length));
  }
  void MessageReceived(BMessage* message) override
  {
    if (message->what == B_MOUSE_WHEEL_CHANGED) {
      Note("wheel " + std::to_string(int(message->GetFloat("be:wheel_delta_y", 0))));
      return;
    }
    BView::MessageReceived(message);
  }

  std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> guard(fMutex);
    std::vector<std::string> seen;
    // Swapping under the lock empties the list in the same step, so the next Take() returns just
    // what came after this one.
    seen.swap(fSeen);
    return seen;
  }

 private:
  void Note(const std::string& what, BPoint where)
  {
    // Fractions are cut off. The lock is taken in the other overload; it must not be held here
    // already, since std::mutex cannot be locked twice by one thread.
    Note(what + ":" + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)));
  }
  void Note(const std::string& line)
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fSeen.push_back(line);
  }

  std::mutex fMutex;
  std::vector<std::string> fSeen;
};

using Lines = std::vector<std::string>;

// A shown 200 x 100 window at (100, 50) with two recording views side by side.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fWindow = new BWindow(BRect(100, 50, 299, 149), "input test", B_TITLED_WINDOW, 0);
    fLeft = new Recorder(BRect(10, 10, 59, 59), "left", make_color(255, 0, 0));
    fRight = new Recorder(BRect(70, 10, 119, 59), "right", make_color(0, 0, 255));
    fWindow->AddChild(fLeft);
    fWindow->AddChild(fRight);
    fWindow->Show();
    ASSERT_EQ(T::WaitIdle(fWindow), B_OK);
    // Drops whatever was noted while the window opened, so a test's expected list begins with its
    // own first event.
    fLeft->Take();
    fRight->Take();
  }
  void TearDown() override
  {
    // Quit() needs the lock and destroys the window with its child views, so neither a delete nor
    // an Unlock() follows.
    if (fWindow->Lock())
      fWindow->Quit();
  }
  // A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
  // on.
  void Idle() { ASSERT_EQ(T::WaitIdle(fWindow), B_OK); }

  BWindow* fWindow = nullptr;
  Recorder* fLeft = nullptr;
  Recorder* fRight = nullptr;
};

TEST_F(WindowInput, ClickGoesToTheViewUnderThePointerInItsCoordinates)
{
  T::Click(fWindow, BPoint(20, 25));
  Idle();
  // The left view starts at (10, 10), so window point (20, 25) is (10, 15) to it. The click moves
  // the pointer there first, hence "entered".
  EXPECT_EQ(fLeft->Take(), (Lines{"entered:10,15", "down:10,15", "up:10,15"}));
  EXPECT_TRUE(fRight->Take().empty());
}

TEST_F(WindowInput, PressedViewKeepsTheMouseUntilTheButtonIsUp)
{
  T::MouseMove(fWindow, BPoint(20, 20));
  T::MouseDown(fWindow, BPoint(20, 20));
  T::MouseMove(fWindow, BPoint(30, 20), B_PRIMARY_MOUSE_BUTTON);
  // Over the right view now, but the button went down in the left one, which hears x = 80 - 10 =
  // 70 as "outside".
  T::MouseMove(fWindow, BPoint(80, 20), B_PRIMARY_MOUSE_BUTTON);
  T::MouseUp(fWindow, BPoint(80, 20));
  T::MouseMove(fWindow, BPoint(81, 20));
  Idle();
  EXPECT_EQ(fLeft->Take(), (Lines{"entered:10,10", "down:10,10", "inside:20,10", "outside:70,10", "up:70,10",
                                  "exited:71,10"}));
  // Nothing of the drag shows up here; the first event is the move after the release, at 81 - 70 =
  // 11.
  EXPECT_EQ(fRight->Take(), (Lines{"entered:11,10"}));
}

TEST_F(WindowInput, HoverTransitsAndLeavingTheWindow)
{
  T::MouseMove(fWindow, BPoint(20, 20));
  T::MouseMove(fWindow, BPoint(21, 20));
  T::MouseMove(fWindow, BPoint(65, 20));  // between the views: the window's top view
  T::MouseMove(fWindow, BPoint(75, 20));
  T::MouseLeave(fWindow);
  Idle();
  // The exit carries the new position, 65 - 10 = 55, which is already past the view's right edge
  // at 49.
  EXPECT_EQ(fLeft->Take(), (Lines{"entered:10,10", "inside:11,10", "exited:55,10"}));
  // Leaving is reported as window point (-1, -1), which gives -1 - 70 = -71 and -1 - 10 = -11 in
  // this view.
  EXPECT_EQ(fRight->Take(), (Lines{"entered:5,10", "exited:-71,-11"}));
}

TEST_F(WindowInput, KeysGoToTheFocusViewAndWheelToTheViewUnderThePointer)
{
  ASSERT_TRUE(fWindow->Lock());
  fRight->MakeFocus();
  EXPECT_EQ(fWindow->CurrentFocus(), fRight);
  fWindow->Unlock();
  const char enter[] = {B_ENTER, 0};
  const char left[] = {B_LEFT_ARROW, 0};
  T::TypeKey(fWindow, enter);
  T::TypeKey(fWindow, left);
  T::TypeKey(fWindow, "\xc3\xa4");  // a two-byte character
  // The pointer is put over the left view while the right one has the focus, so the two ways of
  // routing cannot be mistaken for each other.
  T::Wheel(fWindow, BPoint(20, 20), 1);
  Idle();
  // The two-byte character comes in one KeyDown; the recorder prints its first byte, 0xc3 = 195,
  // and the length.
  EXPECT_EQ(fRight->Take(), (Lines{"key 10 len 1", "key 28 len 1", "key 195 len 2"}));
  EXPECT_EQ(fLeft->Take(), (Lines{"wheel 1"}));
}

// Without a focus view a key goes to the window's own MessageReceived, press and release.
TEST(Windows, WithoutAFocusViewTheWindowHearsTheKeys)
{
  class KeyWindow : public BWindow {
   public:
    KeyWindow() : BWindow(BRect(100, 50, 199, 99), "keys", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override
    {
      if (message->what == B_KEY_DOWN || message->what == B_KEY_UP) {
        std::lock_guard<std::mutex> guard(fMutex);
        fHeard.push_back(std::string(message->what == B_KEY_DOWN ? "down " : "up ") +
                         std::to_string(int(uint8(message->GetString("bytes", "?")[0]))));
        // Key messages stop here; the others go to the base class.
        return;
      }
      BWindow::MessageReceived(message);
    }
    Lines Heard()
    {
      std::lock_guard<std::mutex> guard(fMutex);
      return fHeard;
    }

   private:
    std::mutex fMutex;
    Lines fHeard;
  };
  TestHome home;
  auto* window = new KeyWindow();
  window->Show();
  ASSERT_EQ(T::WaitIdle(window), B_OK);
  T::TypeKey(window, char(B_ESCAPE));
  T::TypeKey(window, char(B_ENTER));
  ASSERT_EQ(T::WaitIdle(window), B_OK);
  EXPECT_EQ(window->Heard(), (Lines{"down 27", "up 27", "down 10", "up 10"}));
  if (window->Lock())
    window->Quit();
}

// Notes the focus changes it hears of, with what IsFocus() said at that moment.
class FocusNoter : public BView {
 public:
  explicit FocusNoter(const char* name) : BView(BRect(0, 0, 9, 9), name, B_FOLLOW_NONE, 0) {}
  void MakeFocus(bool focus = true) override
  {
    // Noted before the base class changes the focus, so the text shows the state in which the hook
    // was called.
    fHeard.push_back(std::string(focus ? "on" : "off") + (IsFocus() ? " while focused" : ""));
    BView::MakeFocus(focus);
  }
  std::vector<std::string> fHeard;
};

TEST_F(WindowInput, MovingTheFocusTellsTheViewThatLosesIt)
{
  FocusNoter* first = new FocusNoter("first");
  FocusNoter* second = new FocusNoter("second");
  ASSERT_TRUE(fWindow->Lock());
  fWindow->AddChild(first);
  fWindow->AddChild(second);
  first->MakeFocus();
  second->MakeFocus();
  EXPECT_EQ(fWindow->CurrentFocus(), second);
  // The test never calls MakeFocus(false) on the first view. The "off" comes from the second view
  // taking the focus, while the first still has it.
  EXPECT_EQ(first->fHeard, (Lines{"on", "off while focused"}));
  second->MakeFocus(false);
  // Giving up the focus leaves the window without a focus view; it does not fall back to the
  // first.
  EXPECT_EQ(fWindow->CurrentFocus(), nullptr);
  fWindow->Unlock();
}

TEST_F(WindowInput, ModifiersHeldForClicksAndReleasedAfterATypedChord)
{
  T::TypeKey(fWindow, "k", 0, B_COMMAND_KEY);
  Idle();
  // The command key belonged to the typed chord and must be up again, whereas held modifiers
  // survive the click below.
  EXPECT_EQ(modifiers(), 0u);
  T::HoldModifiers(B_SHIFT_KEY);
  EXPECT_EQ(modifiers(), uint32(B_SHIFT_KEY));
  T::Click(fWindow, BPoint(20, 20));
  Idle();
  EXPECT_EQ(modifiers(), uint32(B_SHIFT_KEY));
  T::HoldModifiers(0);
  EXPECT_EQ(modifiers(), 0u);
}

TEST_F(WindowInput, ConversionsToTheScreenUseTheWindowFrame)
{
  ASSERT_TRUE(fWindow->Lock());
  EXPECT_EQ(fWindow->Frame(), BRect(100, 50, 299, 149));
  // Window origin plus view origin plus point: 100 + 70 + 1 = 171 and 50 + 10 + 2 = 62.
  EXPECT_EQ(fRight->ConvertToScreen(BPoint(1, 2)), BPoint(171, 62));
  EXPECT_EQ(fRight->ConvertFromScreen(BPoint(171, 62)), BPoint(1, 2));
  EXPECT_EQ(fLeft->ConvertToScreen(fLeft->Bounds()), BRect(110, 60, 159, 109));
  fWindow->MoveTo(300, 200);
  // The new position has to count at once, still under the lock: 300 + 70 and 200 + 10.
  EXPECT_EQ(fRight->ConvertToScreen(BPoint(0, 0)), BPoint(370, 210));
  fWindow->Unlock();
  Idle();
  T::WindowInfo info;
  ASSERT_TRUE(T::GetWindowInfo(fWindow, &info));
  // BRect includes its right and bottom edges, so a width of 200 pixels from 300 ends at 499.
  EXPECT_EQ(info.frame, BRect(300, 200, 499, 299));
  EXPECT_EQ(info.title, "input test");
  EXPECT_FALSE(info.hidden);
}

TEST_F(WindowInput, BackingStoreShowsTheViewColours)
{
  EXPECT_EQ(T::PixelAt(fWindow, 10, 10), make_color(255, 0, 0));
  // The last pixel of the right view, as its frame includes the edge (119, 59). The next check
  // falls in the gap between the views.
  EXPECT_EQ(T::PixelAt(fWindow, 119, 59), make_color(0, 0, 255));
  EXPECT_EQ(T::PixelAt(fWindow, 65, 30), ui_color(B_PANEL_BACKGROUND_COLOR));
  ASSERT_TRUE(fWindow->Lock());
  // There is no Invalidate() here: the new colour alone has to bring about the repaint.
  fLeft->SetViewColor(make_color(0, 255, 0));
  fWindow->Unlock();
  Idle();
  EXPECT_EQ(T::PixelAt(fWindow, 30, 30), make_color(0, 255, 0));
}

TEST(Windows, ListedWithLookAndHiddenState)
{
  BWindow* popup = new BWindow(BRect(10, 20, 49, 59), "popup", B_NO_BORDER_WINDOW_LOOK,
                               B_FLOATING_ALL_WINDOW_FEEL, B_AVOID_FOCUS);
  // A window can be found from its construction on, even before Show().
  EXPECT_EQ(T::FindWindow("popup"), popup);
  T::WindowInfo info;
  ASSERT_TRUE(T::GetWindowInfo(popup, &info));
  EXPECT_EQ(info.look, B_NO_BORDER_WINDOW_LOOK);
  EXPECT_EQ(info.feel, B_FLOATING_ALL_WINDOW_FEEL);
  EXPECT_TRUE(info.hidden);
  popup->Show();
  ASSERT_EQ(T::WaitIdle(popup), B_OK);
  ASSERT_TRUE(T::GetWindowInfo(popup, &info));
  EXPECT_FALSE(info.hidden);
  ASSERT_TRUE(popup->Lock());
  popup->Quit();
  EXPECT_EQ(T::FindWindow("popup"), nullptr);
}

}  // namespace

namespace {

TEST(Windows, AKeyThatClosesItsWindowStillCountsAsTyped)
{
  // Escape quits the window on key down; when the key up then finds nobody, that is no failure.
  // The race between the two goes either way, so try it on a few windows.
  for (int i = 0; i < 20; i++) {
    BWindow* window =
        new BWindow(BRect(0, 0, 49, 49), "closes on escape", B_TITLED_WINDOW, B_CLOSE_ON_ESCAPE);
    window->Show();
    ASSERT_EQ(T::WaitIdle(window), B_OK);
    EXPECT_EQ(T::TypeKey(window, char(B_ESCAPE)), B_OK) << "round " << i;
    // Looks the window up by title, because it may already be deleted and its pointer must not be
    // followed.
    ASSERT_TRUE(WaitFor([] { return T::FindWindow("closes on escape") == nullptr; }));
    // With the window gone before the key down, the same call has to report a failure, unlike the
    // lost key up above.
    EXPECT_NE(T::TypeKey(window, 'a'), B_OK);
  }
}

}  // namespace
