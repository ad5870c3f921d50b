/*
 * Builds whole panels in a shown window and checks how their fields work together: positions,
 * focus, the day range, the 12 and 24 hour modes and the buttons. Keys go to the window and clicks
 * to single pieces; a field reports to the panel, which adjusts the other fields and passes
 * reports on to the window, where the tests read them from a log. Direct calls into the panel are
 * mostly made under a WindowLock, while keys and clicks are sent with no lock held. The log is
 * cleared between setup and action, because setting the focus reports as well.
 */
#include <Button.h>
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlMessages.h"
#include "ProgramTestKit.h"
#include "TDStringView.h"
#include "TDView.h"

namespace {

// A panel inside a back view of a 400 pixel wide window, as the main window holds it.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    UseDefaultLabels();
    fWindow = new RecordingWindow(BRect(60, 60, 459, 259));
    // The back view fills the window, and the panel takes its width from it, so it has to be in
    // place before a panel is added.
    fBack = new BView(fWindow->Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
    fBack->SetViewColor(216, 216, 216);
    fWindow->AddChild(fBack);
    fWindow->Show();
  }

  void TearDown() override
  {
    // Quit() needs the lock and destroys the window together with its views, including panels that
    // a test leaves attached.
    fWindow->Lock();
    fWindow->Quit();
  }

  // The text must be written in the given date order, for example month first for order 1. The log
  // is cleared after the panel is attached, so reports from its setup do not count. The back view
  // owns the panel until a test removes it.
  TDView* MakePanel(const char* text, int32 order = 0, bool withTime = true, bool onlyTime = false)
  {
    WindowLock lock(fWindow);
    auto* panel = new TDView(text, ".start", order, withTime, onlyTime);
    fBack->AddChild(panel);
    fWindow->fLog.Clear();
    return panel;
  }

  // The unnamed box ends, left to right in the order they were added: date left and right,
  // time left and right.
  std::vector<BView*> Ends(TDView* panel)
  {
    std::vector<BView*> ends;
    for (int32 i = 0; i < panel->CountChildren(); i++) {
      BView* child = panel->ChildAt(i);
      // The ends share this name, so their position in the list is what tells them apart. Hidden
      // ends are listed too, which keeps the indexes 0 to 3 valid in each mode.
      if (std::string(child->Name()) == "randr")
        ends.push_back(child);
    }
    return ends;
  }

  // The key goes to the window and not to a chosen field, so a test sets the focus first to decide
  // which field gets it.
  void Key(const char* bytes) { KeyOn(fWindow, bytes); }

  RecordingWindow* fWindow = nullptr;
  BView* fBack = nullptr;
};

struct Span {
  const char* name;
  float left, right;
};

// Compares frames in the panel's coordinates; the pieces share one row from 2 to 44. The caller
// must hold the window lock. A null view ends this helper, not the calling test.
void ExpectPieces(const std::vector<std::pair<BView*, Span>>& pieces)
{
  for (const auto& [view, span] : pieces) {
    ASSERT_NE(view, nullptr) << span.name;
    BRect frame = view->Frame();
    EXPECT_FLOAT_EQ(frame.left, span.left) << span.name;
    EXPECT_FLOAT_EQ(frame.right, span.right) << span.name;
    EXPECT_FLOAT_EQ(frame.top, 2) << span.name;
    EXPECT_FLOAT_EQ(frame.bottom, 44) << span.name;
  }
}

const char kUp[] = {char(B_UP_ARROW), 0};
const char kDown[] = {char(B_DOWN_ARROW), 0};
const char kTab[] = {char(B_TAB), 0};
const char kLeft[] = {char(B_LEFT_ARROW), 0};
const char kEnter[] = {char(B_ENTER), 0};
const char kPageUp[] = {char(B_PAGE_UP), 0};
const char kEscape[] = {char(B_ESCAPE), 0};

