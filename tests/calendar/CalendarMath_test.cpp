/*
 * Checks the calendar arithmetic and the small text conversions against tables of known values,
 * and the civil-day calculation against the time library. Most tables are parameter lists, so each
 * row runs and fails as a test of its own. Results that go through local time depend on the
 * process's time zone, so those tests hold a TimeZoneGuard while they compare. The days str2CDay
 * returns belong to the caller, which is why they go straight into a unique_ptr.
 */
#include <CalendarMath.h>
#include <TimeZoneGuard.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <tuple>

namespace {

struct LeapCase {
  int year;
  // Compared as a number: isSchaltjahr has to give exactly 1 or 0, not just something non-zero.
  int leap;
};

class LeapYear : public testing::TestWithParam<LeapCase> {};

TEST_P(LeapYear, FollowsTheGregorianRule)
{
  EXPECT_EQ(isSchaltjahr(GetParam().year), GetParam().leap) << GetParam().year;
}

// 1900 and 2100 divide by 100 but not by 400 and are common years; 2000 and 2400 divide by 400.
// The same rule runs on through zero: 0 and -4 are leap years, -100 is not.
INSTANTIATE_TEST_SUITE_P(Years, LeapYear,
                         testing::Values(LeapCase{1900, 0}, LeapCase{2000, 1}, LeapCase{2012, 1},
                                         LeapCase{2010, 0}, LeapCase{2100, 0}, LeapCase{2400, 1},
                                         LeapCase{0, 1}, LeapCase{-4, 1}, LeapCase{-100, 0}, LeapCase{1, 0}));

struct MonthCase {
  // Counted from 0 for January. Values outside 0 to 11 carry into the neighbouring years.
  int index;
  int year;
  int days;
};

class DaysPerMonth : public testing::TestWithParam<MonthCase> {};

TEST_P(DaysPerMonth, NormalisesTheIndexIntoItsYear)
{
  const MonthCase& c = GetParam();
  EXPECT_EQ(TagePerMonat(c.index, c.year), c.days) << c.index << " " << c.year;
}

// Index 13 of 2011 is 12 + 1, February 2012, with 29 days; -23 of 2013 is two years back plus 1,
// February 2011, with 28. INT_MAX leaves 7 after whole years, August, and INT_MIN leaves 4, May.
// Both have 31 days in any year, but the carried year must not overflow on the way.
INSTANTIATE_TEST_SUITE_P(Months, DaysPerMonth,
                         testing::Values(MonthCase{1, 2012, 29}, MonthCase{1, 2100, 28},
                                         MonthCase{1, 2000, 29}, MonthCase{0, 2010, 31},
                                         MonthCase{3, 2010, 30}, MonthCase{5, 2010, 30},
                                         MonthCase{8, 2010, 30}, MonthCase{10, 2010, 30},
                                         MonthCase{11, 2010, 31}, MonthCase{6, 2010, 31},
                                         MonthCase{7, 2010, 31}, MonthCase{12, 2009, 31},  // January 2010
                                         MonthCase{-1, 2010, 31},                          // December 2009
                                         MonthCase{13, 2011, 29},                          // February 2012
                                         MonthCase{-11, 2013, 29},                         // February 2012
                                         MonthCase{-23, 2013, 28},                         // February 2011
                                         MonthCase{INT_MAX, INT_MAX, 31}, MonthCase{INT_MIN, INT_MIN, 31}));

// Year 0 stands for a day that returns yearly and is written as "ever". Shorter years are filled
// with blanks to four characters, so the month starts at the same position.
TEST(DateText, WritesDatedAndYearlyDays)
{
  kz_calday may{2010, 5, 3, 0};
  EXPECT_STREQ(CDay2str(&may), "2010/05/03");
  kz_calday xmas{0, 12, 24, 0};
  EXPECT_STREQ(CDay2str(&xmas), "ever/12/24");
  kz_calday early{12, 1, 2, 0};
  EXPECT_STREQ(CDay2str(&early), "  12/01/02");
}

TEST(DateText, StaysInsideItsBufferForAnyYear)
{
  for (int32 year : {INT32_MAX, INT32_MIN, -1, -2010, 999999999, 100000}) {
    kz_calday day{year, 255, 255, 0};
    std::string text = CDay2str(&day);
    std::string year4 = std::to_string(year);
    // A year of four or more characters is written whole, a shorter one is padded, so -1 gets two
    // blanks. The longest text is that of INT32_MIN: 11 characters plus the 8 of "/255/255", 19
    // without the ending zero.
    std::string expected = std::string(year4.size() < 4 ? 4 - year4.size() : 0, ' ') + year4 + "/255/255";
    EXPECT_EQ(text, expected);
  }
}

TEST(DateText, ReadsBackWhatItWrote)
{
  std::unique_ptr<kz_calday> dated(str2CDay("2010/05/03"));
  EXPECT_EQ(dated->year, 2010);
  EXPECT_EQ(dated->month, 5);
  EXPECT_EQ(dated->day, 3);
  EXPECT_EQ(dated->reserved, 0u);
  std::unique_ptr<kz_calday> yearly(str2CDay("ever/05/03"));
  EXPECT_EQ(yearly->year, 0);
  EXPECT_EQ(yearly->month, 5);
  EXPECT_EQ(yearly->day, 3);
  std::unique_ptr<kz_calday> padded(str2CDay("  12/01/02"));
  EXPECT_EQ(padded->year, 12);
}

// Only the length of ten characters marks a text as a date. The samples have 5, 0, 11 and 8, so
// even the readable "2010/5/3" gives today, and so does a null pointer.
TEST(DateText, AnyOtherLengthGivesToday)
{
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  for (const char* text : {"Datum", "", "2010/05/031", "2010/5/3"}) {
    std::unique_ptr<kz_calday> today(str2CDay(text));
    EXPECT_EQ(today->year, local.tm_year + 1900) << text;
    EXPECT_EQ(today->month, local.tm_mon + 1) << text;
    EXPECT_EQ(today->day, local.tm_mday) << text;
  }
  std::unique_ptr<kz_calday> none(str2CDay(nullptr));
  EXPECT_EQ(none->year, local.tm_year + 1900);
}

struct CodeCase {
  const char* text;
  uint32 code;
};

class FourCharacterCode : public testing::TestWithParam<CodeCase> {};

TEST_P(FourCharacterCode, PacksTheLastFourCharacters)
{
  EXPECT_EQ(static_cast<uint32>(txt2int(GetParam().text)), GetParam().code) << GetParam().text;
}

// The first character ends up in the highest byte, and shorter texts fill only the low ones: "DE"
// is 0x4445. A fifth character pushes the oldest out, so "xuser" equals "user". In "a\xff" the 'a'
// gives 0x6100 and the -1 is added to it, which makes 0x60ff.
INSTANTIATE_TEST_SUITE_P(Texts, FourCharacterCode,
                         testing::Values(CodeCase{"user", 0x75736572}, CodeCase{"wfre", 0x77667265},
                                         CodeCase{"xuser", 0x75736572}, CodeCase{"", 0},
                                         CodeCase{"DE", 0x4445}, CodeCase{"enUS", 0x656E5553},
                                         CodeCase{"A", 0x41},
                                         // signed bytes: 0xff counts as -1
                                         CodeCase{"\xff", 0xffffffff}, CodeCase{"a\xff", 0x60ff}));

TEST(FourCharacterCode, NullTextIsZero)
{
  EXPECT_EQ(txt2int(nullptr), 0);
}

// The reverse of txt2int. Zero bytes in front are skipped, so 0x4445 gives "DE", while a zero
// after the first character ends the text. Texts of up to four plain characters survive the way
// there and back.
TEST(CodeText, GivesTheCharactersBack)
{
  EXPECT_STREQ(long2asc(0x656E5553), "enUS");
  EXPECT_STREQ(long2asc(0x4445), "DE");
  EXPECT_STREQ(long2asc('user'), "user");
  EXPECT_STREQ(long2asc(0), "");
  EXPECT_STREQ(LongToAsc('deDE'), "deDE");
  // Ends at the first zero character.
  EXPECT_STREQ(long2asc(0x41004243), "A");
  for (const char* text : {"user", "enUS", "DE", "wfre", "x"})
    EXPECT_STREQ(long2asc(static_cast<uint32>(txt2int(text))), text);
  EXPECT_EQ(strlen(long2asc(0xffffffff)), 4u);
}

struct HexCase {
  const char* text;
  int value;
};

class HexPair : public testing::TestWithParam<HexCase> {};

// Both function names are run on every row, so they have to agree.
TEST_P(HexPair, ReadsTwoUpperCaseDigits)
{
  EXPECT_EQ(hex2int(GetParam().text), GetParam().value) << GetParam().text;
  EXPECT_EQ(HexToInt(GetParam().text), GetParam().value) << GetParam().text;
}

// One leading "$" is skipped, then two characters are read, and one that is not an upper-case hex
// digit counts as 0. So "4f" is 4 * 16 + 0 = 64, and "A" alone is 10 * 16 = 160. In "$$1" the
// second "$" is the high digit, leaving 1.
INSTANTIATE_TEST_SUITE_P(Texts, HexPair,
                         testing::Values(HexCase{"$4F", 79}, HexCase{"4F", 79}, HexCase{"4f", 64},
                                         HexCase{"G1", 1}, HexCase{"FF", 255}, HexCase{"$", 0},
                                         HexCase{"", 0}, HexCase{"A", 160}, HexCase{"$$1", 1},
                                         HexCase{"12345", 0x12}));

// Values out of range stop at the int32 limits. The optional second argument limits how many
// characters are read: 4 of "20100503" give 2010. Text without a leading number and null both give
// 0.
TEST(Decimal, ReadsLikeAtoiWithoutOverflow)
{
  EXPECT_EQ(ReadDecimal("  42x"), 42);
  EXPECT_EQ(ReadDecimal("-17"), -17);
  EXPECT_EQ(ReadDecimal("ever"), 0);
  EXPECT_EQ(ReadDecimal("99999999999999"), INT32_MAX);
  EXPECT_EQ(ReadDecimal("-99999999999999"), INT32_MIN);
  EXPECT_EQ(ReadDecimal("20100503", 4), 2010);
  EXPECT_EQ(ReadDecimal(nullptr), 0);
}

// Week days and numbers come from the local time library; the tests pin the zone.
struct WeekCase {
  int day, month, year;
  // 0 is Sunday, up to 6 for Saturday.
  int weekday;
  int week;
};

class Week : public testing::TestWithParam<WeekCase> {};

TEST_P(Week, ComesFromTheLocalCalendar)
{
  TimeZoneGuard zone("Europe/Berlin");
  const WeekCase& c = GetParam();
  EXPECT_EQ(WeekDay(c.day, c.month, c.year), c.weekday);
  EXPECT_EQ(WeekOfYear(c.day, c.month, c.year), c.week);
}

// Weeks start on Monday and belong to the year that holds their Thursday. So Friday 1 January 2010
// is still in week 53 of 2009, and Monday 31 December 2012 is already in week 1 of 2013.
INSTANTIATE_TEST_SUITE_P(Days, Week,
                         testing::Values(WeekCase{1, 1, 2010, 5, 53}, WeekCase{4, 1, 2010, 1, 1},
                                         WeekCase{3, 5, 2010, 1, 18}, WeekCase{31, 12, 2012, 1, 1},
                                         WeekCase{28, 3, 2010, 0, 12},  // clocks go forward
                                         WeekCase{29, 2, 2012, 3, 9}));

TEST(Week, DayBeyondTheMonthRollsOver)
{
  TimeZoneGuard zone("UTC");
  struct tm rolled = LocalDay(32, 1, 2010);
  // tm_mon counts from 0: 32 January becomes 1 February, month 1. 30 February 2012 becomes 1
  // March, month 2, because that February has 29 days.
  EXPECT_EQ(rolled.tm_mon, 1);
  EXPECT_EQ(rolled.tm_mday, 1);
  struct tm leap = LocalDay(30, 2, 2012);
  EXPECT_EQ(leap.tm_mon, 2);
  EXPECT_EQ(leap.tm_mday, 1);
  // Absurd values stay defined (the sanitizer builds catch overflow on the way).
  int weekday = WeekDay(INT_MAX, INT_MIN, INT_MAX);
  EXPECT_GE(weekday, 0);
  EXPECT_LE(weekday, 6);
}

// The month view's arithmetic against the time library: every day of two centuries, in zones
// whose clocks change at midnight, by half hours or not at all. Where the library's midnight
// falls on another day (one the zone skipped or had twice), the civil day stays the day asked.
class CivilDayZone : public testing::TestWithParam<const char*> {};

// Runs through 72684 days per zone. The civil day must always be the day asked for; weekday and
// day of the year are compared only where the library stays on that day too.
TEST_P(CivilDayZone, AgreesWithTheLocalCalendarOnEveryDay)
{
  TimeZoneGuard zone(GetParam());
  int differences = 0;
  for (int year = 1901; year <= 2099; year++) {
    for (int month = 1; month <= 12; month++) {
      // TagePerMonat wants the month from 0, LocalDay and CivilDay want it from 1.
      for (int day = 1; day <= TagePerMonat(month - 1, year); day++) {
        struct tm local = LocalDay(day, month, year);
        struct tm civil = CivilDay(day, month, year);
        bool ownDay = civil.tm_year + 1900 == year && civil.tm_mon + 1 == month && civil.tm_mday == day;
        bool libraryOnDay = local.tm_year + 1900 == year && local.tm_mon + 1 == month && local.tm_mday == day;
        bool same = !libraryOnDay || (local.tm_wday == civil.tm_wday && local.tm_yday == civil.tm_yday);
        // The counter moves only for a failing day, and only the first five are printed, so a
        // broken zone doesn't flood the log. The check after the loops still reports the full
        // number.
        if ((!ownDay || !same) && differences++ < 5)
          ADD_FAILURE() << day << "." << month << "." << year << ": local " << local.tm_mday << "."
                        << local.tm_mon + 1 << "." << local.tm_year + 1900 << " wday " << local.tm_wday
                        << ", civil " << civil.tm_mday << "." << civil.tm_mon + 1 << "."
                        << civil.tm_year + 1900 << " wday " << civil.tm_wday;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, CivilDayZone,
                         testing::Values("UTC", "Europe/Berlin", "America/Sao_Paulo", "Asia/Tehran",
                                         "Australia/Lord_Howe", "America/St_Johns", "Pacific/Auckland"));

TEST(CivilDay, RollsOverLikeTheTimeLibrary)
{
  TimeZoneGuard zone("UTC");
  struct Case {
    int day, month, year;
  };
  // Days and months below 1 or beyond the end, alone and together. Month -14 of 2000 is October
  // 1998, and its day -1 is 29 September 1998; day 400 of February 1999 is 6 March 2000.
  const Case cases[] = {{0, 1, 2010},    {32, 1, 2010},  {0, 3, 2012},  {1, 13, 2010}, {1, 0, 2010},
                        {-1, -14, 2000}, {400, 2, 1999}, {29, 2, 1900}, {1, 1, -1}};
  for (const Case& c : cases) {
    struct tm local = LocalDay(c.day, c.month, c.year);
    struct tm civil = CivilDay(c.day, c.month, c.year);
    EXPECT_EQ(std::make_tuple(civil.tm_year, civil.tm_mon, civil.tm_mday, civil.tm_wday, civil.tm_yday),
              std::make_tuple(local.tm_year, local.tm_mon, local.tm_mday, local.tm_wday, local.tm_yday))
        << c.day << "." << c.month << "." << c.year;
  }
  // The day Samoa's clocks skipped has no local midnight, yet it was a Friday.
  TimeZoneGuard samoa("Pacific/Apia");
  EXPECT_EQ(WeekDay(30, 12, 2011), 5);
  EXPECT_EQ(CivilDay(30, 12, 2011).tm_mday, 30);
}

// Year * 10000 + month * 100 + day. A yearly day has year 0, so only month and day remain: 1224.
TEST(DateKey, ReadsAsYearMonthDay)
{
  EXPECT_EQ(DateKey(2010, 5, 3), 20100503);
  EXPECT_EQ(DateKey(0, 12, 24), 1224);
}

}  // namespace
