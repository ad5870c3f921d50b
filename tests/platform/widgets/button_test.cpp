/*
 * Drives a push button in a real window with synthetic mouse and key input, then checks which
 * messages arrive and what pixels are drawn. Each test adds its button through the scene fixture,
 * acts on it from the test thread, and lets the window's own thread handle the input. Button state
 * is changed or read under a WindowLock that is released before any input is sent, because the
 * window thread needs that lock to dispatch. Tests that expect silence settle first and then
 * compare counts, and one test sends the message to a separate looper instead of the window.
 */
#include <Button.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Message.h>

#include <atomic>

#include "WidgetScene.h"

namespace testing_api = BPrivate::testing;

namespace {

enum { kPressed = 'btn1', kOther = 'btn2' };

// BRect edges are inclusive, so this button covers x 20 to 119 and y 20 to 49, which is 100 by 30
// pixels. The pixel positions and drag points in the tests below are worked out from these
// numbers.
const BRect kButtonFrame(20, 20, 119, 49);
const BPoint kInside(70, 35);
const BPoint kOutside(200, 150);

class ButtonScene : public WidgetScene {
 protected:
  BButton* AddButton(const char* name, BRect frame, uint32 what)
  {
    // One string serves as both view name and label. The button owns the new message, so the
    // caller must not delete it.
    return Add(new BButton(frame, name, name, new BMessage(what)));
  }
};

TEST_F(ButtonScene, ClickPostsItsMessageToTheWindowWithWhenAndSource)
{
  BButton* button = AddButton("OK", kButtonFrame, kPressed);
  ASSERT_EQ(testing_api::Click(fWindow, kInside), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kPressed));
  // The wait above can end at the first message. Settling gives a wrongly repeated one time to
  // arrive before the size is checked.
  Settle();
  std::vector<BMessage> got = fWindow->Received(kPressed);
  ASSERT_EQ(got.size(), 1u);
  void* source = nullptr;
  EXPECT_EQ(got[0].FindPointer("source", &source), B_OK);
  EXPECT_EQ(source, button);
  int64 when = 0;
  EXPECT_EQ(got[0].FindInt64("when", &when), B_OK);
  EXPECT_GT(when, 0);
}

struct ClickCase {
  const char* name;
  bool enabled;
  BPoint press;
  BPoint release;
  bool invokes;
};

// ButtonScene is already a test fixture, so only the parameter interface is mixed in.
class ButtonClickCases : public ButtonScene, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickCases, InvokesOnlyForAPressAndReleaseInsideAnEnabledButton)
{
  const ClickCase& c = GetParam();
  BButton* button = AddButton("OK", kButtonFrame, kPressed);
  if (!c.enabled) {
    // The lock ends with this block, so the window thread is free to handle the mouse events that
    // follow.
    WindowLock lock(fWindow);
    button->SetEnabled(false);
  }
  ASSERT_EQ(testing_api::MouseMove(fWindow, c.press), B_OK);
  ASSERT_EQ(testing_api::MouseDown(fWindow, c.press), B_OK);
  // The primary button is passed as held, which makes this move a drag and not a plain hover.
  ASSERT_EQ(testing_api::MouseMove(fWindow, c.release, B_PRIMARY_MOUSE_BUTTON), B_OK);
  ASSERT_EQ(testing_api::MouseUp(fWindow, c.release), B_OK);
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kPressed), c.invokes ? 1 : 0);
  WindowLock lock(fWindow);
  EXPECT_FALSE(button->IsPressed()) << "a released button must not stay pressed";
}

