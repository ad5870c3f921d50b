// Panel, month views and clock in step: a picked day, a clock time, the focus switching the
// middle month for the clock, and the checks on values that come from outside the panel.

#include <cmath>

#include "AppTestKit.h"
#include "ClockGeometry.h"
#include "DayView.h"

namespace {

// Builds the message that reports a picked day. Months count from 1 and the year is written in
// full. Nothing is checked here, so a test can also send impossible parts such as day 0 or month
// 13.
BMessage PickedDay(int32 day, int32 month, int32 year)
{
  BMessage picked('NDAY');
  picked.AddInt32("_day", day);
  picked.AddInt32("_mon", month);
  picked.AddInt32("_year", year);
  return picked;
}

// The hour is the hour of the day, 0 to 23, in both time modes. The part tells which value counts:
// 2 takes over the hour, 1 the minute, and the other value is ignored.
BMessage ClockTime(int32 hour, int32 minute, int32 part)
{
  BMessage time('CTIM');
  time.AddInt32("_hour", hour);
  time.AddInt32("_min", minute);
  time.AddInt32("_tsep", part);
  return time;
}

}  // namespace

// Gives its tests a known date through a request instead of today's date, so that expected months
// and years can be written as constants. The request stays unanswered unless a test presses the
// button.
class ExpandedCalvoria : public CalvoriaTest {
 protected:
  // Expanded with three months, the panel preset by a pending request.
  void StartAt(int year, int month, int day, int hour = 10, int minute = 30, bool amPm = false)
  {
    // Stored before Start, because the first layout already depends on these values. A width of
    // 650 - 130 = 520 is that of three months.
    StoreSettings([amPm](Prefs* prefs) {
      prefs->show_expand = true;
      prefs->triple_preview = true;
      prefs->time_style = amPm;
      prefs->m_win_rect = BRect(130, 130, 650, 370);  // the frame always holds the mode's size
    });
    Start();
    Ask(NewRequester(), DateRequest(year, month, day, hour, minute));
  }

  // Local calendar date in the C library's form: tm_mon runs from 0 to 11 and tm_year counts from
  // 1900, so callers add 1 and 1900 before comparing with the panel.
  struct tm Today()
  {
    time_t now = time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    return today;
  }
};

// The first pick changes the month from 12 to 1, so panel and all three month views move to
// January 2025. The second stays in January and only moves the selection from 20 to 24.
TEST_F(ExpandedCalvoria, DayOfAnotherMonthMovesTheDisplayThereDayOfThisMonthOnlyTheSelection)
{
  StartAt(2024, 12, 5);
  ToApp(PickedDay(20, 1, 2025));
  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(2025, 1, 20));
  EXPECT_EQ(MonthShown("pMon"), std::make_pair(12, 2024));
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(1, 2025));
  EXPECT_EQ(MonthShown("nMon"), std::make_pair(2, 2025));
  EXPECT_EQ(DayShown("tMon"), 20);

  ToApp(PickedDay(24, 1, 2025));
  shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(2025, 1, 24));
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(1, 2025));
  EXPECT_EQ(DayShown("tMon"), 24);
}

// The year is taken over only together with a different month. With the panel in December 2024, a
// pick of 24 December 2030 has the same month number, so the result is 24 December 2024.
TEST_F(ExpandedCalvoria, SameMonthOfAnotherYearChangesOnlyTheDay)
{
  StartAt(2024, 12, 5);
  ToApp(PickedDay(24, 12, 2030));
  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(2024, 12, 24));
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(12, 2024));
}

TEST_F(ExpandedCalvoria, ImpossibleDayPartsComeFromTheReferenceDate)
{
  // A preset from a request does not move the reference date: it stays today. The preset's
  // month differs from today's, so the month and with it the year are taken over.
  struct tm today = Today();
  // Picks a preset month that is never the current one: in June tm_mon is 5, 5 + 1 == 6, and July
  // is used; in other months it is June.
  StartAt(2024, today.tm_mon + 1 == 6 ? 7 : 6, 5);
  // All three parts are out of range at once, 1902 included, so each has to be replaced by its own
  // part of today's date.
  ToApp(PickedDay(0, 13, 1902));
  ShownDate shown = Shown();
  EXPECT_EQ(shown.day, today.tm_mday);
  EXPECT_EQ(shown.month, today.tm_mon + 1);
  EXPECT_EQ(shown.year, today.tm_year + 1900);
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(today.tm_mon + 1, today.tm_year + 1900));
}