TEST_F(PanelTest, DefaultLayoutSitsAtTheListedPositions)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  WindowLock lock(fWindow);
  // The panel starts at 45 and is 40 narrower than the back view, which is 399 wide here, so it is
  // 359 wide.
  EXPECT_EQ(panel->Frame(), BRect(45, 0, 45 + fBack->Bounds().Width() - 40, 75));
  std::vector<BView*> ends = Ends(panel);
  ASSERT_EQ(ends.size(), 4u);
  ExpectPieces({
      {ends[0], {"date left end", 9, 14}},
      {panel->fYear, {"year", 15, 64}},
      {panel->fSepA, {"separator A", 65, 73}},
      {panel->fMonth, {"month", 74, 111}},
      {panel->fSepB, {"separator B", 112, 120}},
      {panel->fDay, {"day", 121, 144}},
      {ends[1], {"date right end", 145, 152}},
      {ends[2], {"time left end", 164, 169}},
      {panel->fHour, {"hour", 170, 193}},
      {panel->fSepC, {"separator C", 194, 201}},
      {panel->fMinute, {"minute", 202, 225}},
      {panel->fAmPm, {"AM/PM", 226, 250}},
      {panel->fTimeEnd, {"time right end", 226, 233}},
  });
  // The last end is the one that moves when the AM/PM field appears, so the panel must hold a
  // pointer to exactly this view.
  EXPECT_EQ(ends[3], panel->fTimeEnd);
  EXPECT_TRUE(panel->fAmPm->IsHidden());
  EXPECT_FALSE(panel->fYear->IsHidden());
  EXPECT_FALSE(panel->fTimeEnd->IsHidden());

  // The buttons: 90 (70) wide, 22 high, along the bottom.
  EXPECT_EQ(panel->fDoneButton->Frame(), BRect(180, 47, 270, 69));
  EXPECT_EQ(panel->fCancelButton->Frame(), BRect(85, 47, 175, 69));
  EXPECT_EQ(panel->fBcastButton->Frame(), BRect(10, 47, 80, 69));
  EXPECT_STREQ(panel->fDoneButton->Label(), "OK");
  EXPECT_STREQ(panel->fCancelButton->Label(), "Cancel");
  EXPECT_STREQ(panel->fBcastButton->Label(), "Broadcast");
  // Without this flag keyboard navigation passes the button by, and Tab is left for moving between
  // the fields.
  EXPECT_EQ(panel->fDoneButton->Flags() & B_NAVIGABLE, 0u);

  // The day has the focus, the texts are formatted.
  EXPECT_TRUE(panel->fDay->fHasFocus);
  EXPECT_TRUE(panel->fDay->IsFocus());
  EXPECT_FALSE(panel->fHour->fHasFocus);
  EXPECT_STREQ(panel->fMonth->Text(), "03");  // not formatted until the first change
  EXPECT_EQ(panel->fMonth->fValue, 3);
  EXPECT_EQ(panel->fYear->fValue, 2024);
  EXPECT_EQ(panel->fDay->fValue, 5);
  EXPECT_EQ(panel->fHour->fValue, 10);
  EXPECT_EQ(panel->fMinute->fValue, 30);
}

// The text follows the order of the pieces while the expected spans are always listed as month,
// day, year. The values must land in the right fields: 29 is the day in both texts, first in one
// and second in the other. The hour must not move.
TEST_F(PanelTest, DateOrdersReplaceTheDatePieces)
{
  struct {
    int32 order;
    const char* text;
    std::vector<Span> spans;  // month, day, year
  } cases[] = {
      {1, "02/29/2024 10:30", {{"month", 15, 52}, {"day", 62, 85}, {"year", 95, 144}}},
      {2, "29/02/2024 10:30", {{"month", 48, 85}, {"day", 15, 38}, {"year", 95, 144}}},
  };
  for (const auto& c : cases) {
    TDView* panel = MakePanel(c.text, c.order);
    WindowLock lock(fWindow);
    ExpectPieces({{panel->fMonth, c.spans[0]},
                  {panel->fDay, c.spans[1]},
                  {panel->fYear, c.spans[2]},
                  {panel->fHour, {"hour", 170, 193}}});
    std::vector<BView*> ends = Ends(panel);
    ExpectPieces({{ends[1], {"date right end", 145, 152}}});
    EXPECT_EQ(panel->fYear->fValue, 2024) << c.order;
    EXPECT_EQ(panel->fMonth->fValue, 2) << c.order;
    EXPECT_EQ(panel->fDay->fValue, 29) << c.order;
    EXPECT_EQ(panel->fHour->fValue, 10) << c.order;
    EXPECT_EQ(panel->fMinute->fValue, 30) << c.order;
    // Separators: A after the first piece, B after the second.
    EXPECT_LT(panel->fSepA->Frame().right, panel->fSepB->Frame().left);
    // The panel is taken out of the window before it is deleted, under the same lock, so the next
    // round starts with an empty back view.
    fBack->RemoveChild(panel);
    delete panel;
  }
}

// Text() still gives the creation text "02" here, so the label can only be proved from the drawn
// pixels.
TEST_F(PanelTest, MonthFieldDrawsItsLabelFromTheFirstDrawOn)
{
  TDView* panel = MakePanel("02/29/2024 10:30", 1);
  float labelWidth = 0, numberWidth = 0, width = 0;
  {
    WindowLock lock(fWindow);
    EXPECT_STREQ(panel->fMonth->Text(), "02");
    labelWidth = panel->fMonth->StringWidth("Feb.");
    numberWidth = panel->fMonth->StringWidth("02");
    width = panel->fMonth->Bounds().Width();
  }
  // The label has to be clearly wider than the number, or the measured width could not tell which
  // of the two was drawn.
  ASSERT_GT(labelWidth, numberWidth + 4);
  // The inked columns of the text row span the label, not the creation text.
  float first = -1, last = -1;
  // Walks the columns from left to right and notes the first and the last one with a dark pixel.
  // The rows 14 to 28 hold the text and leave out the box line at y 9.
  for (float x = 0; x <= width; x++) {
    for (float y = 14; y <= 28; y++) {
      if (PixelAt(panel->fMonth, BPoint(x, y)).red < 128) {
        if (first < 0)
          first = x;
        last = x;
        break;
      }
    }
  }
  ASSERT_GE(first, 0);
  // The limit lies halfway between the two widths. With a label of 24 and a number of 12, the ink
  // would have to span more than 18.
  EXPECT_GT(last - first + 1, (labelWidth + numberWidth) / 2);
}

