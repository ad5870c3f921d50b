/*
 * Computes the horizontal place and the visibility of each piece of the date and time boxes, and
 * the places of the buttons. Pieces are chained from left to right in year, month, day order, the
 * time box is placed from the day field, and only then are the date pieces put into the wanted
 * order. Hidden pieces get a position as well, so they can be shown later without a new layout.
 */
#include "PanelLayout.h"

namespace {

constexpr float kPieceTop = 2;
constexpr float kPieceBottom = 44;

// A piece of the given width right after the previous one.
PieceSpan Next(const PieceSpan& previous, float width)
{
  PieceSpan span;
  // The right edge belongs to a piece, so the next starts one pixel further on: after 15 to 64
  // comes 65.
  span.left = previous.right + 1;
  span.right = span.left + width;
  return span;
}

PieceSpan At(float left, float width)
{
  PieceSpan span;
  span.left = left;
  span.right = left + width;
  return span;
}

// Places the date pieces again, in the given order, from the left the year field had.
void Reorder(PanelLayout& layout, int32 order)
{
  // Order 0, like an unknown order, keeps the year, month, day places.
  if (order != 1 && order != 2)
    return;
  PieceSpan* first = order == 1 ? &layout.month : &layout.day;
  PieceSpan* middle = order == 1 ? &layout.day : &layout.month;
  PieceSpan* pieces[] = {first, &layout.separatorA, middle, &layout.separatorB, &layout.year};
  // Widths stay the same, so the row ends where it did. With the year at 15 to 64, order 2 puts
  // the day at 15 to 38, the month at 48 to 85 and the year at 95 to 144, where the day field
  // ended before.
  float left = layout.year.left;
  for (PieceSpan* piece : pieces) {
    float width = piece->right - piece->left;
    piece->left = left;
    piece->right = left + width;
    left = piece->right + 1;
  }
}

}  // namespace

PanelLayout ComputePanelLayout(float left, float top, int32 order, bool withTime, bool onlyTime)
{
  PanelLayout layout;
  layout.top = top + kPieceTop;
  layout.bottom = top + kPieceBottom;

  float x0 = left + (!withTime || onlyTime ? 35 : 15);
  layout.dateLeftEnd = At(x0 - 6, 5);
  layout.year = At(x0, 49);
  layout.separatorA = Next(layout.year, 8);
  layout.month = Next(layout.separatorA, 37);
  layout.separatorB = Next(layout.month, 8);
  layout.day = Next(layout.separatorB, 23);
  layout.dateRightEnd = Next(layout.day, 7);

  // Has to be read before Reorder moves the day field. With left 0, the day starts at 121 beside a
  // time box, so the hour starts at 170; with only the time it is 141 - 91 = 50.
  float hourLeft = layout.day.left + (onlyTime ? -91 : 49);
  layout.timeLeftEnd = At(hourLeft - 6, 5);
  layout.hour = At(hourLeft, 23);
  layout.separatorC = Next(layout.hour, 7);
  layout.minute = Next(layout.separatorC, 23);
  layout.amPm = Next(layout.minute, 24);
  layout.amPm.hidden = true;
  // Starts at the same place as the hidden AM/PM field; TimeEndLeft gives the position for either
  // mode.
  layout.timeEnd = Next(layout.minute, 7);

  Reorder(layout, order);

  layout.dateLeftEnd.hidden = layout.dateRightEnd.hidden = onlyTime;
  // onlyTime hides the date but does not show the time by itself: for a panel with just the time,
  // withTime must be true too.
  layout.timeLeftEnd.hidden = layout.timeEnd.hidden = !withTime;
  layout.hour.hidden = layout.separatorC.hidden = layout.minute.hidden = !withTime;
  layout.year.hidden = layout.separatorA.hidden = layout.month.hidden = onlyTime;
  layout.separatorB.hidden = layout.day.hidden = onlyTime;
  return layout;
}

float TimeEndLeft(const PanelLayout& layout, bool amMode)
{
  return amMode ? layout.amPm.right + 1 : layout.amPm.left;
}

ButtonSpan DoneButtonSpan(float left, float bottom)
{
  // The buttons are 23 high, end 5 above the bottom and stand 5 apart: broadcast from 10 to 80,
  // cancel from 85 to 175, done from 180 to 270.
  return {left + 180, bottom - 28, left + 270, bottom - 5};
}

ButtonSpan CancelButtonSpan(float left, float bottom)
{
  return {left + 85, bottom - 28, left + 175, bottom - 5};
}

ButtonSpan BroadcastButtonSpan(float left, float bottom)
{
  return {left + 10, bottom - 28, left + 80, bottom - 5};
}
