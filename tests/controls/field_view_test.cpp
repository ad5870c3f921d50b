/*
 * Drives single date and time fields with keys, clicks, the wheel, popup choices and raw messages,
 * then checks their value, their text and the messages their parent receives. A fixture puts the
 * field into a recording view inside a shown window; the field reports to that parent, and the
 * tests read the parent's log. The window has a thread of its own, so a field's members are read
 * or changed under a WindowLock, while the click, wheel, popup and pixel helpers are called with
 * no lock held. Two parameter tables cover the keys and the popup lists, and single tests cover
 * the rest.
 */
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlMessages.h"
#include "ProgramTestKit.h"
#include "TDStringView.h"

namespace {

// A field of the panel's size (23 by 42, or 49 wide for the year) inside a view that records
// what the field reports.
class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The expected texts, such as "Jan." and "AM", depend on the labels, so these are set before a
    // test makes its first field.
    UseDefaultLabels();
    fWindow = new RecordingWindow(BRect(100, 100, 399, 199));
    fParent = new RecordingView(fWindow->Bounds());
    fWindow->AddChild(fParent);
    // Show() starts the window's thread. The parent is added before that; whatever touches the
    // views later has to lock the window.
    fWindow->Show();
  }

  void TearDown() override
  {
    // Quit() must be called with the window locked. It also destroys the window with the views
    // still attached, so tests delete just the fields they have removed or never attached.
    fWindow->Lock();
    fWindow->Quit();
  }

  // Makes a field whose first value is read from the text, so "59" starts at 59. The range is set
  // after that and may already clamp and report, and focus may report too; the log is therefore
  // cleared last. All fields of a test share one parent, so making a second field also drops what
  // the first one reported.
  TDStringView* MakeField(int32 fieldNo, const char* text, int32 min, int32 max, bool focused)
  {
    WindowLock lock(fWindow);
    float width = fieldNo == kFieldYear ? 49 : 23;
    auto* field = new TDStringView(BRect(10, 10, 10 + width, 52), "field", text, fieldNo);
    fParent->AddChild(field);
    field->SetRange(min, max);
    if (focused)
      field->SetOnFocus(fieldNo);
    fParent->fLog.Clear();
    return field;
  }

  // Calls KeyUp directly, so the key reaches this field whether or not the window would send it
  // there, and its effect is complete when the call returns.
  void Key(TDStringView* field, const char* bytes)
  {
    WindowLock lock(fWindow);
    field->KeyUp(bytes, int32(strlen(bytes)));
  }

  // Hands over the message without the window's queue: the field has dealt with it on return, and
  // the caller keeps ownership, which lets tests use messages on the stack.
  void Deliver(TDStringView* field, BMessage* message)
  {
    WindowLock lock(fWindow);
    field->MessageReceived(message);
  }

  int32 Value(TDStringView* field)
  {
    WindowLock lock(fWindow);
    return field->fValue;
  }

  // Returns a copy, because the pointer from Text() belongs to the field and may change once the
  // lock is released.
  std::string Text(TDStringView* field)
  {
    WindowLock lock(fWindow);
    return field->Text();
  }

  RecordingWindow* fWindow = nullptr;
  RecordingView* fParent = nullptr;
};

// One key release on a focused field. The text is the creation text; it stays on show until
// something formats the value.
struct FieldKeyCase {
  const char* name;
  int32 fieldNo;
  const char* text;
  int32 min, max;
  const char* key;
  int32 value;        // the value afterwards
  const char* shown;  // the text afterwards
  uint32 report;      // the one message the parent receives
  const char* field;  // its int32 field, or nullptr
  int32 fieldValue;
};

class FieldKeys : public FieldTest, public ::testing::WithParamInterface<FieldKeyCase> {};

TEST_P(FieldKeys, KeyReleaseStepsOrReports)
{
  const FieldKeyCase& c = GetParam();
  TDStringView* field = MakeField(c.fieldNo, c.text, c.min, c.max, true);
  Key(field, c.key);
  EXPECT_EQ(Value(field), c.value);
  EXPECT_EQ(Text(field), c.shown);
  // Comparing the whole list demands exactly one message, so an extra report fails as well. It is
  // an ASSERT because the lines below read that message.
  ASSERT_EQ(fParent->fLog.Codes(), std::vector<uint32>{c.report});
  if (c.field != nullptr) {
    int32 reported = -99;
    EXPECT_EQ(fParent->fLog.Last(c.report).FindInt32(c.field, &reported), B_OK) << c.field;
    EXPECT_EQ(reported, c.fieldValue);
  }
}

