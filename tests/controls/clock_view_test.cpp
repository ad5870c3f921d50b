/*
 * Drives a real clock view in a window with injected clicks and checks what it reports and what it
 * draws. A click travels through the window to the clock, which sends the picked time to the
 * application and, when an hour or minute was hit, a focus request to the window; both receivers
 * log what arrives. Drawing tests write the clock's fields directly, invalidate it and compare
 * single pixels. The window runs in its own thread, so the tests lock it to touch those fields and
 * let go before they click.
 */
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClockGeometry.h"
#include "ControlMessages.h"
#include "ProgramTestKit.h"
#include "TimeView.h"

namespace {

// A clock of 240 by 200 in a window that records the focus requests; 'CTIM' goes to the
// application. Its dial: centre (120, 97.5), radius 81.5, inner radius 67.5.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    UseDefaultLabels();
    // The application object is shared by the tests, so messages left by an earlier one would be
    // counted here; the window and its log are new each time.
    RecordingApp::Get().fLog.Clear();
    fWindow = new RecordingWindow(BRect(80, 80, 379, 339));
    fClock = new TimeView(BRect(20, 20, 260, 220), "tZeit", 7, 33, 8, false);
    fWindow->AddChild(fClock);
    fWindow->Show();
    PixelAt(fClock, BPoint(0, 0));  // the first drawing sets the geometry clicks are read against
  }

  void TearDown() override
  {
    // BWindow::Quit needs the window locked and destroys it together with the attached clock, so
    // neither pointer may be used afterwards.
    fWindow->Lock();
    fWindow->Quit();
  }

  // Writes the time straight into the clock, past its message path. The lock keeps the window
  // thread from drawing a half-changed time, and without Invalidate the old picture would stay.
  // Mode and AM/PM go back to 24-hour and AM unless they are passed.
  void Set(int32 hour, int32 minute, bool amMode = false, int32 amPm = 1)
  {
    WindowLock lock(fWindow);
    fClock->fHourValue = hour;
    fClock->fMinuteValue = minute;
    fClock->fAmMode = amMode;
    fClock->fAmPmValue = amPm;
    fClock->Invalidate();
  }

  // The centre is fixed to the 240 by 200 clock made in SetUp; another size there needs new
  // numbers here.
  BPoint OnDial(float angle, float radius)
  {
    return BPoint(120 + X_AnArc(angle, radius), 97.5f + Y_AnArc(angle, radius));
  }

  // Clicks and returns the 'CTIM' the application received.
  BMessage PickAt(BPoint where)
  {
    // Both logs are emptied first, so that the counts belong to this click alone.
    RecordingApp::Get().fLog.Clear();
    fWindow->fLog.Clear();
    ClickAt(fClock, where);
    // The application gets the message in its own time, hence the wait. A fatal ASSERT is not
    // possible in a function that returns a value, so after a timeout the test carries on.
    EXPECT_TRUE(WaitFor([] { return RecordingApp::Get().fLog.Count(kMsgClockTime) == 1; }));
    return RecordingApp::Get().fLog.Last(kMsgClockTime);
  }

  // Toggles between dial and bars, so a second call restores the dial. The click has been handled
  // on return, and the new style can be read at once.
  void SwitchStyle() { ClickAt(fClock, BPoint(5, 5), B_SECONDARY_MOUSE_BUTTON); }

  RecordingWindow* fWindow = nullptr;
  TimeView* fClock = nullptr;
};

struct DialCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  bool amMode;
  float angle;  // degrees clockwise from three o'clock
  float radius;
  int32 part;  // "_tsep"
  int32 hour;
  int32 minute;
};

class ClockDial : public ClockTest, public ::testing::WithParamInterface<DialCase> {};

// Each row gets a fresh window and clock. "JustOutsideTheRadius" lies at 82 against a radius of
// 81.5 and so picks minute 16 and keeps hour 7, while the same angle at 81.5 picks hour 3 and
// keeps minute 33.
TEST_P(ClockDial, ClickPicksAnHourOrAMinute)
{
  const DialCase& c = GetParam();
  Set(7, 33, c.amMode);
  BMessage time = PickAt(OnDial(c.angle, c.radius));
  // The default of -1 tells a missing field from a real 0, which is a valid part, hour and minute.
  EXPECT_EQ(time.GetInt32("_tsep", -1), c.part);
  EXPECT_EQ(time.GetInt32("_hour", -1), c.hour);
  EXPECT_EQ(time.GetInt32("_min", -1), c.minute);
  ASSERT_EQ(fWindow->fLog.Count(kMsgFocusRequest), 1);
  EXPECT_EQ(fWindow->fLog.Last(kMsgFocusRequest).GetInt32("_lfdnr", 0), c.part == 2 ? 4 : 5);
}

