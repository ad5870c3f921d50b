/*
 * Checks the clock's arithmetic without opening a window: points on a circle, the layout of dial
 * and bars, the hour or minute a point picks, hand angles and the highlighted hour cell. The two
 * fixtures lay out a dial and a pair of bars from fixed sizes, and their tests pass points to the
 * pick functions together with a current time of 7:33. A pick gives a part (2 hour, 1 minute, 0
 * nothing), the whole time and the field to focus (4, 5 or 0).
 */
#include <gtest/gtest.h>

#include "ClockGeometry.h"

namespace {

TEST(ClockArc, PointsOnTheCircle)
{
  EXPECT_NEAR(X_AnArc(0, 10), 10, 1e-5);
  EXPECT_NEAR(Y_AnArc(0, 10), 0, 1e-5);
  EXPECT_NEAR(X_AnArc(90, 10), 0, 1e-5);
  EXPECT_NEAR(Y_AnArc(90, 10), 10, 1e-5);  // down on the screen: clockwise
  EXPECT_NEAR(X_AnArc(270, 10), 0, 1e-5);
  EXPECT_NEAR(Y_AnArc(270, 10), -10, 1e-5);
  EXPECT_NEAR(X_AnArc(180, 4), -4, 1e-5);
  EXPECT_NEAR(X_AnArc(60, 2), 1, 1e-5);
}

// A clock of 240 by 200: panel height 183, centre (120, 97.5), radius 81.5, inner 67.5.
class DialPick : public ::testing::Test {
 protected:
  DialGeometry fDial = ComputeDial(240, 200);

