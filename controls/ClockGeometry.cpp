/*
 * Computes where the clock's dial, bars and hands lie and turns a click back into an hour or
 * minute. The view's size goes through ComputeDial or ComputeBars, and the result is handed to the
 * matching pick function together with the current time, so that the part not clicked keeps its
 * value. Nothing is stored between calls.
 */
#include "ClockGeometry.h"

#include <cmath>

#include "TwelveHour.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951;

// Degrees clockwise from three o'clock, 0 to 359.
int32 WholeAngle(double dx, double dy)
{
  // atan2 gives -180 to 180 degrees; the upper half of the dial comes out negative and is moved to
  // 180 to 360. The cast drops the fraction.
  double angle = std::atan2(dy, dx) * kDegreesPerRadian;
  if (angle < 0)
    angle += 360;
  return static_cast<int32>(angle);
}

}  // namespace

float X_AnArc(float angle, float radius)
{
  return static_cast<float>(std::cos(angle * kPi / 180.0) * radius);
}

float Y_AnArc(float angle, float radius)
{
  return static_cast<float>(std::sin(angle * kPi / 180.0) * radius);
}

DialGeometry ComputeDial(float width, float height)
{
  // The framing panel runs from y 7 to height - 10.
  float panelHeight = (height - 10) - 7;
  // The radius follows from the height alone. A height of 117 gives a panel of 100, a centre at y
  // 56, a radius of 40 and an inner radius of 26.
  DialGeometry dial;
  dial.centerX = width / 2;
  dial.centerY = panelHeight / 2 + 6;
  dial.radius = dial.centerY - 16;
  dial.innerRadius = dial.radius - 14;
  return dial;
}

BarGeometry ComputeBars(float width)
{
  BarGeometry bars;
  // A width of 260 gives a unit of 10 and bars from 10 to 250, so an hour cell is 10 wide and a
  // minute cell 4.
  bars.unit = width / 26;
  bars.hourBar = {bars.unit, 25, width - bars.unit, 70};
  bars.minuteBar = {bars.unit, 85, width - bars.unit, 130};
  return bars;
}

ClockPick PickOnDial(const DialGeometry& dial, float x, float y, int32 hour, int32 minute, bool amMode)
{
  ClockPick pick;
  pick.hour = hour;
  pick.minute = minute;
  float dx = x - dial.centerX;
  float dy = y - dial.centerY;
  float distance = std::sqrt(dx * dx + dy * dy);
  int32 angle = WholeAngle(dx, dy);

  // A minute mark or hour mark counts once the pointer has passed it clockwise.
  pick.minute = angle / 6 + 16;
  if (pick.minute > 59)
    pick.minute -= 60;

  // Angle 280 gives 9 + 3 = 12, which stays 12 in AM/PM mode and becomes 0 otherwise. Angle 303
  // gives 13, hence 1 in both.
  int32 dialHour = angle / 30 + 3;
  if (dialHour > (amMode ? 12 : 11))
    dialHour -= 12;
  bool afternoon = distance < dial.innerRadius;
  pick.hour = amMode ? ToTwentyFourHour(dialHour, afternoon ? 2 : 1) : dialHour + (afternoon ? 12 : 0);

  // Both values were computed above; the one that was not clicked is put back here. A click
  // exactly on the radius still picks an hour.
  if (distance > dial.radius) {
    pick.part = 1;
    pick.focusField = 5;
    pick.hour = hour;
  } else {
    pick.part = 2;
    pick.focusField = 4;
    pick.minute = minute;
  }
  return pick;
}

ClockPick PickOnBars(const BarGeometry& bars, float x, float y, int32 hour, int32 minute)
{
  ClockPick pick;
  pick.hour = hour;
  pick.minute = minute;
  if (bars.hourBar.Contains(x, y)) {
    pick.part = 2;
    pick.focusField = 4;
    // With a bar from 10 to 250, x 125 gives 115 / 10, so hour 11.
    pick.hour = static_cast<int32>((x - bars.hourBar.left) / (bars.hourBar.Width() / 24));
  } else if (bars.minuteBar.Contains(x, y)) {
    pick.part = 1;
    pick.focusField = 5;
    pick.minute = static_cast<int32>((x - bars.minuteBar.left) / (bars.minuteBar.Width() / 60));
  }
  return pick;
}

float HourHandAngle(int32 hour, int32 minute)
{
  // 0.015 hours per minute: the hand lags slightly behind an exact clock.
  return 30 * ((hour - 3) + minute * 0.015f);
}

float MinuteHandAngle(int32 minute)
{
  // Minute 0 gives -90, straight up; minute 15 gives 0, to the right.
  return 6.0f * (minute - 15);
}

int32 HighlightedHourCell(int32 hourValue, bool amMode, int32 amPmValue)
{
  return amMode ? ToTwentyFourHour(hourValue, amPmValue) : hourValue;
}