// The cases press and release at chosen points. The button ends at x 119, so a release at x 120 is
// the nearest miss on the right and must not invoke, while (115, 45) is still inside.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ButtonClickCases,
    ::testing::Values(ClickCase{"inside", true, kInside, kInside, true},
                      ClickCase{"moved within", true, BPoint(25, 25), BPoint(115, 45), true},
                      ClickCase{"released outside", true, kInside, kOutside, false},
                      ClickCase{"dragged off by a pixel", true, kInside, BPoint(120, 35), false},
                      ClickCase{"disabled", false, kInside, kInside, false},
                      ClickCase{"pressed elsewhere", true, kOutside, kInside, false}),
    [](const ::testing::TestParamInfo<ClickCase>& info) {
      std::string name = info.param.name;
      // Test names may not contain spaces, so "moved within" becomes "moved_within".
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

TEST_F(ButtonScene, EnterTriggersTheDefaultButtonOnly)
{
  BButton* cancel = AddButton("Cancel", BRect(20, 20, 119, 49), kOther);
  BButton* done = AddButton("Done", BRect(140, 20, 239, 49), kPressed);
  {
    WindowLock lock(fWindow);
    cancel->MakeDefault(true);
    done->MakeDefault(true);  // takes the role over
    // Both buttons asked for the role in turn, so the window must know just the later one and the
    // earlier one must have lost its flag.
    EXPECT_EQ(fWindow->DefaultButton(), done);
    EXPECT_FALSE(cancel->IsDefault());
  }
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_ENTER)), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kPressed));
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kPressed), 1);
  EXPECT_EQ(fWindow->CountReceived(kOther), 0);
}

TEST_F(ButtonScene, EnterDoesNothingWhenTheDefaultButtonIsDisabledOrGone)
{
  BButton* done = AddButton("Done", kButtonFrame, kPressed);
  {
    WindowLock lock(fWindow);
    done->MakeDefault(true);
    done->SetEnabled(false);
  }
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_ENTER)), B_OK);
  Settle();
  // Counts add up over the whole test, so the same check at the end covers the disabled and the
  // removed button together.
  EXPECT_EQ(fWindow->CountReceived(kPressed), 0);
  {
    WindowLock lock(fWindow);
    // Removing a view hands it back to the caller, which is why the test deletes it. The default
    // is checked in between, while the pointer is still valid.
    done->RemoveSelf();
    EXPECT_EQ(fWindow->DefaultButton(), nullptr) << "a removed button stays the default";
    delete done;
  }
  ASSERT_EQ(testing_api::TypeKey(fWindow, static_cast<char>(B_ENTER)), B_OK);
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kPressed), 0);
}

TEST_F(ButtonScene, SpaceInvokesTheFocusedButton)
{
  BButton* button = AddButton("OK", kButtonFrame, kPressed);
  {
    WindowLock lock(fWindow);
    // The button is not made the default, so Space can reach it through the focus alone.
    button->MakeFocus(true);
  }
  ASSERT_EQ(testing_api::TypeKey(fWindow, ' '), B_OK);
  ASSERT_TRUE(fWindow->WaitForMessages(kPressed));
}

// A looper of its own, as a program's application would be: the target of a button.
class CountingLooper : public BLooper {
 public:
  CountingLooper() : BLooper("counter") {}
  void MessageReceived(BMessage* message) override
  {
    if (message->what == kPressed)
      fCount++;
    else
      BLooper::MessageReceived(message);
  }
  // Atomic because the looper's thread increments it while the test thread polls it.
  std::atomic<int> fCount{0};
};

TEST_F(ButtonScene, AnExplicitTargetReceivesTheMessageInsteadOfTheWindow)
{
  // Created with new because a looper deletes itself in Quit; an object on the stack would be
  // destroyed twice.
  auto* looper = new CountingLooper();
  looper->Run();
  BButton* button = AddButton("OK", kButtonFrame, kPressed);
  {
    WindowLock lock(fWindow);
    ASSERT_EQ(button->SetTarget(looper), B_OK);
  }
  ASSERT_EQ(testing_api::Click(fWindow, kInside), B_OK);
  EXPECT_TRUE(WaitFor([&] { return looper->fCount == 1; }));
  Settle();
  EXPECT_EQ(fWindow->CountReceived(kPressed), 0);
  // Quit must be called with the looper locked. The pointer is dead afterwards, so this comes
  // after the last read of fCount.
  looper->Lock();
  looper->Quit();
}