// Keys are passed as strings, so each key byte gets a terminating zero and strlen() gives 1. The
// cast is needed because braces do not allow a narrowing conversion to char.
const char kUp[] = {char(B_UP_ARROW), 0};
const char kDown[] = {char(B_DOWN_ARROW), 0};
const char kLeft[] = {char(B_LEFT_ARROW), 0};
const char kRight[] = {char(B_RIGHT_ARROW), 0};
const char kTab[] = {char(B_TAB), 0};
const char kHome[] = {char(B_HOME), 0};
const char kEnter[] = {char(B_ENTER), 0};
const char kEscape[] = {char(B_ESCAPE), 0};
const char kPageUp[] = {char(B_PAGE_UP), 0};
const char kPageDown[] = {char(B_PAGE_DOWN), 0};

// Steps wrap at both ends: 59 up gives 0, and 0 down gives 59. An unused key keeps the value but
// still formats and reports it, so "7" becomes "07". Keys that ask for focus, an answer or the
// menu leave the creation text alone, which is why AM/PM still shows "1". Focus requests carry the
// neighbour's number and wrap too: right from AM/PM asks for 1, left from the year asks for 6.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldKeys,
    ::testing::Values(
        FieldKeyCase{"MinuteUpWraps", kFieldMinute, "59", 0, 59, kUp, 0, "00", kMsgNewMinute, "_ min", 0},
        FieldKeyCase{"MinuteDownWraps", kFieldMinute, "00", 0, 59, kDown, 59, "59", kMsgNewMinute, "_ min",
                     59},
        FieldKeyCase{"MinutePlus", kFieldMinute, "30", 0, 59, "+", 31, "31", kMsgNewMinute, "_ min", 31},
        FieldKeyCase{"MinuteMinus", kFieldMinute, "30", 0, 59, "-", 29, "29", kMsgNewMinute, "_ min", 29},
        FieldKeyCase{"MonthWrapsToJanuary", kFieldMonth, "12", 1, 12, kUp, 1, "Jan.", kMsgYearOrMonth,
                     nullptr, 0},
        FieldKeyCase{"HourWraps", kFieldHour, "23", 0, 23, kUp, 0, "00", kMsgNewHour, "_h", 0},
        FieldKeyCase{"DayDownWraps", kFieldDay, "01", 1, 31, kDown, 31, "31", kMsgNewDay, nullptr, 0},
        FieldKeyCase{"YearWraps", kFieldYear, "2037", 1900, 2037, "+", 1900, "1900", kMsgYearOrMonth, nullptr,
                     0},
        FieldKeyCase{"AmPmWraps", kFieldAmPm, "2", 1, 2, kUp, 1, "AM", kMsgAmPm, "_ap", 1},
        FieldKeyCase{"UnlistedKeyReReports", kFieldMinute, "30", 0, 59, "x", 30, "30", kMsgNewMinute, "_ min",
                     30},
        FieldKeyCase{"DigitReReports", kFieldHour, "7", 0, 23, "5", 7, "07", kMsgNewHour, "_h", 7},
        FieldKeyCase{"TabFromAmPmTurnsToYear", kFieldAmPm, "1", 1, 2, kTab, 1, "1", kMsgFocusRequest,
                     "_lfdnr", 1},
        FieldKeyCase{"RightFromDay", kFieldDay, "05", 1, 31, kRight, 5, "05", kMsgFocusRequest, "_lfdnr", 4},
        FieldKeyCase{"RightFromAmPm", kFieldAmPm, "1", 1, 2, kRight, 1, "1", kMsgFocusRequest, "_lfdnr", 1},
        FieldKeyCase{"LeftFromYearTurnsToAmPm", kFieldYear, "2024", 1900, 2037, kLeft, 2024, "2024",
                     kMsgFocusRequest, "_lfdnr", 6},
        FieldKeyCase{"LeftFromMinute", kFieldMinute, "10", 0, 59, kLeft, 10, "10", kMsgFocusRequest, "_lfdnr",
                     4},
        FieldKeyCase{"HomeAsksForTheHour", kFieldMonth, "05", 1, 12, kHome, 5, "05", kMsgFocusRequest,
                     "_lfdnr", 4},
        FieldKeyCase{"EnterAnswers", kFieldDay, "05", 1, 31, kEnter, 5, "05", kMsgQuitMode, "_QuitMod", 1},
        FieldKeyCase{"EscapeCancels", kFieldDay, "05", 1, 31, kEscape, 5, "05", kMsgQuitMode, "_QuitMod", 0},
        FieldKeyCase{"PageUpMenu", kFieldHour, "05", 0, 23, kPageUp, 5, "05", kMsgMenu, "m_id", 1},
        FieldKeyCase{"PageDownMenu", kFieldHour, "05", 0, 23, kPageDown, 5, "05", kMsgMenu, "m_id", 1}),
    [](const ::testing::TestParamInfo<FieldKeyCase>& info) { return std::string(info.param.name); });