// The clock and the middle month share one place, and the focus decides which is visible: a time
// field brings the clock, a date field the month. The clock must also take over the panel's time,
// here 9:41.
TEST_F(ExpandedCalvoria, FocusingATimeFieldShowsTheClockInTheMiddleMonthsPlace)
{
  StartAt(2024, 12, 5, 9, 41);
  ClickField("hour");
  EXPECT_TRUE(Hidden("tMon"));
  EXPECT_FALSE(Hidden("tZeit"));
  TimeView* clock = Clock();
  {
    // The window's thread changes the clock's fields, so they are read under the window's lock.
    // The block releases it before the picture is saved and the next click is sent.
    WindowLock lock(fWindow);
    EXPECT_EQ(clock->fHourValue, 9);
    EXPECT_EQ(clock->fMinuteValue, 41);
  }
  EXPECT_TRUE(SavePng("clock.png"));

  ClickField("day");
  EXPECT_FALSE(Hidden("tMon"));
  EXPECT_TRUE(Hidden("tZeit"));
}

// The hour is what the clock sends, shownHour what the panel then displays. AM is 1 and PM is 2.
// amPmValue is compared only in AM/PM mode, while halfDay is the clock's own half and is checked
// in both modes.
struct ClockCase {
  bool amPm;
  int32 hour, part;
  int32 shownHour, amPmValue, halfDay;
};

class ClockTimeToPanel : public ExpandedCalvoria, public ::testing::WithParamInterface<ClockCase> {};

// The hour field needs the focus first, otherwise the application ignores the clock's message. The
// message also carries minute 7, which must not replace the panel's 41.
TEST_P(ClockTimeToPanel, HourFromTheClockInTheConventionOfTheMode)
{
  const ClockCase& c = GetParam();
  StartAt(2024, 12, 5, 9, 41, c.amPm);
  ClickField("hour");
  ToApp(ClockTime(c.hour, 7, c.part));
  ShownDate shown = Shown();
  EXPECT_EQ(shown.hour, c.shownHour);
  if (c.amPm) {
    EXPECT_EQ(shown.amPm, c.amPmValue);
  }
  EXPECT_EQ(shown.minute, 41) << "an hour pick leaves the minute";
  WindowLock lock(fWindow);
  EXPECT_EQ(Clock()->fAmPmValue, c.halfDay);
  EXPECT_EQ(Clock()->fHourValue, c.shownHour) << "the clock shows the panel's new value";
}

// Hour 15 becomes 3 PM in AM/PM mode and stays 15 in the other, but the clock is in its second
// half in both.
INSTANTIATE_TEST_SUITE_P(Hours, ClockTimeToPanel,
                         ::testing::Values(ClockCase{true, 15, 2, 3, 2, 2}, ClockCase{false, 15, 2, 15, 1, 2},
                                           ClockCase{true, 12, 2, 12, 2, 2},  // 12 PM is noon
                                           ClockCase{true, 0, 2, 12, 1, 1},   // 12 AM is midnight
                                           ClockCase{false, 0, 2, 0, 1, 1}, ClockCase{true, 9, 2, 9, 1, 1},
                                           ClockCase{false, 30, 2, 11, 1,
                                                     1}),  // an impossible hour becomes 11
                         [](const ::testing::TestParamInfo<ClockCase>& info) {
                           return std::string(info.param.amPm ? "AmPm" : "H24") + "_" +
                                  std::to_string(info.param.hour);
                         });