// The day, which normally gets the first focus, is hidden here, so the hour must get it instead.
// The date's two ends are hidden along with its fields.
TEST_F(PanelTest, TimeOnlyHidesTheDateAndFocusesTheHour)
{
  TDView* panel = MakePanel("2024/03/05 10:30", 0, true, true);
  WindowLock lock(fWindow);
  std::vector<BView*> ends = Ends(panel);
  ExpectPieces({
      {ends[2], {"time left end", 44, 49}},
      {panel->fHour, {"hour", 50, 73}},
      {panel->fSepC, {"separator C", 74, 81}},
      {panel->fMinute, {"minute", 82, 105}},
      {panel->fTimeEnd, {"time right end", 106, 113}},
  });
  for (BView* hidden : {static_cast<BView*>(panel->fYear), static_cast<BView*>(panel->fMonth),
                        static_cast<BView*>(panel->fDay), static_cast<BView*>(panel->fSepA),
                        static_cast<BView*>(panel->fSepB), ends[0], ends[1]})
    EXPECT_TRUE(hidden->IsHidden()) << hidden->Name();
  EXPECT_FALSE(panel->fHour->IsHidden());
  EXPECT_TRUE(panel->fHour->fHasFocus);
  EXPECT_TRUE(panel->fHour->IsFocus());
  EXPECT_FALSE(panel->fDay->fHasFocus);
}

// The date box moves 20 to the right when it stands alone, so the year starts at 35 and not at 15.
// Both ends of the time box must go as well.
TEST_F(PanelTest, DateOnlyHidesTheTime)
{
  TDView* panel = MakePanel("2024/03/05 10:30", 0, false, false);
  WindowLock lock(fWindow);
  ExpectPieces({{panel->fYear, {"year", 35, 84}}});
  std::vector<BView*> ends = Ends(panel);
  for (BView* hidden : {static_cast<BView*>(panel->fHour), static_cast<BView*>(panel->fMinute),
                        static_cast<BView*>(panel->fSepC), ends[2], ends[3]})
    EXPECT_TRUE(hidden->IsHidden()) << hidden->Name();
  EXPECT_FALSE(panel->fDay->IsHidden());
}

// One step of the month or the year, and what it does to the day.
struct DayRangeCase {
  const char* name;
  const char* text;
  int32 focus;  // the field stepped
  const char* key;
  int32 firstMax;    // the day range from the start: the preset's month
  int32 day;         // the day afterwards
  bool dayReported;  // whether the day dropped and so reported
};

class PanelDayRange : public PanelTest, public ::testing::WithParamInterface<DayRangeCase> {};

// Steps the focused field through the window and compares the full list of reports. When the day
// is cut, its own report comes first and the range message follows; when the day still fits, the
// range message comes alone.
TEST_P(PanelDayRange, DayFollowsMonthAndYear)
{
  const DayRangeCase& c = GetParam();
  TDView* panel = MakePanel(c.text);
  {
    WindowLock lock(fWindow);
    EXPECT_EQ(panel->fDay->fMax, c.firstMax);
    panel->SetFocusOn(nullptr, c.focus);
    // Moving the focus has just been reported, and that message would spoil the exact comparison
    // below.
    fWindow->fLog.Clear();
  }
  Key(c.key);
  WindowLock lock(fWindow);
  EXPECT_EQ(panel->fDay->fValue, c.day);
  std::vector<uint32> expected;
  if (c.dayReported)
    expected.push_back(kMsgNewDay);
  expected.push_back(kMsgDayRange);
  EXPECT_EQ(fWindow->fLog.Codes(), expected);
}

