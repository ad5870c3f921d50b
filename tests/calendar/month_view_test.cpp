#include <CalendarMath.h>
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "DayView.h"
#include "MonView.h"
#include "Prefs.h"
#include "STMarkups.h"

namespace {

// Marks used across the tests (2026): 1 Aug is a Saturday, 13 May a Wednesday.
const char* const kMarkDays =
    "[HD][2026/05/13][Meeting][evnt]\n"     // an event only
    "[HD][2026/05/14][Dentist][user]\n"     // a user memo
    "[HD][2026/05/16][Feast][deDE]\n"       // a global mark on a Saturday
    "[HD][2026/05/20][Town fair][enUS]\n";  // a local mark

// Row and column of a cell in the grid, from its frame and the view's geometry.
struct GridPlace {
  int row;
  int column;
};

GridPlace PlaceOf(const MonView* view, const DayView* cell)
{
  const float h = view->Bounds().Height() / 9;
  const float w = view->CellWidth();
  BRect f = cell->Frame();
  return {int((f.top - 8) / h + 0.5f), int((f.left - 7) / w + 0.5f)};
}

DayView* CellOf(MonView* view, int day)
{
  for (int32 i = 0; i < view->CountChildren(); i++)
    if (view->DayAt(i) && view->DayAt(i)->Day() == day)
      return view->DayAt(i);
  return nullptr;
}

// The cell's inner area in the view, away from the border.
BRect InnerOf(const DayView* cell)
{
  return cell->Frame().InsetByCopy(2, 2);
}

}  // namespace

TEST(MonthGrid, FirstDayLandsInItsWeekdayColumnAndMonthsSpanTheirRows)
{
  CalendarFixture fixture("");
  struct Case {
    long year;
    int month;
    int firstColumn;
    int lastRow;
    int days;
  } cases[] = {
      {2026, 2, 6, 5, 28},  // begins on a Sunday: last column of row 1
      {2026, 6, 0, 5, 30},  // begins on a Monday: first column
      {2027, 2, 0, 4, 28},  // a common February beginning on a Monday fills rows 1-4 exactly
      {2026, 8, 5, 6, 31},  // 31 days beginning on a Saturday reach row 6
      {2024, 2, 3, 5, 29},  // leap February
  };
  for (const Case& c : cases) {
    MonView* view = fixture.Render(c.year, c.month, 0);
    SCOPED_TRACE(testing::Message() << c.year << "/" << c.month);
    ASSERT_EQ(view->CountChildren(), c.days);
    GridPlace first = PlaceOf(view, view->DayAt(0));
    EXPECT_EQ(first.row, 1);
    EXPECT_EQ(first.column, c.firstColumn);
    EXPECT_EQ(PlaceOf(view, view->DayAt(c.days - 1)).row, c.lastRow);
  }
}

TEST(MonthGrid, WidthChoosesSevenOrEightColumnsAndWeekNumbers)
{
  CalendarFixture fixture("");
  const rgb_color menu = ui_color(B_MENU_BACKGROUND_COLOR);
  struct Case {
    float right;  // the view's width
    float cellWidth;
    bool weekNumbers;
  } cases[] = {
      {190, (190 - 12) / 7.0f, false},  // 25.4: seven columns
      {200, (200 - 12) / 8.0f, false},  // 26.9 per seven switches to eight; 23.5 is too narrow for numbers
      {225, (225 - 12) / 8.0f, true},   // 26.6: eight columns with week numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.right);
    MonView* view = fixture.Render(2026, 5, 0, BRect(0, 0, c.right, 170));
    EXPECT_FLOAT_EQ(view->CellWidth(), c.cellWidth);
    DayView* first = view->DayAt(0);
    if (c.cellWidth == (c.right - 12) / 7.0f) {
      // Seven columns: the grid reaches the right edge, where a week column would be.
      EXPECT_GT(view->DayAt(view->CountChildren() - 1)->Frame().right, c.right - 28);
      continue;
    }
    // The week box of the first row: menu colour with a dark number, or nothing drawn there.
    const float y = first->Frame().bottom - 3;
    BRect box(c.right - 26, y - 12, c.right - 8, y + 1);
    bool hasInk = false;
    for (int32 x = int32(box.left); x <= int32(box.right); x++)
      for (int32 yy = int32(box.top); yy <= int32(box.bottom); yy++) {
        rgb_color p = fixture.PixelAt(x, yy);
        hasInk |= p.red < 100 && p.green < 100 && p.blue < 100;
      }
    EXPECT_EQ(hasInk, c.weekNumbers);

    if (c.weekNumbers) {
      EXPECT_EQ(fixture.DominantColor(box), menu);
    }
  }
}

TEST(MonthGrid, CellsKnowTheirIsoWeek)
{
  CalendarFixture fixture("");
  MonView* view = fixture.Render(2027, 1, 0);
  // 1 January 2027 is a Friday of week 53 of 2026; Monday 4 January starts week 1.
  EXPECT_EQ(CellOf(view, 1)->WeekNumber(), 53);
  EXPECT_EQ(CellOf(view, 3)->WeekNumber(), 53);
  EXPECT_EQ(CellOf(view, 4)->WeekNumber(), 1);
}

