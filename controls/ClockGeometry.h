#pragma once

#include <SupportDefs.h>

// The clock's geometry and hit tests, apart from any view. Angles are in degrees; angle 0 points
// right and, because y grows downwards, growing angles turn clockwise on the screen.

float X_AnArc(float angle, float radius);
float Y_AnArc(float angle, float radius);

struct DialGeometry {
  float centerX = 0;
  float centerY = 0;
  float radius = 0;
  float innerRadius = 0;
};

// The dial of a clock view whose bounds start at (0, 0) and are width by height.
DialGeometry ComputeDial(float width, float height);

struct BarRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  float Width() const { return right - left; }
};

struct BarGeometry {
  float unit = 0;  // bounds width / 26
  BarRect hourBar;
  BarRect minuteBar;
};

BarGeometry ComputeBars(float width);

// What a primary click on the clock picked. part is the "_tsep" value: 2 an hour, 1 a minute,
// 0 nothing; focusField the panel field to focus (4 hour, 5 minute, 0 none).
struct ClockPick {
  int32 part = 0;
  int32 hour = 0;
  int32 minute = 0;
  int32 focusField = 0;
};

// A click on the dial. The ring holds the morning hours and the inner disc the afternoon ones;
// the hour is always reported as an hour of the day (0 to 23) in both modes, so a click at twelve
// on the ring is 00 (12 AM) and in the inner disc 12 (12 PM). Outside the dial picks a minute.
ClockPick PickOnDial(const DialGeometry& dial, float x, float y, int32 hour, int32 minute, bool amMode);

// A click on the bars; edges belong to the bars, so the right edge gives 24 or 60.
ClockPick PickOnBars(const BarGeometry& bars, float x, float y, int32 hour, int32 minute);

// The hand directions for a time (the hour may be a 12-hour or a 24-hour value).
float HourHandAngle(int32 hour, int32 minute);
float MinuteHandAngle(int32 minute);

// The hour cell (0 to 23) the bar style highlights.
int32 HighlightedHourCell(int32 hourValue, bool amMode, int32 amPmValue);