// January 31 stepped to February becomes 28 in 2023 and 29 in 2024. The year 1900 has 28 days in
// February, since a century is a leap year only when 400 divides it. A day that fits is never
// raised: February 28 stays 28 when the year turns from 2023 to 2024.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelDayRange,
    ::testing::Values(
        DayRangeCase{"JanuaryToFebruary2023", "2023/01/31 08:00", kFieldMonth, kUp, 31, 28, true},
        DayRangeCase{"JanuaryToFebruary2024", "2024/01/31 08:00", kFieldMonth, kUp, 31, 29, true},
        DayRangeCase{"LeapYearBackToCommon", "2024/02/29 08:00", kFieldYear, kDown, 29, 28, true},
        DayRangeCase{"CommonToLeapYearKeeps", "2023/02/28 08:00", kFieldYear, kUp, 28, 28, false},
        DayRangeCase{"ThirtyStaysInApril", "2024/03/30 08:00", kFieldMonth, kUp, 31, 30, false},
        DayRangeCase{"ThirtyFirstDropsInApril", "2024/03/31 08:00", kFieldMonth, kUp, 31, 30, true},
        DayRangeCase{"DecemberWrapsToJanuary", "2024/12/31 08:00", kFieldMonth, kUp, 31, 31, false},
        DayRangeCase{"Year1900IsCommon", "1900/01/29 08:00", kFieldMonth, kUp, 31, 28, true}),
    [](const ::testing::TestParamInfo<DayRangeCase>& info) { return std::string(info.param.name); });

// The range holds from the preset on: a day below 1 wraps to the month's last day, never to 31.
TEST_F(PanelTest, DayRangeFollowsThePresetMonthFromTheStart)
{
  // Each text starts on the first of a month, so one step down leaves the range and must land on
  // that month's last day.
  struct Case {
    const char* text;
    int32 days;
  } cases[] = {{"2023/02/01 08:00", 28},
               {"2024/02/01 08:00", 29},
               {"2024/04/01 08:00", 30},
               {"1900/02/01 08:00", 28},
               {"2024/12/01 08:00", 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDView* panel = MakePanel(c.text);
    {
      WindowLock lock(fWindow);
      EXPECT_EQ(panel->fDay->fMax, c.days);
      panel->SetFocusOn(nullptr, kFieldDay);
    }
    Key(kDown);
    WindowLock lock(fWindow);
    EXPECT_EQ(panel->fDay->fValue, c.days);
    // Removing the panel gives ownership back to the test; the next round's panel then has the
    // window to itself.
    panel->RemoveSelf();
    delete panel;
  }
}

// Goes to January and back so that the range is set by steps and not by the preset alone. The day
// stays 28 on the way, as it fits both months, and the next step up wraps from 28 to 1 and not to
// 29.
TEST_F(PanelTest, DayRangeKeepsTheDayStepWithinTheMonth)
{
  TDView* panel = MakePanel("2023/02/28 08:00");
  {
    WindowLock lock(fWindow);
    panel->SetFocusOn(nullptr, kFieldMonth);
  }
  Key(kDown);  // January
  Key(kUp);    // February again: the range is now 1 to 28
  {
    WindowLock lock(fWindow);
    EXPECT_EQ(panel->fDay->fMax, 28);
    panel->SetFocusOn(nullptr, kFieldDay);
  }
  Key(kUp);
  WindowLock lock(fWindow);
  EXPECT_EQ(panel->fDay->fValue, 1);
  EXPECT_STREQ(panel->fDay->Text(), "01");
}

// The range cuts from above only: 2040 becomes 2037 at once and is formatted, while 1850 stays. A
// step up from 1850 gives 1851, which is still below 1900 and so wraps to the top, 2037.
TEST_F(PanelTest, YearOutsideTheRange)
{
  TDView* late = MakePanel("2040/05/06 07:08");
  {
    WindowLock lock(fWindow);
    EXPECT_EQ(late->fYear->fValue, 2037);
    EXPECT_STREQ(late->fYear->Text(), "2037");
  }
  TDView* early = MakePanel("1850/05/06 07:08");
  {
    WindowLock lock(fWindow);
    EXPECT_EQ(early->fYear->fValue, 1850);
    early->SetFocusOn(nullptr, kFieldYear);
  }
  Key(kUp);
  WindowLock lock(fWindow);
  EXPECT_EQ(early->fYear->fValue, 2037);
}

// One hour in both forms; amPm is 1 for AM and 2 for PM, the values of the AM/PM field.
struct AmPmCase {
  int32 hour24;
  int32 hour12;
  int32 amPm;
  const char* hourText;
  const char* amPmText;
};

class PanelAmPm : public PanelTest, public ::testing::WithParamInterface<AmPmCase> {};

// Goes to the 12 hour mode and back, and the hour must survive both changes. Each switch sets a
// new range and reports the hour in the form of the new mode, so the window is told 3 and later
// 15.
TEST_P(PanelAmPm, SwitchingTheModeKeepsTheTime)
{
  const AmPmCase& c = GetParam();
  char text[32];
  // The cast is there because %d expects an int, and int32 need not be that type on each platform.
  snprintf(text, sizeof(text), "2024/03/05 %02d:45", int(c.hour24));
  TDView* panel = MakePanel(text);
  WindowLock lock(fWindow);
  panel->SetAmTimeMode(true);
  EXPECT_TRUE(panel->fAmMode);
  EXPECT_EQ(panel->fHour->fValue, c.hour12);
  EXPECT_EQ(panel->fAmPm->fValue, c.amPm);
  EXPECT_STREQ(panel->fHour->Text(), c.hourText);
  EXPECT_STREQ(panel->fAmPm->Text(), c.amPmText);
  EXPECT_EQ(panel->fHour->fMin, 1);
  EXPECT_EQ(panel->fHour->fMax, 12);
  EXPECT_EQ(panel->fMinute->fValue, 45);
  EXPECT_EQ(fWindow->fLog.Last(kMsgNewHour).GetInt32("_h", -1), c.hour12);

  // Both switches report with the same message. Clearing the log here makes sure that the later
  // check cannot read the first one.
  fWindow->fLog.Clear();
  panel->SetAmTimeMode(false);
  EXPECT_FALSE(panel->fAmMode);
  EXPECT_EQ(panel->fHour->fValue, c.hour24);
  EXPECT_EQ(panel->fHour->fMin, 0);
  EXPECT_EQ(panel->fHour->fMax, 23);
  EXPECT_EQ(fWindow->fLog.Last(kMsgNewHour).GetInt32("_h", -1), c.hour24);
}

// The edges are midnight and noon: 0 becomes 12 AM and 12 becomes 12 PM, so the hour 12 alone does
// not tell which it was. The way back needs the AM/PM value to get 0 or 12 again; 3 PM gives 15.
INSTANTIATE_TEST_SUITE_P(Table, PanelAmPm,
                         ::testing::Values(AmPmCase{15, 3, 2, "03", "PM"}, AmPmCase{0, 12, 1, "12", "AM"},
                                           AmPmCase{12, 12, 2, "12", "PM"}, AmPmCase{9, 9, 1, "09", "AM"},
                                           AmPmCase{23, 11, 2, "11", "PM"}));

// Showing AM/PM moves the time end by 25, from 226 to 251. Setting a mode that is already on must
// change nothing: a second conversion could spoil the hour or its half of the day, and a second
// move would open a gap.
TEST_F(PanelTest, ModeSwitchMovesTheTimeEndOnce)
{
  TDView* panel = MakePanel("2024/03/05 15:00");
  WindowLock lock(fWindow);
  panel->SetAmTimeMode(true);
  EXPECT_FALSE(panel->fAmPm->IsHidden());
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().left, 251);
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().right, 258);
  panel->SetAmTimeMode(true);
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().left, 251);
  EXPECT_EQ(panel->fHour->fValue, 3);
  EXPECT_EQ(panel->fAmPm->fValue, 2);

  panel->SetAmTimeMode(false);
  EXPECT_TRUE(panel->fAmPm->IsHidden());
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().left, 226);
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().top, 2);
  panel->SetAmTimeMode(false);
  EXPECT_FLOAT_EQ(panel->fTimeEnd->Frame().left, 226);
  EXPECT_EQ(panel->fHour->fValue, 15);
}