TEST(DayCell, FillsByMarkWeekendAndSelection)
{
  CalendarFixture fixture(kMarkDays);
  const rgb_color plain = make_color(254, 254, 254);
  const rgb_color weekend = tint_color(plain, 1.15f);
  const rgb_color blue = make_color(200, 200, 254);
  const rgb_color green = make_color(200, 254, 200);
  const rgb_color yellow = make_color(255, 255, 0);

  MonView* view = fixture.Render(2026, 5, 14);
  struct Case {
    int day;
    rgb_color fill;
    int markType;
  } cases[] = {
      {11, plain, MDT_UNSET}, {17, weekend, MDT_UNSET},  // a Sunday
      {16, blue, MDT_GLOBAL},                            // a global mark wins over the weekend tint
      {20, blue, MDT_LOCAL},  {13, plain, MDT_VEVENT},   // an event leaves the fill
      {14, yellow, MDT_USER},                            // selected: yellow over the green memo fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day);
    DayView* cell = CellOf(view, c.day);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->MarkType(), c.markType);
    EXPECT_EQ(fixture.DominantColor(InnerOf(cell)), c.fill);
  }

  // The selected memo day carries its mark as a green bar at the left.
  DayView* selected = CellOf(view, 14);
  BRect f = selected->Frame();
  EXPECT_EQ(fixture.PixelAt(int32(f.left + 2), int32(f.top + 8)), green);
  // The event day has the turquoise corner at the top right, no bar.
  DayView* event = CellOf(view, 13);
  f = event->Frame();
  EXPECT_TRUE(event->IsEvent());
  EXPECT_EQ(fixture.PixelAt(int32(f.right - 2), int32(f.top + 2)), make_color(18, 197, 197));
  EXPECT_EQ(fixture.PixelAt(int32(f.left + 2), int32(f.top + 8)), plain);

  // Unselected, the memo day shows the green fill and no bar.
  view = fixture.Render(2026, 5, 11);
  DayView* memo = CellOf(view, 14);
  EXPECT_EQ(fixture.DominantColor(InnerOf(memo)), green);
}

TEST(DayCell, TodayNumberIsRedAndToolTipListsMarks)
{
  CalendarFixture fixture(kMarkDays);
  STMarkups::getSTMarkups()->SetTodayKey(DateKey(2026, 5, 20));
  MonView* view = fixture.Render(2026, 5, 0);
  DayView* today = CellOf(view, 20);
  ASSERT_TRUE(today->IsToday());
  bool red = false;
  BRect f = today->Frame();
  for (int32 x = int32(f.left); x <= int32(f.right); x++)
    for (int32 y = int32(f.top); y <= int32(f.bottom); y++) {
      rgb_color p = fixture.PixelAt(x, y);
      red |= p.red > 200 && p.green < 120 && p.blue < 120;
    }
  EXPECT_TRUE(red);
  EXPECT_STREQ(today->ToolTip(), "Town fair | ");
  EXPECT_STREQ(CellOf(view, 11)->ToolTip(), "");
}

TEST(DayCell, SwitchedOffKindGivesNoMarkAndNoToolTip)
{
  CalendarFixture fixture(kMarkDays);
  Prefs::getSTPrefs()->days_user = false;
  STMarkups::getSTMarkups()->CheckHolidays();
  MonView* view = fixture.Render(2026, 5, 0);
  DayView* memo = CellOf(view, 14);
  EXPECT_EQ(memo->MarkType(), MDT_UNSET);
  EXPECT_STREQ(memo->ToolTip(), "");
}

TEST(MonthGrid, HighlightDayRedrawsOnlyTheCellsThatChange)
{
  CalendarFixture fixture("");
  MonView* view = fixture.Render(2026, 5, 11);
  const rgb_color yellow = make_color(255, 255, 0);
  const rgb_color plain = make_color(254, 254, 254);

  // A stain on an unrelated cell shows whether HighlightDay redrew it.
  DayView* other = CellOf(view, 4);
  BRect stain = InnerOf(other);
  other->SetHighColor(make_color(1, 2, 3));
  other->FillRect(other->Bounds().InsetByCopy(2, 2));

  view->day = 11;
  view->HighlightDay();
  EXPECT_EQ(fixture.DominantColor(stain), make_color(1, 2, 3));

  view->day = 12;
  view->HighlightDay();
  EXPECT_EQ(fixture.DominantColor(stain), make_color(1, 2, 3));
  EXPECT_EQ(fixture.DominantColor(InnerOf(CellOf(view, 11))), plain);
  EXPECT_EQ(fixture.DominantColor(InnerOf(CellOf(view, 12))), yellow);
  EXPECT_FALSE(CellOf(view, 11)->IsSelected());
}

// Pictures of the month views for a person to look at (build tree, test-output/calendar).
TEST(MonthPictures, SevenAndEightColumnViewsAreSaved)
{
  CalendarFixture fixture(kMarkDays);
  STMarkups::getSTMarkups()->SetTodayKey(DateKey(2026, 5, 20));
  struct Case {
    const char* name;
    BRect bounds;
  } cases[] = {
      {"month-7-columns.png", BRect(0, 0, 173, 163)},
      {"month-8-columns.png", BRect(0, 0, 313, 163)},
  };
  for (const Case& c : cases) {
    fixture.Render(2026, 5, 14, c.bounds);
    EXPECT_TRUE(fixture.Save(c.name)) << c.name;
  }
}
