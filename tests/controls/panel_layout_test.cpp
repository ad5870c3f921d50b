/*
 * Checks the panel's geometry as plain numbers, without a window or views. ComputePanelLayout()
 * takes the left and top offset, the date order and the two mode flags, and returns a span for
 * each piece with a flag that tells whether it is hidden. The button functions work from the left
 * offset and the panel's height alone.
 */
#include <gtest/gtest.h>

#include "PanelLayout.h"

namespace {

// Failures are reported at the lines in here, so the name passed in is what tells the pieces
// apart.
void ExpectSpan(const PieceSpan& span, float left, float right, const char* what)
{
  EXPECT_FLOAT_EQ(span.left, left) << what;
  EXPECT_FLOAT_EQ(span.right, right) << what;
}

// Within a box each piece starts one pixel after the one before: the year ends at 64 and separator
// A starts at 65. AM/PM and the time end both start at 226, since AM/PM is hidden; once it shows,
// the end moves to 251, just past 250.
TEST(PanelLayout, DefaultOrderAtLeftZero)
{
  PanelLayout layout = ComputePanelLayout(0, 0, 0, true, false);
  EXPECT_FLOAT_EQ(layout.top, 2);
  EXPECT_FLOAT_EQ(layout.bottom, 44);
  ExpectSpan(layout.dateLeftEnd, 9, 14, "date left end");
  ExpectSpan(layout.year, 15, 64, "year");
  ExpectSpan(layout.separatorA, 65, 73, "separator A");
  ExpectSpan(layout.month, 74, 111, "month");
  ExpectSpan(layout.separatorB, 112, 120, "separator B");
  ExpectSpan(layout.day, 121, 144, "day");
  ExpectSpan(layout.dateRightEnd, 145, 152, "date right end");
  ExpectSpan(layout.timeLeftEnd, 164, 169, "time left end");
  ExpectSpan(layout.hour, 170, 193, "hour");
  ExpectSpan(layout.separatorC, 194, 201, "separator C");
  ExpectSpan(layout.minute, 202, 225, "minute");
  ExpectSpan(layout.amPm, 226, 250, "AM/PM");
  ExpectSpan(layout.timeEnd, 226, 233, "time end");
  EXPECT_TRUE(layout.amPm.hidden);
  EXPECT_FALSE(layout.year.hidden);
  EXPECT_FALSE(layout.timeEnd.hidden);
  EXPECT_FLOAT_EQ(TimeEndLeft(layout, true), 251);
  EXPECT_FLOAT_EQ(TimeEndLeft(layout, false), 226);
}

// The order moves the pieces but keeps their widths of 37, 23 and 49, so the last one still ends
// at 144 and the right end stays put.
TEST(PanelLayout, MonthDayYearKeepsTheBox)
{
  PanelLayout layout = ComputePanelLayout(0, 0, 1, true, false);
  ExpectSpan(layout.month, 15, 52, "month");
  ExpectSpan(layout.separatorA, 53, 61, "separator A");
  ExpectSpan(layout.day, 62, 85, "day");
  ExpectSpan(layout.separatorB, 86, 94, "separator B");
  ExpectSpan(layout.year, 95, 144, "year");
  ExpectSpan(layout.dateRightEnd, 145, 152, "date right end");
  ExpectSpan(layout.hour, 170, 193, "hour");  // the time box does not move
}

TEST(PanelLayout, DayMonthYear)
{
  PanelLayout layout = ComputePanelLayout(0, 0, 2, true, false);
  ExpectSpan(layout.day, 15, 38, "day");
  ExpectSpan(layout.separatorA, 39, 47, "separator A");
  ExpectSpan(layout.month, 48, 85, "month");
  ExpectSpan(layout.separatorB, 86, 94, "separator B");
  ExpectSpan(layout.year, 95, 144, "year");
}

// Without the date box the whole time box moves 120 to the left: the hour goes from 170 to 50 and
// the time end from 226 to 106.
TEST(PanelLayout, TimeOnlyHidesTheDateBox)
{
  PanelLayout layout = ComputePanelLayout(0, 0, 0, true, true);
  ExpectSpan(layout.timeLeftEnd, 44, 49, "time left end");
  ExpectSpan(layout.hour, 50, 73, "hour");
  ExpectSpan(layout.minute, 82, 105, "minute");
  ExpectSpan(layout.timeEnd, 106, 113, "time end");
  for (const PieceSpan* piece : {&layout.dateLeftEnd, &layout.year, &layout.separatorA, &layout.month,
                                 &layout.separatorB, &layout.day, &layout.dateRightEnd})
    EXPECT_TRUE(piece->hidden);
  EXPECT_FALSE(layout.hour.hidden);
  EXPECT_FALSE(layout.timeLeftEnd.hidden);
}

// The year starts at 45, which is its usual 15 plus the left offset of 10 and a shift of 20 for
// the date box standing alone. The top is the offset 5 plus 2.
TEST(PanelLayout, WithoutTimeHidesTheTimeBox)
{
  PanelLayout layout = ComputePanelLayout(10, 5, 0, false, false);
  EXPECT_FLOAT_EQ(layout.top, 7);
  ExpectSpan(layout.year, 45, 94, "year");
  for (const PieceSpan* piece :
       {&layout.timeLeftEnd, &layout.hour, &layout.separatorC, &layout.minute, &layout.amPm, &layout.timeEnd})
    EXPECT_TRUE(piece->hidden);
  EXPECT_FALSE(layout.day.hidden);
}

// With a height of 75 the buttons end at 70, five above the panel's bottom. Gaps of five separate
// them: 80 to 85 and 175 to 180.
TEST(PanelLayout, Buttons)
{
  ButtonSpan done = DoneButtonSpan(0, 75);
  EXPECT_FLOAT_EQ(done.left, 180);
  EXPECT_FLOAT_EQ(done.top, 47);
  EXPECT_FLOAT_EQ(done.right, 270);
  EXPECT_FLOAT_EQ(done.bottom, 70);
  ButtonSpan cancel = CancelButtonSpan(0, 75);
  EXPECT_FLOAT_EQ(cancel.left, 85);
  EXPECT_FLOAT_EQ(cancel.right, 175);
  ButtonSpan bcast = BroadcastButtonSpan(0, 75);
  EXPECT_FLOAT_EQ(bcast.left, 10);
  EXPECT_FLOAT_EQ(bcast.right, 80);
}

}  // namespace