// The AM/PM field steps from 1 to 2 and leaves the hour field at 9, so 9 AM becomes 9 PM.
TEST_F(PanelTest, AmPmFieldStepsTheHalfDay)
{
  TDView* panel = MakePanel("2024/03/05 09:10");
  {
    WindowLock lock(fWindow);
    panel->SetAmTimeMode(true);
    panel->SetFocusOn(nullptr, kFieldAmPm);
  }
  Key(kUp);
  WindowLock lock(fWindow);
  EXPECT_EQ(panel->fAmPm->fValue, 2);
  EXPECT_STREQ(panel->fAmPm->Text(), "PM");
  EXPECT_EQ(panel->fHour->fValue, 9);  // the hour range is applied again and keeps 9
  EXPECT_EQ(panel->fHour->fMax, 12);
}

// Walks from the day to the minute by a click, on to the year with Tab and back with Left. After
// each move one field gains the focus, the old one loses it, and the window is told the new
// field's number.
TEST_F(PanelTest, FocusMovesByClickAndKeysAndIsReported)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  ClickAt(panel->fMinute, BPoint(11, 20));
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(panel->fMinute->fHasFocus);
    EXPECT_TRUE(panel->fMinute->IsFocus());
    EXPECT_FALSE(panel->fDay->fHasFocus);
    BMessage report = fWindow->fLog.Last(kMsgFocusReport);
    EXPECT_EQ(report.GetInt32("_focus", -1), kFieldMinute);
    EXPECT_EQ(report.GetInt32("_foctyp", -1), 2);
    EXPECT_EQ(panel->fMinute->fValue, 30);  // the first click only focuses
  }
  Key(kTab);  // past the hidden AM/PM field
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(panel->fYear->fHasFocus);
    EXPECT_FALSE(panel->fAmPm->fHasFocus);
    EXPECT_EQ(fWindow->fLog.Last(kMsgFocusReport).GetInt32("_focus", -1), kFieldYear);
    EXPECT_EQ(fWindow->fLog.Last(kMsgFocusReport).GetInt32("_foctyp", -1), 1);
  }
  // In the 24 hour mode Left from the year also has to pass over the hidden AM/PM field, and so
  // reaches the minute.
  Key(kLeft);
  WindowLock lock(fWindow);
  EXPECT_TRUE(panel->fMinute->fHasFocus);
  EXPECT_FALSE(panel->fYear->fHasFocus);
}