// The value carries over from click to click: 30 goes to 31 at y 5 and to 32 at y 12, stays there
// at 12.5, 20 and 29.5, then drops to 31 at y 30 and to 30 at y 38. So 12 still counts as above
// and 30 already as below.
TEST_F(FieldTest, ClicksAboveBetweenAndBelowTheThresholds)
{
  TDStringView* field = MakeField(kFieldMinute, "30", 0, 59, true);
  struct {
    float y;
    int32 value;
  } clicks[] = {{5, 31}, {12, 32}, {12.5f, 32}, {20, 32}, {29.5f, 32}, {30, 31}, {38, 30}};
  for (const auto& click : clicks) {
    fParent->fLog.Clear();
    ClickAt(field, BPoint(11, click.y));
    EXPECT_EQ(Value(field), click.value) << "click at y " << click.y;
    // Every click re-formats and reports, also when the value stays.
    EXPECT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgNewMinute}) << click.y;
  }
}

// The click that gives the focus must not step as well. Since fHasFocus is set afterwards, a
// second click at the same spot takes 8 to 9.
TEST_F(FieldTest, FirstClickOnlyFocuses)
{
  TDStringView* field = MakeField(kFieldHour, "08", 0, 23, false);
  ClickAt(field, BPoint(11, 5));
  EXPECT_EQ(Value(field), 8);
  ASSERT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgFocusRequest});
  EXPECT_EQ(fParent->fLog.Last(kMsgFocusRequest).GetInt32("_lfdnr", 0), kFieldHour);
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(field->fHasFocus);
  }
  ClickAt(field, BPoint(11, 5));
  EXPECT_EQ(Value(field), 9);
}

// The separator is made with focused set to true, so SetOnFocus() has been called with its own
// number and must still leave it unfocused. Formatting a value must not replace its "/" either.
TEST_F(FieldTest, DecorationsIgnoreClicksAndFocus)
{
  TDStringView* separator = MakeField(kFieldSeparator, "/", 0, 0, true);
  ClickAt(separator, BPoint(4, 5));
  EXPECT_TRUE(fParent->fLog.Codes().empty());
  WindowLock lock(fWindow);
  EXPECT_FALSE(separator->fHasFocus);
  separator->FormatValue(3);
  EXPECT_STREQ(separator->Text(), "/");
}

// The list opens only on a field that already has the focus; before that, the secondary button
// acts like a first primary click.
TEST_F(FieldTest, SecondaryClickOnUnfocusedFieldOnlyFocuses)
{
  TDStringView* field = MakeField(kFieldDay, "12", 1, 31, false);
  ClickAt(field, BPoint(11, 20), B_SECONDARY_MOUSE_BUTTON);
  EXPECT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgFocusRequest});
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(Value(field), 12);
}

// One focused field and the list it must offer. The labels, and the marked one with them, start
// with a space.
struct PopupCase {
  const char* name;
  int32 fieldNo;
  const char* text;
  int32 min, max;
  std::vector<std::string> labels;  // top to bottom
  std::string marked;               // the current value's item: marked and disabled
};