TEST_F(ButtonScene, PressedDisabledAndDefaultLooksDiffer)
{
  BButton* button = AddButton("Press me", kButtonFrame, kPressed);
  // A point of the face between the border and the label.
  const int32 faceX = 25;
  const int32 faceY = 35;
  // The leftmost column of the button, where the border is drawn; faceX lies five pixels further
  // in.
  const int32 edgeX = 20;
  rgb_color normalFace = Pixel(faceX, faceY);
  rgb_color normalEdge = Pixel(edgeX, faceY);
  EXPECT_LT(Brightness(normalEdge), Brightness(normalFace)) << "the button needs a visible border";

  ASSERT_EQ(testing_api::MouseMove(fWindow, kInside), B_OK);
  ASSERT_EQ(testing_api::MouseDown(fWindow, kInside), B_OK);
  Settle();
  rgb_color pressedFace = Pixel(faceX, faceY);
  // The margin of 10 asks for a clearly darker face, not a rounding difference.
  EXPECT_LT(Brightness(pressedFace), Brightness(normalFace) - 10);
  testing_api::SaveWindowPNG(fWindow, BuildPath("widgets_button_pressed.png").c_str());
  ASSERT_EQ(testing_api::MouseUp(fWindow, kInside), B_OK);
  Settle();
  EXPECT_TRUE(SameColour(Pixel(faceX, faceY), normalFace));

  {
    WindowLock lock(fWindow);
    button->MakeDefault(true);
  }
  Settle();
  rgb_color ring = Pixel(edgeX, faceY);
  EXPECT_GT(ring.blue, ring.red + 60) << "the default button has an accent ring";
  testing_api::SaveWindowPNG(fWindow, BuildPath("widgets_button_default.png").c_str());

  {
    WindowLock lock(fWindow);
    button->MakeDefault(false);
    button->SetEnabled(false);
  }
  Settle();
  // Taking the default role away must remove the ring, and the border left behind must be paler
  // than the enabled one sampled at the start.
  EXPECT_FALSE(SameColour(Pixel(edgeX, faceY), ring));
  EXPECT_GT(Brightness(Pixel(edgeX, faceY)), Brightness(normalEdge)) << "a disabled border is lighter";
}

TEST_F(ButtonScene, LabelIsDrawnCentredInTheTextColour)
{
  AddButton("WWWW", kButtonFrame, kPressed);
  // Dark label pixels lie around the centre, none near the left or right end of the face.
  auto darkIn = [&](int32 left, int32 right) {
    // Counts pixels darker than 100 in the given columns, both ends included. Rows 22 to 47 stay
    // two pixels inside the frame of 20 to 49, which keeps the dark border out of the count.
    int32 count = 0;
    for (int32 y = 22; y <= 47; y++) {
      for (int32 x = left; x <= right; x++) count += Brightness(Pixel(x, y)) < 100 ? 1 : 0;
    }
    return count;
  };
  // The ranges mirror each other around the centre at x 69.5: columns 23 to 35 and 104 to 116 both
  // begin 3 pixels from their edge and end 15 pixels from it.
  EXPECT_GT(darkIn(45, 94), 20);
  EXPECT_EQ(darkIn(23, 35), 0);
  EXPECT_EQ(darkIn(104, 116), 0);
  // Roughly as much ink on each side of the centre.
  int32 left = darkIn(45, 69);
  int32 right = darkIn(70, 94);
  // The tolerance grows with the amount of ink. With 60 and 50 dark pixels it is 110 / 4 + 2 = 29,
  // so a difference of 10 passes.
  EXPECT_NEAR(left, right, (left + right) / 4 + 2);
}

}  // namespace