// Tab, Right and Left go to the next shown field in their direction; the shown ones keep
// their order.
struct FocusMoveCase {
  const char* name;
  bool withTime, onlyTime, amPm;
  int32 from;
  const char* key;
  int32 to;
};

// Runs the moves in the four layouts that differ in which fields are hidden.
class PanelFocusMove : public PanelTest, public ::testing::WithParamInterface<FocusMoveCase> {};

const char kRight[] = {char(B_RIGHT_ARROW), 0};

TEST_P(PanelFocusMove, PassesOverHiddenFields)
{
  const FocusMoveCase& c = GetParam();
  TDView* panel = MakePanel("2024/03/05 10:30", 0, c.withTime, c.onlyTime);
  {
    WindowLock lock(fWindow);
    // The mode comes before the focus, because it decides whether the AM/PM field is shown and can
    // be a stop.
    panel->SetAmTimeMode(c.amPm);
    panel->SetFocusOn(nullptr, c.from);
  }
  Key(c.key);
  WindowLock lock(fWindow);
  EXPECT_EQ(fWindow->fLog.Last(kMsgFocusReport).GetInt32("_focus", -1), c.to);
  // Goes through all six fields, so the test also fails when an old field keeps its focus or when
  // a hidden one gets it.
  for (TDStringView* field :
       {panel->fYear, panel->fMonth, panel->fDay, panel->fHour, panel->fMinute, panel->fAmPm}) {
    EXPECT_EQ(field->fHasFocus, field->fFieldNo == c.to) << field->Name();
    if (field->fHasFocus) {
      EXPECT_FALSE(field->IsHidden()) << field->Name();
    }
  }
}

// With the time alone, Tab from the minute passes over AM/PM, year, month and day, and arrives at
// the hour. Left from the hour passes over the same four the other way round and arrives at the
// minute. With the date alone, the day and the year are neighbours in the same manner.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelFocusMove,
    ::testing::Values(
        FocusMoveCase{"TabFromMinuteIn24Hours", true, false, false, kFieldMinute, kTab, kFieldYear},
        FocusMoveCase{"RightFromMinuteIn24Hours", true, false, false, kFieldMinute, kRight, kFieldYear},
        FocusMoveCase{"LeftFromYearIn24Hours", true, false, false, kFieldYear, kLeft, kFieldMinute},
        FocusMoveCase{"TabFromDayToHour", true, false, false, kFieldDay, kTab, kFieldHour},
        FocusMoveCase{"LeftFromHourToDay", true, false, false, kFieldHour, kLeft, kFieldDay},
        FocusMoveCase{"TabFromMinuteInAmPm", true, false, true, kFieldMinute, kTab, kFieldAmPm},
        FocusMoveCase{"LeftFromYearInAmPm", true, false, true, kFieldYear, kLeft, kFieldAmPm},
        FocusMoveCase{"TabFromMinuteTimeOnly", true, true, false, kFieldMinute, kTab, kFieldHour},
        FocusMoveCase{"LeftFromHourTimeOnly", true, true, false, kFieldHour, kLeft, kFieldMinute},
        FocusMoveCase{"TabFromDayDateOnly", false, false, false, kFieldDay, kTab, kFieldYear},
        FocusMoveCase{"LeftFromYearDateOnly", false, false, false, kFieldYear, kLeft, kFieldDay}),
    [](const ::testing::TestParamInfo<FocusMoveCase>& info) { return std::string(info.param.name); });

// A number that belongs to no editable field takes the focus from all of them, and this is still
// reported, with type 0.
TEST_F(PanelTest, FocusOnNoFieldUnfocusesAll)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  WindowLock lock(fWindow);
  panel->SetFocusOn(nullptr, kFieldLeftEnd);
  for (TDStringView* field :
       {panel->fYear, panel->fMonth, panel->fDay, panel->fHour, panel->fMinute, panel->fAmPm})
    EXPECT_FALSE(field->fHasFocus) << field->Name();
  ASSERT_EQ(fWindow->fLog.Codes(), std::vector<uint32>{kMsgFocusReport});
  BMessage report = fWindow->fLog.Last(kMsgFocusReport);
  EXPECT_EQ(report.GetInt32("_focus", -1), 51);
  EXPECT_EQ(report.GetInt32("_foctyp", -1), 0);

  // When a request message is given, its "_lfdnr" decides and the second argument does not count:
  // the hour gets the focus, not the left end.
  BMessage request(kMsgFocusRequest);
  request.AddInt32("_lfdnr", kFieldHour);
  panel->SetFocusOn(&request, kFieldLeftEnd);
  EXPECT_TRUE(panel->fHour->fHasFocus);
}