// Builds the labels downwards with both ends included, as the list shows them. Numbers(55, 0, 5)
// gives " 55", " 50" and so on to " 0"; a start below the end gives an empty list.
std::vector<std::string> Numbers(int32 from, int32 to, int32 step = 1)
{
  std::vector<std::string> labels;
  for (int32 n = from; n >= to; n -= step) labels.push_back(" " + std::to_string(n));
  return labels;
}

// Adds a cleanup to the field fixture, since an open popup is a window of its own that the
// fixture's window does not close.
class FieldPopups : public FieldTest, public ::testing::WithParamInterface<PopupCase> {
 protected:
  void TearDown() override
  {
    // A list left open would take the next test's keys.
    if (BWindow* popup = BPrivate::testing::FindWindow("TDSV_popupmenu"))
      BPrivate::testing::TypeKey(popup, B_ESCAPE);
    // The Escape has to be worked off before the base class quits the window that holds the
    // popup's field.
    BPrivate::testing::WaitAllIdle();
    FieldTest::TearDown();
  }
};

TEST_P(FieldPopups, SecondaryClickOnFocusedFieldListsTheValues)
{
  const PopupCase& c = GetParam();
  TDStringView* field = MakeField(c.fieldNo, c.text, c.min, c.max, true);
  int32 before = Value(field);
  ClickAt(field, BPoint(11, 20), B_SECONDARY_MOUSE_BUTTON);
  BWindow* popup = ShownPopup("TDSV_popupmenu");
  ASSERT_NE(popup, nullptr);
  std::vector<MenuItemState> items = PopupItems(popup);
  std::vector<std::string> labels;
  for (const MenuItemState& item : items) {
    labels.push_back(item.label);
    // The two checks together mean that the current value is the one item that is marked and
    // cannot be chosen again; the other items are unmarked and enabled.
    EXPECT_EQ(item.marked, item.label == c.marked) << item.label;
    EXPECT_EQ(item.enabled, item.label != c.marked) << item.label;
  }
  EXPECT_EQ(labels, c.labels);
  EXPECT_TRUE(SaveWindowPng(popup, std::string("controls/popup-") + c.name + ".png"));
  EXPECT_EQ(Value(field), before);  // opening the list changes nothing
  EXPECT_TRUE(fParent->fLog.Codes().empty());
}