  // Turns an angle in degrees clockwise from three o'clock and a distance from the centre into a
  // point, then picks there. The 7 and 33 are the current time, so a value the pick leaves alone
  // comes back unchanged.
  ClockPick At(float angle, float radius, bool amMode)
  {
    return PickOnDial(fDial, fDial.centerX + X_AnArc(angle, radius), fDial.centerY + Y_AnArc(angle, radius),
                      7, 33, amMode);
  }
};

TEST_F(DialPick, Geometry)
{
  EXPECT_FLOAT_EQ(fDial.centerX, 120);
  EXPECT_FLOAT_EQ(fDial.centerY, 97.5f);
  EXPECT_FLOAT_EQ(fDial.radius, 81.5f);
  EXPECT_FLOAT_EQ(fDial.innerRadius, 67.5f);
}

TEST_F(DialPick, TwelveOnTheRingAndInTheDisc)
{
  float ring = (fDial.radius + fDial.innerRadius) / 2;
  for (bool amMode : {false, true}) {
    // Just past the twelve o'clock mark (270 degrees).
    ClockPick onRing = At(271, ring, amMode);
    EXPECT_EQ(onRing.part, 2) << amMode;
    EXPECT_EQ(onRing.hour, 0) << amMode;  // 12 AM
    EXPECT_EQ(onRing.minute, 33) << amMode;
    EXPECT_EQ(onRing.focusField, 4) << amMode;
    ClockPick inDisc = At(271, fDial.innerRadius / 2, amMode);
    EXPECT_EQ(inDisc.part, 2) << amMode;
    EXPECT_EQ(inDisc.hour, 12) << amMode;  // 12 PM
  }
}

// The expected hours are the whole 30-degree steps plus 3, modulo 12, with 12 added in the disc.
// At 301 degrees that is 10 + 3 = 13, so 1 on the ring and 13 in the disc, whatever the AM/PM
// mode.
TEST_F(DialPick, HoursRoundTheDial)
{
  float ring = (fDial.radius + fDial.innerRadius) / 2;
  EXPECT_EQ(At(1, ring, false).hour, 3);
  EXPECT_EQ(At(1, 10, false).hour, 15);
  EXPECT_EQ(At(1, 10, true).hour, 15);
  EXPECT_EQ(At(359, ring, false).hour, 2);  // not yet past three
  EXPECT_EQ(At(301, ring, true).hour, 1);
  EXPECT_EQ(At(301, 20, true).hour, 13);
  EXPECT_EQ(At(241, ring, false).hour, 11);
  EXPECT_EQ(At(241, 20, false).hour, 23);
}

// The expected minutes are the whole 6-degree steps plus 16, modulo 60: 90.5 degrees gives 15 + 16
// = 31, and 269.5 gives 44 + 16 = 60, so 0.
TEST_F(DialPick, OutsideTheDialPicksAMinute)
{
  // Just past the six o'clock mark (90 degrees).
  ClockPick six = At(90.5f, fDial.radius + 5, false);
  EXPECT_EQ(six.part, 1);
  EXPECT_EQ(six.minute, 31);
  EXPECT_EQ(six.hour, 7);  // the hour stays
  EXPECT_EQ(six.focusField, 5);
  EXPECT_EQ(At(0.5f, fDial.radius + 5, false).minute, 16);
  EXPECT_EQ(At(271, fDial.radius + 5, false).minute, 1);
  EXPECT_EQ(At(269.5f, fDial.radius + 5, false).minute, 0);
}

TEST_F(DialPick, ExactlyOnTheRadiusIsAnHour)
{
  // Plain subtraction puts the point exactly on the radius (97.5 - 81.5 = 16); a rounded sine
  // could fall just outside and pick a minute.
  ClockPick pick = PickOnDial(fDial, fDial.centerX, fDial.centerY - fDial.radius, 7, 33, false);
  EXPECT_EQ(pick.part, 2);
  EXPECT_EQ(pick.hour, 0);
  pick = PickOnDial(fDial, fDial.centerX, fDial.centerY - fDial.radius - 0.5f, 7, 33, false);
  EXPECT_EQ(pick.part, 1);
}

class BarPick : public ::testing::Test {
 protected:
  BarGeometry fBars = ComputeBars(260);  // unit 10
};

TEST_F(BarPick, Geometry)
{
  EXPECT_FLOAT_EQ(fBars.unit, 10);
  EXPECT_FLOAT_EQ(fBars.hourBar.left, 10);
  EXPECT_FLOAT_EQ(fBars.hourBar.right, 250);
  EXPECT_FLOAT_EQ(fBars.hourBar.top, 25);
  EXPECT_FLOAT_EQ(fBars.hourBar.bottom, 70);
  EXPECT_FLOAT_EQ(fBars.minuteBar.top, 85);
  EXPECT_FLOAT_EQ(fBars.minuteBar.bottom, 130);
}

TEST_F(BarPick, CellsAndEdges)
{
  ClockPick hour = PickOnBars(fBars, 10 + 15 * 10 + 3, 40, 7, 33);
  EXPECT_EQ(hour.part, 2);
  EXPECT_EQ(hour.hour, 15);
  EXPECT_EQ(hour.minute, 33);
  EXPECT_EQ(hour.focusField, 4);
  EXPECT_EQ(PickOnBars(fBars, 10, 25, 7, 33).hour, 0);    // top left corner
  EXPECT_EQ(PickOnBars(fBars, 250, 70, 7, 33).hour, 24);  // the right edge reaches 24
  // Minute cells are 240 / 60 = 4 wide: x = 95 lies 85 into the bar, and 85 / 4 = 21.25 gives 21.
  ClockPick minute = PickOnBars(fBars, 10 + 4 * 21 + 1, 100, 7, 33);
  EXPECT_EQ(minute.part, 1);
  EXPECT_EQ(minute.minute, 21);
  EXPECT_EQ(minute.hour, 7);
  EXPECT_EQ(minute.focusField, 5);
  // The right edge belongs to the bar and gives 60, one past the last minute, just as the hour bar
  // gives 24.
  EXPECT_EQ(PickOnBars(fBars, 250, 130, 7, 33).minute, 60);
}

TEST_F(BarPick, BetweenAndBesideTheBarsPicksNothing)
{
  for (auto [x, y] :
       {std::pair<float, float>{100, 78}, {100, 24.5f}, {9.5f, 40}, {250.5f, 100}, {100, 131}}) {
    ClockPick pick = PickOnBars(fBars, x, y, 7, 33);
    EXPECT_EQ(pick.part, 0) << x << "," << y;
    EXPECT_EQ(pick.hour, 7);
    EXPECT_EQ(pick.minute, 33);
    EXPECT_EQ(pick.focusField, 0);
  }
}

TEST(ClockHands, Angles)
{
  EXPECT_FLOAT_EQ(HourHandAngle(3, 0), 0);
  // A minute moves the hour hand by 0.015 of an hour step: 59 x 0.015 = 0.885, so 296.55 degrees
  // against 300 at one o'clock.
  EXPECT_NEAR(HourHandAngle(12, 59), 30 * (9 + 0.885), 1e-3);  // short of one o'clock
  EXPECT_FLOAT_EQ(HourHandAngle(0, 0), -90);
  EXPECT_FLOAT_EQ(MinuteHandAngle(15), 0);
  EXPECT_FLOAT_EQ(MinuteHandAngle(0), -90);
  EXPECT_FLOAT_EQ(MinuteHandAngle(45), 180);
}

TEST(ClockBars, HighlightedHour)
{
  EXPECT_EQ(HighlightedHourCell(3, true, 2), 15);
  EXPECT_EQ(HighlightedHourCell(3, true, 1), 3);
  EXPECT_EQ(HighlightedHourCell(12, true, 1), 0);   // 12 AM
  EXPECT_EQ(HighlightedHourCell(12, true, 2), 12);  // 12 PM
  EXPECT_EQ(HighlightedHourCell(15, false, 2), 15);
}

}  // namespace