// The arguments of GetDTValues() are also its input: one that comes in as 0 is left alone, any
// other is overwritten. With the year alone set to 1, the call fills in 2024 and leaves the month
// at 0.
TEST_F(PanelTest, ValuesInAndOut)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  WindowLock lock(fWindow);
  int32 year = 0, month = 0, day = 0, hour = 0, minute = 0;
  panel->GetDTValues(year, month, day, hour, minute);
  EXPECT_EQ(year + month + day + hour + minute, 0);
  year = 1;
  panel->GetDTValues(year, month, day, hour, minute);
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 0);
  month = day = hour = minute = 1;
  panel->GetDTValues(year, month, day, hour, minute);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(hour, 10);
  EXPECT_EQ(minute, 30);

  // For the year and the month 0 means "keep", and for the hour -1 does, since 0 is a real hour.
  // The day has no such value here: its 0 is stored.
  panel->SetDTValues(0, 0, 0, -1, 59);
  EXPECT_EQ(panel->fYear->fValue, 2024);
  EXPECT_EQ(panel->fMonth->fValue, 3);
  EXPECT_EQ(panel->fDay->fValue, 0);  // stored without a range check
  EXPECT_EQ(panel->fHour->fValue, 10);
  EXPECT_EQ(panel->fMinute->fValue, 59);
  EXPECT_STREQ(panel->fMinute->Text(), "30");  // and without formatting
  EXPECT_TRUE(fWindow->fLog.Codes().empty());
  panel->SetDTValues(2030, 12, 31, 23, 0);
  EXPECT_EQ(panel->fYear->fValue, 2030);
  EXPECT_EQ(panel->fMonth->fValue, 12);
  EXPECT_EQ(panel->fDay->fValue, 31);
  EXPECT_EQ(panel->fHour->fValue, 23);
  EXPECT_EQ(panel->fMinute->fValue, 0);
}

// OK and Cancel are enabled exactly while a request waits, and Broadcast while none does. The test
// checks both states first and then presses each button in the state that enables it.
TEST_F(PanelTest, ButtonsFollowTheRequestStateAndSendTheirCommand)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  panel->HasTarget(false);  // locks the window itself
  {
    WindowLock lock(fWindow);
    EXPECT_FALSE(panel->fDoneButton->IsEnabled());
    EXPECT_FALSE(panel->fCancelButton->IsEnabled());
    EXPECT_TRUE(panel->fBcastButton->IsEnabled());
  }
  panel->HasTarget(true);
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(panel->fDoneButton->IsEnabled());
    EXPECT_TRUE(panel->fCancelButton->IsEnabled());
    EXPECT_FALSE(panel->fBcastButton->IsEnabled());
  }

  struct {
    BButton* button;
    int32 quitMode;
  } presses[] = {{panel->fDoneButton, 1}, {panel->fCancelButton, 0}};
  for (const auto& press : presses) {
    fWindow->fLog.Clear();
    ClickAt(press.button, BPoint(20, 10));
    // The click's message reaches the window through its queue, so the test waits for it. The
    // default of -9 is none of the modes used here and would show that the field is absent.
    ASSERT_TRUE(WaitFor([&] { return fWindow->fLog.Count(kMsgQuitMode) == 1; })) << press.button->Name();
    EXPECT_EQ(fWindow->fLog.Last(kMsgQuitMode).GetInt32("_QuitMod", -9), press.quitMode);
  }
  // The loop ran with a request waiting, so Broadcast is still disabled and has to be enabled
  // before it can be clicked.
  panel->HasTarget(false);
  fWindow->fLog.Clear();
  ClickAt(panel->fBcastButton, BPoint(20, 10));
  ASSERT_TRUE(WaitFor([&] { return fWindow->fLog.Count(kMsgQuitMode) == 1; }));
  EXPECT_EQ(fWindow->fLog.Last(kMsgQuitMode).GetInt32("_QuitMod", -9), -1);
}

// No request waits in a new panel, so Enter must not reach the window as an answer. Page Up is not
// handled by the panel: it is printed as unknown there and handed on to the window.
TEST_F(PanelTest, EnterInAFieldIsIgnoredAndPageUpReachesTheWindow)
{
  MakePanel("2024/03/05 10:30");
  ::testing::internal::CaptureStdout();
  Key(kEnter);
  Key(kPageUp);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(fWindow->fLog.Count(kMsgQuitMode), 0);
  ASSERT_EQ(fWindow->fLog.Count(kMsgMenu), 1);
  EXPECT_EQ(fWindow->fLog.Last(kMsgMenu).GetInt32("m_id", 0), 1);
  EXPECT_NE(out.find("TDView MR  'MENU'\n"), std::string::npos) << out;
}