// The part is 1, so hour 3 in the message is ignored and only 25 arrives. Minute 99 is out of
// range and becomes 15, not the previous 25.
TEST_F(ExpandedCalvoria, MinuteFromTheClockAndItsCheck)
{
  StartAt(2024, 12, 5, 9, 41);
  ClickField("min");
  ToApp(ClockTime(3, 25, 1));
  EXPECT_EQ(Shown().minute, 25);
  EXPECT_EQ(Shown().hour, 9) << "a minute pick leaves the hour";
  ToApp(ClockTime(3, 99, 1));
  EXPECT_EQ(Shown().minute, 15);
}

// After the request the day field has the focus. Neither the hour part nor the minute part may
// then change the time, so both are sent.
TEST_F(ExpandedCalvoria, ClockTimeWhileADateFieldHasTheFocusIsIgnored)
{
  StartAt(2024, 12, 5, 9, 41);
  ToApp(ClockTime(15, 20, 2));
  ToApp(ClockTime(15, 20, 1));
  EXPECT_EQ(Shown().hour, 9);
  EXPECT_EQ(Shown().minute, 41);
}

// The panel starts in the afternoon on purpose. After the clock sends 9, the switch to AM/PM must
// give 9 AM, which fails if the half of the day is still the one from 15:41.
TEST_F(ExpandedCalvoria, MorningClockHourStaysMorningWhenAmPmIsSwitchedOn)
{
  StartAt(2024, 12, 5, 15, 41);
  ClickField("hour");
  ToApp(ClockTime(9, 0, 2));
  Choose("AM/PM");
  ShownDate shown = Shown();
  EXPECT_EQ(shown.hour, 9);
  EXPECT_EQ(shown.amPm, 1);
  WindowLock lock(fWindow);
  EXPECT_TRUE(Clock()->fAmMode);
  EXPECT_EQ(Clock()->fAmPmValue, 1);
}

// No time is picked on the clock here, so its half of the day has to come from the panel: 15 turns
// into 3 with PM, and the clock must not show 3 AM.
TEST_F(ExpandedCalvoria, AfternoonPanelHourKeepsTheClockInTheAfternoonAcrossTheModeSwitch)
{
  StartAt(2024, 12, 5, 15, 41);
  ClickField("hour");
  Choose("AM/PM");
  ShownDate shown = Shown();
  EXPECT_EQ(shown.hour, 3);
  EXPECT_EQ(shown.amPm, 2);
  WindowLock lock(fWindow);
  EXPECT_EQ(Clock()->fHourValue, 3);
  EXPECT_EQ(Clock()->fAmPmValue, 2) << "3 on the clock is 3 PM, as in the panel";
}

// A real click on the dial: the clock reports to the application, which hands the time on.
class DialClick : public ExpandedCalvoria,
                  public ::testing::WithParamInterface<std::tuple<bool, int32, int32, int32>> {};