// The ring lies between 67.5 and 81.5; 12 AM is 00 and 12 PM is 12 in both modes.
INSTANTIATE_TEST_SUITE_P(Table, ClockDial,
                         ::testing::Values(DialCase{"TwelveOnTheRing", false, 271, 74, 2, 0, 33},
                                           DialCase{"TwelveInTheDisc", false, 271, 30, 2, 12, 33},
                                           DialCase{"TwelveOnTheRingAmPm", true, 271, 74, 2, 0, 33},
                                           DialCase{"TwelveInTheDiscAmPm", true, 271, 30, 2, 12, 33},
                                           DialCase{"OneOClockAmPm", true, 301, 74, 2, 1, 33},
                                           DialCase{"ThreeInTheDisc", false, 1, 30, 2, 15, 33},
                                           DialCase{"BeforeThree", false, 359, 74, 2, 2, 33},
                                           DialCase{"OutsideAtSix", false, 90.5f, 86, 1, 7, 31},
                                           DialCase{"OutsideAtTwelve", true, 270.5f, 90, 1, 7, 1},
                                           DialCase{"ExactlyOnTheRadius", false, 0, 81.5f, 2, 3, 33},
                                           DialCase{"JustOutsideTheRadius", false, 0, 82, 1, 7, 16}),
                         [](const ::testing::TestParamInfo<DialCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ClockTest, SecondaryClickOnlySwitchesTheStyle)
{
  SwitchStyle();
  {
    // The lock is held only for this block: SwitchStyle waits for the window to handle its click,
    // which it could not do while the test held the lock.
    WindowLock lock(fWindow);
    EXPECT_FALSE(fClock->fAsCircle);
    EXPECT_FLOAT_EQ(fClock->fHourBar.top, 25);
    EXPECT_FLOAT_EQ(fClock->fMinuteBar.bottom, 130);
  }
  // The bar was drawn at once: the hour bar's colour lies where the dial was.
  rgb_color dial = {255, 255, 0, 255};
  EXPECT_NE(ColorText(PixelAt(fClock, BPoint(120, 97))), ColorText(dial));
  SwitchStyle();
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(fClock->fAsCircle);
  }
  EXPECT_EQ(RecordingApp::Get().fLog.Count(kMsgClockTime), 0);
  EXPECT_EQ(fWindow->fLog.Count(kMsgFocusRequest), 0);
}

TEST_F(ClockTest, BarClicksIncludeTheEdges)
{
  SwitchStyle();
  BRect hourBar, minuteBar;
  {
    // The edges are copied from the clock itself, so the edge clicks below hit the same float
    // values the clock compares with.
    WindowLock lock(fWindow);
    hourBar = fClock->fHourBar;
    minuteBar = fClock->fMinuteBar;
  }
  float unit = 240.0f / 26;
  EXPECT_FLOAT_EQ(hourBar.left, unit);
  EXPECT_FLOAT_EQ(hourBar.right, 240 - unit);

  struct {
    const char* name;
    BPoint where;
    int32 part, hour, minute, focus;
  } clicks[] = {
      {"hour bar left edge", BPoint(hourBar.left, 25), 2, 0, 33, 4},
      {"hour cell 15", BPoint(hourBar.left + 15.5f * hourBar.Width() / 24, 50), 2, 15, 33, 4},
      {"hour bar right edge", BPoint(hourBar.right, 70), 2, 24, 33, 4},
      {"minute cell 40", BPoint(minuteBar.left + 40.5f * minuteBar.Width() / 60, 100), 1, 7, 40, 5},
      {"minute bar right edge", BPoint(minuteBar.right, 130), 1, 7, 60, 5},
      {"between the bars", BPoint(120, 77), 0, 7, 33, 0},
      {"below the bars", BPoint(120, 150), 0, 7, 33, 0},
  };
  // The rows share one clock and rely on a click not changing its own time: after hour 24 has been
  // reported, the minute rows still expect hour 7.
  for (const auto& click : clicks) {
    BMessage time = PickAt(click.where);
    EXPECT_EQ(time.GetInt32("_tsep", -1), click.part) << click.name;
    EXPECT_EQ(time.GetInt32("_hour", -1), click.hour) << click.name;
    EXPECT_EQ(time.GetInt32("_min", -1), click.minute) << click.name;
    // A click beside the bars still reports the unchanged time, but must not move the focus.
    if (click.focus == 0) {
      EXPECT_EQ(fWindow->fLog.Count(kMsgFocusRequest), 0) << click.name;
    } else {
      EXPECT_EQ(fWindow->fLog.Last(kMsgFocusRequest).GetInt32("_lfdnr", 0), click.focus) << click.name;
    }
  }
}