// The year lists four values on each side of the current one, so 2037 gives 2041 to 2033 although
// the maximum is 2037. The day follows its maximum of 30, the minutes go in fives from 55 to 0,
// and the hour lists 0 even when its range starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldPopups,
    ::testing::Values(PopupCase{"YearAtTheTop", kFieldYear, "2037", 1900, 2037, Numbers(2041, 2033), " 2037"},
                      PopupCase{"HourInAmPmModeListsZero", kFieldHour, "05", 1, 12, Numbers(12, 0), " 5"},
                      PopupCase{"DayUpToTheMonthLength", kFieldDay, "12", 1, 30, Numbers(30, 1), " 12"},
                      PopupCase{"MinuteInFives", kFieldMinute, "30", 0, 59, Numbers(55, 0, 5), " 30"},
                      PopupCase{"MonthLabels",
                                kFieldMonth,
                                "03",
                                1,
                                12,
                                {" Dec.", " Nov.", " Oct.", " Sep.", " Aug.", " Jul.", " Jun.", " May.",
                                 " Apr.", " Mar.", " Feb.", " Jan."},
                                " Mar."}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

// Down selects the top item of the fresh list and Enter picks it. For the day that is 30, which is
// in range. For the year it is 2041, which is above 2037, so the value stays but is still
// reported.
TEST_F(FieldTest, ChoosingFromTheListSetsOrRefuses)
{
  struct {
    int32 fieldNo;
    const char* text;
    int32 min, max;
    int32 value;  // after choosing the top item
    uint32 report;
  } cases[] = {
      {kFieldDay, "12", 1, 30, 30, kMsgNewDay},
      {kFieldYear, "2037", 1900, 2037, 2037, kMsgYearOrMonth},  // 2041 is refused
  };
  for (const auto& c : cases) {
    TDStringView* field = MakeField(c.fieldNo, c.text, c.min, c.max, true);
    ClickAt(field, BPoint(11, 20), B_SECONDARY_MOUSE_BUTTON);
    BWindow* popup = ShownPopup("TDSV_popupmenu");
    ASSERT_NE(popup, nullptr) << c.text;
    BPrivate::testing::TypeKey(popup, B_DOWN_ARROW);
    BPrivate::testing::TypeKey(popup, B_ENTER);
    // The choice comes back to the field as a message, so its report may arrive later than the
    // key. MakeField() cleared the log, so the count starts at zero in each round.
    ASSERT_TRUE(WaitFor([&] { return fParent->fLog.Count(c.report) == 1; })) << c.text;
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(Value(field), c.value) << c.text;
    WindowLock lock(fWindow);
    // RemoveChild() hands the field back to the test, which then has to delete it; the next round
    // makes a new one at the same place.
    fParent->RemoveChild(field);
    delete field;
  }
}

// Calls AddPopup() directly to reach both refusals: the day field has no focus, and the AM/PM
// field has it but is of a type without a list. The printed text tells which reason applied.
TEST_F(FieldTest, PopupRefusals)
{
  TDStringView* unfocused = MakeField(kFieldDay, "12", 1, 31, false);
  TDStringView* amPm = MakeField(kFieldAmPm, "1", 1, 2, true);
  ::testing::internal::CaptureStdout();
  {
    WindowLock lock(fWindow);
    unfocused->AddPopup(BPoint(5, 5));
    amPm->AddPopup(BPoint(5, 5));
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" ...please select first\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" ...wrong type\n"), std::string::npos) << out;
  EXPECT_FALSE(MenuOpen());
}

// Builds the message of a popup choice, so that a test can deliver a value without opening a list.
BMessage Choice(int32 fieldNo, int32 oldValue, int32 newValue)
{
  BMessage choice(kMsgPopupChoice);
  choice.AddInt32("from_type", fieldNo);
  choice.AddInt32("old_value", oldValue);
  choice.AddInt32("new_value", newValue);
  return choice;
}

TEST_F(FieldTest, ChoiceOutsideTheRangeIsRefused)
{
  TDStringView* year = MakeField(kFieldYear, "2037", 1900, 2037, true);
  BMessage tooLate = Choice(kFieldYear, 2037, 2041);  // listed by the year's popup for 2037
  Deliver(year, &tooLate);
  EXPECT_EQ(Value(year), 2037);
  // A refused choice is still answered with one report, which carries the old year on to the
  // parent.
  EXPECT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgYearOrMonth});
  BMessage fine = Choice(kFieldYear, 2037, 2033);
  Deliver(year, &fine);
  EXPECT_EQ(Value(year), 2033);
  EXPECT_EQ(Text(year), "2033");

  // In AM/PM mode the hour list still offers 0; choosing it keeps the hour.
  TDStringView* hour = MakeField(kFieldHour, "05", 1, 12, true);
  BMessage zero = Choice(kFieldHour, 5, 0);
  Deliver(hour, &zero);
  EXPECT_EQ(Value(hour), 5);
  // A choice without "new_value" must not change the hour, neither to 0 nor to anything else.
  BMessage noValue(kMsgPopupChoice);
  Deliver(hour, &noValue);
  EXPECT_EQ(Value(hour), 5);
  BMessage twelve = Choice(kFieldHour, 5, 12);
  Deliver(hour, &twelve);
  EXPECT_EQ(Value(hour), 12);
  EXPECT_EQ(fParent->fLog.Last(kMsgNewHour).GetInt32("_h", -1), 12);
}

