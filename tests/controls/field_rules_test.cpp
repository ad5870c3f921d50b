/*
 * Checks the rules behind the date and time fields as plain function calls, with no window and no
 * state kept between tests. They cover what a key does, how a value wraps at its range, how clicks
 * and wheel turns become steps, what a popup offers, how field numbers are grouped, and the
 * conversion between 12 and 24 hours. Fields are numbered 1 year, 2 month, 3 day, 4 hour, 5 minute
 * and 6 AM/PM. The larger tables are parameterised, so each row runs and fails as a test of its
 * own.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlMessages.h"
#include "FieldRules.h"
#include "TwelveHour.h"

namespace {

struct KeyCase {
  const char* name;
  uint8 byte;
  int32 fieldNo;
  KeyCommand command;
  // Its meaning depends on the command: the target field for a focus move, 1 or 0 for quitting,
  // and the signed step for a step.
  int32 argument;
  int32 direction;  // of a focus move: 1 forwards, -1 backwards, 0 a named field or no move
};

class FieldKeyTable : public ::testing::TestWithParam<KeyCase> {};

// Focus moves run round the six fields: Tab from 6 gives 7, which becomes 1, and Left from 1 gives
// 0, which becomes 6. Home names field 4 directly and so has direction 0.
TEST_P(FieldKeyTable, KeyGivesCommand)
{
  const KeyCase& c = GetParam();
  KeyAction action = KeyActionFor(c.byte, c.fieldNo);
  EXPECT_EQ(action.command, c.command);
  EXPECT_EQ(action.argument, c.argument);
  // Direction is compared for focus moves only; the 0 in the other rows is a filler.
  if (c.command == KeyCommand::kFocus) {
    EXPECT_EQ(action.direction, c.direction);
  }
}

// A key with no rule of its own gives a step of 0 rather than no command, so the value is reported
// again unchanged.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKeyTable,
    ::testing::Values(KeyCase{"HomeFromMonthAsksForTheHour", 1, 2, KeyCommand::kFocus, 4, 0},
                      KeyCase{"HomeFromAmPmAsksForTheHour", 1, 6, KeyCommand::kFocus, 4, 0},
                      KeyCase{"TabFromDay", 9, 3, KeyCommand::kFocus, 4, 1},
                      KeyCase{"TabFromAmPmTurnsSevenIntoOne", 9, 6, KeyCommand::kFocus, 1, 1},
                      KeyCase{"RightFromAmPmTurnsSevenIntoOne", 29, 6, KeyCommand::kFocus, 1, 1},
                      KeyCase{"RightFromYear", 29, 1, KeyCommand::kFocus, 2, 1},
                      KeyCase{"LeftFromYearTurnsZeroIntoSix", 28, 1, KeyCommand::kFocus, 6, -1},
                      KeyCase{"LeftFromMinute", 28, 5, KeyCommand::kFocus, 4, -1},
                      KeyCase{"EnterQuitsWithOne", 10, 3, KeyCommand::kQuit, 1, 0},
                      KeyCase{"EscapeQuitsWithZero", 27, 3, KeyCommand::kQuit, 0, 0},
                      KeyCase{"PageUpIsTheMenu", 11, 1, KeyCommand::kMenu, 1, 0},
                      KeyCase{"PageDownIsTheMenu", 12, 1, KeyCommand::kMenu, 1, 0},
                      KeyCase{"UpArrowSteps", 30, 5, KeyCommand::kStep, 1, 0},
                      KeyCase{"PlusSteps", '+', 5, KeyCommand::kStep, 1, 0},
                      KeyCase{"DownArrowStepsBack", 31, 5, KeyCommand::kStep, -1, 0},
                      KeyCase{"MinusStepsBack", '-', 5, KeyCommand::kStep, -1, 0},
                      // keys without a row only re-report
                      KeyCase{"LetterOnlyReReports", 'a', 2, KeyCommand::kStep, 0, 0},
                      KeyCase{"DigitOnlyReReports", '7', 3, KeyCommand::kStep, 0, 0},
                      KeyCase{"BackspaceOnlyReReports", 8, 3, KeyCommand::kStep, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct WrapCase {
  int32 value, min, max, expected;
};

class WrapRule : public ::testing::TestWithParam<WrapCase> {};

// A value past one end becomes the other end, however far it overshot, and a value inside the
// range is returned as it is. Minute 57 plus a wheel step of 5 is 62 and gives 0, where a modulo
// would give 2.
TEST_P(WrapRule, JumpsToTheOtherEnd)
{
  const WrapCase& c = GetParam();
  EXPECT_EQ(WrapValue(c.value, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WrapRule,
    ::testing::Values(WrapCase{60, 0, 59, 0},   // minute 59 + 1
                      WrapCase{-1, 0, 59, 59},  // minute 0 - 1
                      WrapCase{62, 0, 59, 0},   // minute 57 + 5 jumps to 0, it is no modulo
                      WrapCase{-4, 0, 59, 59},  // minute 1 - 5
                      WrapCase{13, 1, 12, 1},   // month 12 + 1
                      WrapCase{0, 1, 12, 12}, WrapCase{30, 0, 59, 30},
                      WrapCase{1899, 1900, 2037, 2037}));  // a year below the range wraps to its top

// Both limits belong to the outer zones: up to 12 steps up, from 30 on steps down, and what lies
// between does nothing.
TEST(FieldClickRows, UpperLowerAndMiddle)
{
  EXPECT_EQ(ClickStep(0), 1);
  EXPECT_EQ(ClickStep(12), 1);
  EXPECT_EQ(ClickStep(12.5f), 0);
  EXPECT_EQ(ClickStep(20), 0);
  EXPECT_EQ(ClickStep(29.9f), 0);
  EXPECT_EQ(ClickStep(30), -1);
  EXPECT_EQ(ClickStep(41), -1);
}

// Turning by a negative amount steps up. Only the sign counts, not the size: 2 on the minute field
// gives -5, not -10. Minutes move by 5, the other fields tested here by 1.
TEST(FieldWheel, StepsAndDeadZone)
{
  EXPECT_EQ(WheelStep(-1, kFieldHour), 1);
  EXPECT_EQ(WheelStep(1, kFieldHour), -1);
  EXPECT_EQ(WheelStep(-1, kFieldMinute), 5);
  EXPECT_EQ(WheelStep(2, kFieldMinute), -5);
  // A turn of exactly 0.1f is still inside the dead zone. The limit has to be compared as a float,
  // since 0.1f is slightly larger than the double 0.1 and would otherwise step.
  EXPECT_EQ(WheelStep(-0.1f, kFieldMinute), 0);
  EXPECT_EQ(WheelStep(0.1f, kFieldDay), 0);
  EXPECT_EQ(WheelStep(0.0f, kFieldYear), 0);
  EXPECT_EQ(WheelStep(-0.11f, kFieldYear), 1);
}

TEST(FieldPopup, ListsPerField)
{
  // Years run four to either side of 2037, and the top of the range, also 2037, does not cut the
  // list.
  EXPECT_EQ(PopupValues(kFieldYear, 2037, 2037),
            (std::vector<int32>{2041, 2040, 2039, 2038, 2037, 2036, 2035, 2034, 2033}));
  std::vector<int32> months = PopupValues(kFieldMonth, 5, 12);
  // The size is asserted first because front and back of an empty vector are undefined.
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months.front(), 12);
  EXPECT_EQ(months.back(), 1);
  std::vector<int32> days = PopupValues(kFieldDay, 5, 29);
  ASSERT_EQ(days.size(), 29u);
  EXPECT_EQ(days.front(), 29);
  std::vector<int32> hours = PopupValues(kFieldHour, 5, 12);
  ASSERT_EQ(hours.size(), 13u);  // 12 down to 0, also with a range starting at 1
  EXPECT_EQ(hours.front(), 12);
  EXPECT_EQ(hours.back(), 0);
  // Minutes come in fives whatever the current value is, so the 7 does not appear.
  EXPECT_EQ(PopupValues(kFieldMinute, 7, 59),
            (std::vector<int32>{55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0}));
  EXPECT_TRUE(PopupValues(kFieldAmPm, 1, 2).empty());
  EXPECT_TRUE(PopupValues(kFieldSeparator, 0, 0).empty());
}

TEST(FieldNumbers, FocusTypesAndEditable)
{
  for (int32 n = 1; n <= 3; n++) EXPECT_EQ(FocusTypeOf(n), 1) << n;
  for (int32 n = 4; n <= 6; n++) EXPECT_EQ(FocusTypeOf(n), 2) << n;
  EXPECT_EQ(FocusTypeOf(0), 0);
  EXPECT_EQ(FocusTypeOf(51), 0);
  EXPECT_EQ(FocusTypeOf(99), 0);
  EXPECT_TRUE(IsEditableField(1));
  EXPECT_TRUE(IsEditableField(6));
  EXPECT_FALSE(IsEditableField(51));
  EXPECT_FALSE(IsEditableField(52));
  EXPECT_FALSE(IsEditableField(99));
  EXPECT_EQ(MonthLabel(1), 75);
  // Both ends fit 74 + month, so the twelve month labels need consecutive numbers.
  EXPECT_EQ(MonthLabel(12), 86);
  EXPECT_EQ(AmPmLabel(1), 88);
  EXPECT_EQ(AmPmLabel(2), 89);
}

struct HourCase {
  int32 hour24, hour12, amPm;
};

class TwelveHourTable : public ::testing::TestWithParam<HourCase> {};

// Each row is checked in both directions. Hour 15 becomes 3 PM and 3 + 12 leads back to 15, while
// midnight and noon both show 12 and differ only in amPm, 1 or 2.
TEST_P(TwelveHourTable, BothWays)
{
  const HourCase& c = GetParam();
  TwelveHour t = ToTwelveHour(c.hour24);
  EXPECT_EQ(t.hour, c.hour12) << c.hour24;
  EXPECT_EQ(t.amPm, c.amPm) << c.hour24;
  EXPECT_EQ(ToTwentyFourHour(c.hour12, c.amPm), c.hour24);
}

INSTANTIATE_TEST_SUITE_P(Hours, TwelveHourTable,
                         ::testing::Values(HourCase{0, 12, 1}, HourCase{1, 1, 1}, HourCase{11, 11, 1},
                                           HourCase{12, 12, 2}, HourCase{13, 1, 2}, HourCase{15, 3, 2},
                                           HourCase{23, 11, 2}));

TEST(TwelveHour, OutOfRangeStaysInsideTheDay)
{
  EXPECT_EQ(ToTwelveHour(24).hour, 12);
  EXPECT_EQ(ToTwelveHour(24).amPm, 1);
  // -1 counts as 23, which is 11 PM. A bare % would leave it negative in C++.
  EXPECT_EQ(ToTwelveHour(-1).hour, 11);
  EXPECT_EQ(ToTwelveHour(-1).amPm, 2);
  EXPECT_EQ(ToTwentyFourHour(0, 1), 0);  // an hour field still at 0
  EXPECT_EQ(ToTwentyFourHour(0, 2), 12);
  EXPECT_EQ(ToTwentyFourHour(3, 3), 15);  // any value above 1 is PM
}

}  // namespace