// While a request waits, Enter and Escape in a field are a click on "OK" and on "Cancel": the
// window gets the buttons' own messages. Once it no longer waits, the keys are ignored again.
TEST_F(PanelTest, EnterAndEscapeAnswerThroughTheButtonsWhileARequestWaits)
{
  // The day has the focus from the start, so the keys below go to a field and not to a button.
  TDView* panel = MakePanel("2024/03/05 10:30");
  {
    WindowLock lock(fWindow);
    panel->HasTarget(true);
  }
  Key(kEnter);
  ASSERT_EQ(fWindow->fLog.Count(kMsgQuitMode), 1);
  BMessage answer = fWindow->fLog.Last(kMsgQuitMode);
  EXPECT_EQ(answer.GetInt32("_QuitMod", 9), 1);
  void* source = nullptr;
  // A control adds itself as "source" to the message it sends, so the pointer proves that the
  // button was invoked and that the panel did not just pass on the field's message.
  EXPECT_EQ(answer.FindPointer("source", &source), B_OK);
  EXPECT_EQ(source, panel->fDoneButton) << "Enter is the \"done\" button's invocation";
  Key(kEscape);
  ASSERT_EQ(fWindow->fLog.Count(kMsgQuitMode), 2);
  answer = fWindow->fLog.Last(kMsgQuitMode);
  EXPECT_EQ(answer.GetInt32("_QuitMod", 9), 0);
  EXPECT_EQ(answer.FindPointer("source", &source), B_OK);
  EXPECT_EQ(source, panel->fCancelButton);
  {
    WindowLock lock(fWindow);
    panel->HasTarget(false);
    // Clears the two answers from above, so that the final count of 0 covers only the keys pressed
    // after the request has ended.
    fWindow->fLog.Clear();
  }
  Key(kEnter);
  Key(kEscape);
  EXPECT_EQ(fWindow->fLog.Count(kMsgQuitMode), 0);
}

// Steps three fields in turn and checks what arrives at the window. The hour and the day must each
// give one report and nothing else; in particular, a day step must not bring the range message
// that a month or year step does.
TEST_F(PanelTest, ValueReportsReachTheWindow)
{
  TDView* panel = MakePanel("2024/03/05 10:30");
  {
    WindowLock lock(fWindow);
    panel->SetFocusOn(nullptr, kFieldMinute);
    fWindow->fLog.Clear();
  }
  Key(kUp);
  EXPECT_EQ(fWindow->fLog.Last(kMsgNewMinute).GetInt32("_ min", -1), 31);
  {
    WindowLock lock(fWindow);
    panel->SetFocusOn(nullptr, kFieldHour);
    fWindow->fLog.Clear();
  }
  Key(kDown);
  EXPECT_EQ(fWindow->fLog.Codes(), std::vector<uint32>{kMsgNewHour});
  EXPECT_EQ(fWindow->fLog.Last(kMsgNewHour).GetInt32("_h", -1), 9);
  {
    WindowLock lock(fWindow);
    panel->SetFocusOn(nullptr, kFieldDay);
    fWindow->fLog.Clear();
  }
  Key(kUp);
  EXPECT_EQ(fWindow->fLog.Codes(), std::vector<uint32>{kMsgNewDay});
}

// Puts the panel into a state with much to see: 15:07 shown as 3 PM, the hour highlighted and the
// answer buttons enabled. The picture is for the eye, and a few pixels are checked as well.
TEST_F(PanelTest, ScreenshotInAmPmModeWithTheHourFocused)
{
  TDView* panel = MakePanel("2024/03/05 15:07");
  {
    WindowLock lock(fWindow);
    panel->SetAmTimeMode(true);
    panel->SetFocusOn(nullptr, kFieldHour);
    panel->HasTarget(true);
  }
  ASSERT_TRUE(SaveWindowPng(panel, "controls/panel-ampm.png"));
  rgb_color yellow = {255, 255, 0, 255};
  // The highlight must be on the hour and not on the minute; the same point is read in both
  // fields, which have the same size.
  EXPECT_EQ(ColorText(PixelAt(panel->fHour, BPoint(3, 20))), ColorText(yellow));
  EXPECT_NE(ColorText(PixelAt(panel->fMinute, BPoint(3, 20))), ColorText(yellow));
  // The AM/PM field's box line and the moved right end close the time box.
  rgb_color ink = {12, 12, 12, 255};
  EXPECT_EQ(ColorText(PixelAt(panel->fAmPm, BPoint(12, 9))), ColorText(ink));
  EXPECT_EQ(ColorText(PixelAt(panel->fTimeEnd, BPoint(6, 20))), ColorText(ink));
}

}  // namespace