// A negative delta steps up and a positive one down, by 5 for the minute and by 1 for the hour. A
// step past an end lands on the other end: 0 down gives 59, not 55, and the next step gives 54. A
// delta of 0.05 is too small to step.
TEST_F(FieldTest, WheelStepsWrapAndMinuteGoesByFive)
{
  TDStringView* minute = MakeField(kFieldMinute, "57", 0, 59, true);
  WheelAt(minute, BPoint(11, 20), -1);
  EXPECT_EQ(Value(minute), 0);  // 57 + 5 jumps to the bottom, not to 2
  EXPECT_EQ(fParent->fLog.Last(kMsgNewMinute).GetInt32("_ min", -1), 0);
  WheelAt(minute, BPoint(11, 20), 1);
  EXPECT_EQ(Value(minute), 59);
  WheelAt(minute, BPoint(11, 20), 1);
  EXPECT_EQ(Value(minute), 54);
  WheelAt(minute, BPoint(11, 20), 0.05f);
  EXPECT_EQ(Value(minute), 54);

  TDStringView* hour = MakeField(kFieldHour, "05", 0, 23, true);
  WheelAt(hour, BPoint(11, 20), -1);
  EXPECT_EQ(Value(hour), 6);
}

TEST_F(FieldTest, WheelOverUnfocusedFieldOnlyAsksForFocus)
{
  TDStringView* hour = MakeField(kFieldHour, "05", 0, 23, false);
  WheelAt(hour, BPoint(11, 20), -1);
  EXPECT_EQ(Value(hour), 5);
  ASSERT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgFocusRequest});
  EXPECT_EQ(fParent->fLog.Last(kMsgFocusRequest).GetInt32("_lfdnr", 0), kFieldHour);
}

// A value above the new maximum is cut and reported: 15 in 1 to 12 becomes 12. A value below the
// minimum stays without a report, as the hour 0 does. Swapped bounds are put in order, and
// SetValue() cuts 40 to 12 in the same way.
TEST_F(FieldTest, RangeClampsFromAboveOnly)
{
  TDStringView* hour = MakeField(kFieldHour, "15", 0, 23, true);
  {
    WindowLock lock(fWindow);
    hour->SetRange(1, 12);
  }
  EXPECT_EQ(Value(hour), 12);
  EXPECT_EQ(fParent->fLog.Last(kMsgNewHour).GetInt32("_h", -1), 12);

  TDStringView* midnight = MakeField(kFieldHour, "00", 0, 23, true);
  WindowLock lock(fWindow);
  midnight->SetRange(12, 1);  // swapped
  EXPECT_EQ(midnight->fMin, 1);
  EXPECT_EQ(midnight->fMax, 12);
  EXPECT_EQ(midnight->fValue, 0);
  EXPECT_TRUE(fParent->fLog.Codes().empty());
  midnight->SetValue(40);
  EXPECT_EQ(midnight->fValue, 12);
}

TEST_F(FieldTest, CreationTextStaysUntilTheFirstFormat)
{
  TDStringView* day = MakeField(kFieldDay, "7", 1, 31, false);
  WindowLock lock(fWindow);
  EXPECT_STREQ(day->Text(), "7");
  EXPECT_EQ(day->fValue, 7);
  day->FormatValue(day->fValue);
  EXPECT_STREQ(day->Text(), "07");
  // This field is never attached, so the window does not own it and the test deletes it. A text
  // without a number gives the value 0.
  TDStringView* blank = new TDStringView(BRect(0, 0, 5, 42), "randr", " ", kFieldLeftEnd);
  EXPECT_EQ(blank->fValue, 0);
  EXPECT_EQ(blank->fMax, 0);
  delete blank;
}

TEST_F(FieldTest, NarrowAmPmFieldShowsTwoCharactersOfAnyLabel)
{
  TestHome home;
  // The literal is split after \xb1 because a hex escape takes all hex digits that follow, and the
  // "a" of "achm." would become part of it.
  std::string path = home.WriteFile("Calvoria.xxXX",
                                    "\"AM\" \"vorm.\"\n\"PM\" \"\xc3\xb1"
                                    "achm.\"\n");
  KZLabel* dictionary = KZLabel::getKZLabel(eLabel[0]);
  dictionary->LoadLangFile(path.c_str());
  TDStringView* narrow = MakeField(kFieldAmPm, "1", 1, 2, false);
  TDStringView* wide = nullptr;
  {
    WindowLock lock(fWindow);
    wide = new TDStringView(BRect(60, 10, 110, 52), "wide", "1", kFieldAmPm);
    fParent->AddChild(wide);
    narrow->FormatValue(1);
    wide->FormatValue(1);
    EXPECT_STREQ(narrow->Text(), "vo");
    EXPECT_STREQ(wide->Text(), "vorm.");
    narrow->FormatValue(2);
    wide->FormatValue(2);
    // The first letter takes two bytes in UTF-8. A cut after two bytes would show that letter
    // alone, so the expected text has three bytes.
    EXPECT_STREQ(narrow->Text(),
                 "\xc3\xb1"
                 "a");  // whole characters, not bytes
    EXPECT_STREQ(wide->Text(),
                 "\xc3\xb1"
                 "achm.");
  }
  // Puts the eLabel texts back in place of the loaded ones. The checks above are EXPECTs, so this
  // line is reached even when one of them fails.
  dictionary->MirrorList(eLabel);
}