rgb_color Tinted(rgb_color color, float tint)
{
  return tint_color(color, tint);
}

TEST_F(ClockTest, HandsPointAtTheTime)
{
  Set(3, 0);
  rgb_color hourHand = {255, 20, 20, 255};
  rgb_color minuteHand = {20, 20, 255, 255};
  rgb_color dial = {255, 255, 0, 255};
  // 3:00: the hour hand points right, the minute hand up.
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(0, 40))), ColorText(hourHand));
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(270, 60))), ColorText(minuteHand));
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(180, 40))), ColorText(dial));
  // The ring is the dial colour lightened, between the marks.
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(225, 74))), ColorText(Tinted(dial, B_LIGHTEN_1_TINT)));

  // 12:59 in 24-hour mode: the hour hand at 30 x (9 + 0.885) degrees, the minute hand just
  // before twelve.
  Set(12, 59);
  float hourAngle = 30 * (9 + 0.885f);
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(hourAngle, 45))), ColorText(hourHand));
  // Minute 59 stands at 6 x 44 = 264 degrees, 6 short of twelve. Radius 70 is already in the ring,
  // so the minute hand has to reach past the inner disc.
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(6 * (59 - 15), 70))), ColorText(minuteHand));
  // The hour hand of the earlier 3:00 must be gone from here, which shows that the redraw clears
  // the old hands.
  EXPECT_EQ(ColorText(PixelAt(fClock, OnDial(0, 40))), ColorText(dial));
  ASSERT_TRUE(SaveWindowPng(fClock, "controls/clock-circle.png"));
}

TEST_F(ClockTest, BarHighlightsTheHourOfTheDayAndTheMinute)
{
  SwitchStyle();
  float unit = 240.0f / 26;
  // Off the centre of a cell: the 6, 12 and 18 lines run through the centres.
  auto hourCell = [&](int i) { return BPoint(unit + (i + 0.3f) * unit, 45); };
  rgb_color red = {255, 20, 20, 255};
  rgb_color blue = {20, 20, 255, 255};

  // AM/PM mode, 3 PM: cell 15.
  Set(3, 40, true, 2);
  EXPECT_EQ(ColorText(PixelAt(fClock, hourCell(15))), ColorText(red));
  // The cell that the bare 3 would pick must stay unlit, so ignoring AM/PM fails here.
  EXPECT_NE(ColorText(PixelAt(fClock, hourCell(3))), ColorText(red));
  // 12 AM is the first cell, 12 PM noon.
  Set(12, 40, true, 1);
  EXPECT_EQ(ColorText(PixelAt(fClock, hourCell(0))), ColorText(red));
  EXPECT_NE(ColorText(PixelAt(fClock, hourCell(12))), ColorText(red));
  Set(12, 40, true, 2);
  EXPECT_EQ(ColorText(PixelAt(fClock, hourCell(12))), ColorText(red));
  // 24-hour mode takes the hour as it is.
  Set(3, 40, false, 2);
  EXPECT_EQ(ColorText(PixelAt(fClock, hourCell(3))), ColorText(red));
  EXPECT_NE(ColorText(PixelAt(fClock, hourCell(15))), ColorText(red));

  BRect minuteBar;
  {
    WindowLock lock(fWindow);
    minuteBar = fClock->fMinuteBar;
  }
  float w = minuteBar.Width() / 60;
  // Minute cells are 221.5 / 60, about 3.7 units, wide; 40.5 cells from the left is the middle of
  // cell 40.
  EXPECT_EQ(ColorText(PixelAt(fClock, BPoint(minuteBar.left + 40.5f * w, 110))), ColorText(blue));
  EXPECT_NE(ColorText(PixelAt(fClock, BPoint(minuteBar.left + 20.5f * w, 110))), ColorText(blue));
  Set(15, 7, true, 2);
  ASSERT_TRUE(SaveWindowPng(fClock, "controls/clock-bars.png"));
}

}  // namespace
