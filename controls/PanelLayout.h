#pragma once

#include <SupportDefs.h>

// Where the entry panel puts its pieces. Every piece of the two boxes runs from top + 2 to
// top + 44; only the horizontal spans and the visibility differ.

struct PieceSpan {
  float left = 0;
  float right = 0;
  bool hidden = false;
};

struct PanelLayout {
  float top = 0;     // top of every piece
  float bottom = 0;  // bottom of every piece
  PieceSpan dateLeftEnd, year, separatorA, month, separatorB, day, dateRightEnd;
  PieceSpan timeLeftEnd, hour, separatorC, minute, amPm, timeEnd;
};

// The layout for a panel whose bounds start at (left, top). order 0 reads year/month/day,
// 1 month/day/year, 2 day/month/year. The AM/PM field is laid out hidden, with the time box's
// right end beside the minute field.
PanelLayout ComputePanelLayout(float left, float top, int32 order, bool withTime, bool onlyTime);

// The right end of the time box beside the AM/PM field (AM/PM mode) or in its place.
float TimeEndLeft(const PanelLayout& layout, bool amMode);

struct ButtonSpan {
  float left, top, right, bottom;
};

// The three buttons of a panel with bounds left and bottom.
ButtonSpan DoneButtonSpan(float left, float bottom);
ButtonSpan CancelButtonSpan(float left, float bottom);
ButtonSpan BroadcastButtonSpan(float left, float bottom);