// The offered 9 lies within 1 to 31, so it is the lack of focus alone that keeps the value at 7.
TEST_F(FieldTest, UnfocusedFieldAsksForFocusOnAnyMessage)
{
  TDStringView* day = MakeField(kFieldDay, "07", 1, 31, false);
  BMessage choice = Choice(kFieldDay, 7, 9);
  Deliver(day, &choice);
  EXPECT_EQ(Value(day), 7);
  EXPECT_EQ(fParent->fLog.Codes(), std::vector<uint32>{kMsgFocusRequest});
}

TEST_F(FieldTest, UnknownMessageIsTracedAndHandedUp)
{
  TDStringView* day = MakeField(kFieldDay, "07", 1, 31, true);
  BMessage other('ABCD');
  ::testing::internal::CaptureStdout();
  Deliver(day, &other);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("TStringView MR  'ABCD'\n"), std::string::npos) << out;
  EXPECT_EQ(fParent->fLog.Count('ABCD'), 1);
  // A tick, unlike the unknown message before it, must stop at the field and not reach the parent.
  BMessage tick(kMsgTick);
  Deliver(day, &tick);
  EXPECT_EQ(fParent->fLog.Count(kMsgTick), 0);
}

TEST_F(FieldTest, FocusedFieldDrawsHighlightAndArrows)
{
  TDStringView* focused = MakeField(kFieldMinute, "30", 0, 59, true);
  TDStringView* plain = MakeField(kFieldHour, "10", 0, 23, false);
  {
    WindowLock lock(fWindow);
    // MakeField() puts both fields at the same place; without the move one would cover the other
    // and the pixels would be wrong.
    plain->MoveTo(60, 10);
  }
  rgb_color yellow = {255, 255, 0, 255};
  rgb_color ink = {12, 12, 12, 255};
  EXPECT_EQ(ColorText(PixelAt(focused, BPoint(2, 15))), ColorText(yellow));
  EXPECT_NE(ColorText(PixelAt(plain, BPoint(2, 15))), ColorText(yellow));
  EXPECT_EQ(ColorText(PixelAt(plain, BPoint(11, 9))), ColorText(ink));    // the box line
  EXPECT_EQ(ColorText(PixelAt(focused, BPoint(2, 33))), ColorText(ink));  // beside the arrow
  // The up arrow's body and outline, and its transparent ground.
  rgb_color ground = PixelAt(plain, BPoint(5, 3));
  // The unfocused field has no arrow, so the same pixel there gives the bare ground. Equal colours
  // show that the arrow's bitmap is transparent at this point.
  EXPECT_EQ(ColorText(PixelAt(focused, BPoint(5, 3))), ColorText(ground));
  rgb_color body = PixelAt(focused, BPoint(5 + 5, 3 + 3));
  rgb_color outline = PixelAt(focused, BPoint(5 + 3, 3 + 3));
  EXPECT_GT(body.red, 200);
  // Body and outline are compared with each other, with a margin of 60, so the test does not
  // depend on exact shades.
  EXPECT_LT(outline.red, body.red - 60);
  EXPECT_EQ(body.red, body.blue);
  EXPECT_EQ(outline.red, outline.green);
  // The down arrow's body under the box.
  rgb_color downBody = PixelAt(focused, BPoint(5 + 4, 32 + 1));
  EXPECT_GT(downBody.red, 200);
}

}  // namespace