// Searches the drawn dial for a point that means the wanted hour and clicks there, so the test
// does not depend on fixed coordinates. The values are the mode, the hour of the day, the hour
// displayed and the AM/PM value, which is compared only in AM/PM mode.
TEST_P(DialClick, ClickedHourReachesThePanel)
{
  auto [amPm, hourOfDay, shownHour, amPmValue] = GetParam();
  StartAt(2024, 12, 5, 9, 41, amPm);
  ClickField("hour");
  // A point the dial, as last drawn, reads as the wanted hour.
  DialGeometry dial;
  {
    WindowLock lock(fWindow);
    TimeView* clock = Clock();
    dial.centerX = clock->fCenter.x;
    dial.centerY = clock->fCenter.y;
    dial.radius = clock->fRadius;
    dial.innerRadius = clock->fInnerRadius;
  }
  ASSERT_GT(dial.radius, 10) << "the clock has been drawn as a dial";
  BPoint target(-1, -1);
  // Tries rays 2 degrees apart and points 3 apart along each ray. A negative target.x means
  // nothing was found yet, and it ends both loops as soon as a point is stored.
  for (int angle = 0; angle < 360 && target.x < 0; angle += 2) {
    for (float r = 4; r < dial.radius && target.x < 0; r += 3) {
      float x = dial.centerX + X_AnArc(angle, r);
      float y = dial.centerY + Y_AnArc(angle, r);
      // The rounded point is tested because the rounded point is clicked. Near the border between
      // two hours, rounding afterwards could move it into the neighbouring one.
      ClockPick pick = PickOnDial(dial, std::round(x), std::round(y), 9, 41, amPm);
      if (pick.part == 2 && pick.hour == hourOfDay)
        target = BPoint(std::round(x), std::round(y));
    }
  }
  ASSERT_GE(target.x, 0) << "no point of the dial gives hour " << hourOfDay;
  ClickIn("tZeit", target);
  ShownDate shown = Shown();
  EXPECT_EQ(shown.hour, shownHour);
  if (amPm) {
    EXPECT_EQ(shown.amPm, amPmValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Hours, DialClick,
                         ::testing::Values(std::make_tuple(false, 15, 15, 1), std::make_tuple(false, 4, 4, 1),
                                           std::make_tuple(true, 15, 3, 2), std::make_tuple(true, 12, 12, 2),
                                           std::make_tuple(true, 0, 12, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int32, int32, int32>>& info) {
                           return std::string(std::get<0>(info.param) ? "AmPm" : "H24") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

namespace {

// Returns null when the month view is missing or has no cell for the day. Hold the window's lock
// for the call and for any use of the cell, since the window may rebuild its cells and leave the
// pointer dangling.
DayView* CellOf(MonView* month, int32 day)
{
  for (int32 i = 0; month != nullptr && i < month->CountChildren(); i++) {
    DayView* cell = month->DayAt(i);
    if (cell != nullptr && cell->Day() == day)
      return cell;
  }
  return nullptr;
}

}  // namespace

TEST_F(ExpandedCalvoria, ClickOnADayOfTheNextMonthMovesThePanelThere)
{
  StartAt(2024, 12, 5);
  DayView* fifteenth = nullptr;
  {
    // The lock covers only the search. The window's thread needs it to handle the click that
    // follows.
    WindowLock lock(fWindow);
    fifteenth = CellOf(Month("nMon"), 15);
  }
  ASSERT_NE(fifteenth, nullptr);
  ClickAt(fifteenth, BPoint(8, 8));
  Sync();
  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(2025, 1, 15));
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(1, 2025));
  EXPECT_EQ(DayShown("tMon"), 15);
}

// The first click after the start moves the focus to the day field, and the window redraws the
// months for it while the clicked cell is still handling its click.
TEST_F(CalvoriaTest, FirstClickOnADayAfterTheStartPicksThatDay)
{
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->triple_preview = true;
    prefs->m_win_rect = BRect(130, 130, 650, 370);
  });
  Start();
  ShownDate before = Shown();
  DayView* fifteenth = nullptr;
  {
    WindowLock lock(fWindow);
    fifteenth = CellOf(Month("nMon"), 15);
  }
  ASSERT_NE(fifteenth, nullptr);
  ClickAt(fifteenth, BPoint(8, 8));
  Sync();
  ShownDate shown = Shown();
  EXPECT_EQ(shown.day, 15);
  // Started without a request, the panel's month is the current one, so the expected month is
  // computed: 11 gives 12, and 12 wraps to 1.
  EXPECT_EQ(shown.month, before.month == 12 ? 1 : before.month + 1);
}

// StartAt is not used because its ordinary request would put the focus on the day field. With
// _onlyTime the hour field gets it, so the clock appears without a click.
TEST_F(ExpandedCalvoria, TimeOnlyRequestShowsTheClockAndItsAnswerBringsTheMonthBack)
{
  StoreSettings([](Prefs* prefs) {
    prefs->show_expand = true;
    prefs->m_win_rect = BRect(130, 130, 450, 370);
  });
  Start();
  Requester* client = NewRequester();
  BMessage request = DateRequest(2024, 12, 5, 16, 20);
  request.AddBool("_onlyTime", true);
  Ask(client, request);
  EXPECT_FALSE(Hidden("tZeit")) << "the hour field has the focus: the clock is shown";
  EXPECT_TRUE(Hidden("tMon"));
  {
    WindowLock lock(fWindow);
    EXPECT_EQ(Clock()->fHourValue, 16);
    EXPECT_EQ(Clock()->fMinuteValue, 20);
  }
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  EXPECT_TRUE(Hidden("tZeit")) << "after the answer no field has the focus";
  EXPECT_FALSE(Hidden("tMon"));
}

// The clock is brought up by hand first, so the new request has to undo that state as well as set
// its date.
TEST_F(ExpandedCalvoria, RequestWhileTheClockIsShownReturnsToTheMonth)
{
  StartAt(2024, 12, 5, 9, 41);
  ClickField("hour");
  ASSERT_FALSE(Hidden("tZeit"));
  Ask(NewRequester(), DateRequest(2023, 6, 15, 8, 30));
  EXPECT_TRUE(Hidden("tZeit")) << "the new request focuses the day field";
  EXPECT_FALSE(Hidden("tMon"));
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(6, 2023));
}

// Started without a request, expanded with three months.
class ThreeMonthCalvoria : public CalvoriaTest {
 protected:
  // Unlike StartAt, this sends no request, so a test's own request or click is the first thing the
  // window sees.
  void StartThreeMonths()
  {
    StoreSettings([](Prefs* prefs) {
      prefs->show_expand = true;
      prefs->triple_preview = true;
      prefs->m_win_rect = BRect(130, 130, 650, 370);
    });
    Start();
  }
};

// Whatever the user did in the window before, a request brings all three months to the
// requested one: the month before, the requested month with its day selected, the month after.
struct RequestMonthsCase {
  const char* name;
  const char* touch;  // what came before: "", "dayField", "pickedDay", "year", "answeredRequest"
  int year, month, day;
  bool onlyTime;
  std::pair<int32, int32> previous, requested, next;  // month, year
};

class RequestMonths : public ThreeMonthCalvoria, public ::testing::WithParamInterface<RequestMonthsCase> {};

// Brings the window into the state named by touch, sends the request, and then compares the panel,
// the three month views and the selected cell with the table. An empty touch goes straight to the
// request.
TEST_P(RequestMonths, FollowThePresetWhateverCameBefore)
{
  const RequestMonthsCase& c = GetParam();
  StartThreeMonths();
  ShownDate before = Shown();
  std::string touch = c.touch;
  if (touch == "dayField") {
    ClickField("day");
  } else if (touch == "pickedDay") {
    // Chooses a day that differs from the current one, so the pick really changes something. Both
    // 10 and 11 exist in every month.
    ToApp(PickedDay(before.day == 10 ? 11 : 10, before.month, before.year));
  } else if (touch == "year") {
    ClickField("year");
    const char up[] = {char(B_UP_ARROW), 0};
    KeyOn(fWindow, up);
    Sync();
    // Stops here if the key did not step the year, since the request would otherwise be tested
    // without the state this row is about.
    ASSERT_EQ(Shown().year, before.year + 1);
  } else if (touch == "answeredRequest") {
    Ask(NewRequester(), DateRequest(2030, 8, 8));
    Press("done");
    // After an answer no field has the focus, so the day field is clicked to give the next request
    // a focused field again.
    ClickField("day");
  }
  BMessage request = DateRequest(c.year, c.month, c.day, 10, 15);
  if (c.onlyTime)
    request.AddBool("_onlyTime", true);
  Ask(NewRequester(), request);

  ShownDate shown = Shown();
  EXPECT_EQ(std::make_tuple(shown.year, shown.month, shown.day), std::make_tuple(c.year, c.month, c.day));
  EXPECT_EQ(MonthShown("pMon"), c.previous);
  EXPECT_EQ(MonthShown("tMon"), c.requested);
  EXPECT_EQ(DayShown("tMon"), c.day);
  EXPECT_EQ(MonthShown("nMon"), c.next);
  MonView* middle = Month("tMon");
  WindowLock lock(fWindow);
  DayView* selected = CellOf(middle, c.day);
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(selected->IsSelected());
  // The day number alone could match a cell left from another month, so the cell's own month is
  // compared too.
  EXPECT_EQ(selected->Month(), c.month);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestMonths,
    ::testing::Values(
        RequestMonthsCase{
            "FirstThingAfterTheStart", "", 2024, 12, 5, false, {11, 2024}, {12, 2024}, {1, 2025}},
        RequestMonthsCase{"AfterAnAnsweredRequest",
                          "answeredRequest",
                          2024,
                          12,
                          5,
                          false,
                          {11, 2024},
                          {12, 2024},
                          {1, 2025}},
        RequestMonthsCase{
            "AfterADayFieldClick", "dayField", 2024, 12, 5, false, {11, 2024}, {12, 2024}, {1, 2025}},
        RequestMonthsCase{
            "AfterAPickedDay", "pickedDay", 2024, 12, 5, false, {11, 2024}, {12, 2024}, {1, 2025}},
        RequestMonthsCase{"AfterASteppedYear", "year", 1996, 5, 11, false, {4, 1996}, {5, 1996}, {6, 1996}},
        RequestMonthsCase{"NovemberIsFollowedByDecember",
                          "dayField",
                          2024,
                          11,
                          20,
                          false,
                          {10, 2024},
                          {11, 2024},
                          {12, 2024}},
        RequestMonthsCase{
            "JanuaryFollowsDecember", "dayField", 2025, 1, 10, false, {12, 2024}, {1, 2025}, {2, 2025}},
        RequestMonthsCase{"TimeOnlyWithTheClockInTheMiddle",
                          "dayField",
                          2023,
                          2,
                          14,
                          true,
                          {1, 2023},
                          {2, 2023},
                          {3, 2023}}),
    [](const ::testing::TestParamInfo<RequestMonthsCase>& info) { return std::string(info.param.name); });

// The first secondary click on a marked day shows its memo, also when the click's focus request
// makes the window rebuild every cell (after the start, and after a time field had the focus).
class FirstMemoClick : public ThreeMonthCalvoria, public ::testing::WithParamInterface<const char*> {};

// Marks the 14th of next month before the start, clicks its cell with the secondary button and
// reads the memo from the alert. The click must still reach the memo when it makes the window
// rebuild its cells.
TEST_P(FirstMemoClick, ShowsTheMemo)
{
  time_t now = time(nullptr);
  struct tm today;
  localtime_r(&now, &today);
  // tm_mon counts from 0, so adding 2 gives next month counted from 1. November is 10 and gives
  // 12; December is 11, gives 13 and becomes 1, with the year raised by one below.
  int32 month = today.tm_mon + 2 > 12 ? 1 : today.tm_mon + 2;
  int32 year = today.tm_year + 1900 + (month == 1 ? 1 : 0);
  char line[80];
  snprintf(line, sizeof(line), "[HD][%04d/%02d/14][Dentist at nine][user]\n", int(year), int(month));
  WriteMarkDays(line);
  StartThreeMonths();
  if (std::string(GetParam()) == "AfterTheHourField")
    ClickField("hour");

  MonView* next = Month("nMon");
  BPoint where;
  {
    // Only the position in the window is kept from this block, not the cell, because the click
    // itself can replace the cells.
    WindowLock lock(fWindow);
    DayView* marked = CellOf(next, 14);
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(marked->MarkType(), MDT_UNSET);
    where = InWindow(marked, BPoint(8, 8));
  }
  // No wait for the window: the memo's alert holds it until it is answered.
  BPrivate::testing::Click(fWindow, where, B_SECONDARY_MOUSE_BUTTON);
  ASSERT_TRUE(WaitFor([] { return !BPrivate::testing::OpenAlerts().empty(); }));
  auto alerts = BPrivate::testing::OpenAlerts();
  char expected[64];
  snprintf(expected, sizeof(expected), "%04d/%02d/14\nDentist at nine\n", int(year), int(month));
  EXPECT_EQ(alerts[0].text, expected);
  // Answering the alert lets the window go on. The wait after it makes sure that no alert is left
  // open for the next test.
  EXPECT_TRUE(BPrivate::testing::PressAlertButton(0, 0));
  ASSERT_TRUE(WaitFor([] { return BPrivate::testing::OpenAlerts().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Table, FirstMemoClick, ::testing::Values("AfterTheStart", "AfterTheHourField"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });
