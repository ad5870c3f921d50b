// The typed date request's options and ISO 8601 texts: what is taken, what is refused (naming
// the key), how presets beyond a 32-bit time are brought back, and the answer's ISO text.

#include <gtest/gtest.h>

#include <string>

#include "DatePickOptions.h"
#include "IsoDateTime.h"
#include "TimeZoneGuard.h"

namespace {

using bus::BusValue;

// Builds a value of one basic type, with the type letter as its whole signature. Numbers and
// booleans go into integer and strings into text; the member that is not used keeps its default.
BusValue Of(char type, int64 integer = 0, const std::string& text = "")
{
  BusValue value;
  value.type = type;
  value.signature = std::string(1, type);
  value.integer = integer;
  value.text = text;
  return value;
}

// 2026-12-25 10:00 in Berlin (UTC+1).
constexpr int64 kNow = 1798189200;

// seconds counts only when valid is true; refused texts carry a 0 that is not compared.
struct IsoCase {
  const char* text;
  bool valid;
  int64 seconds;
};

class IsoParse : public testing::TestWithParam<IsoCase> {};

TEST_P(IsoParse, ReadsWhatExistsAndNothingElse)
{
  // Texts without an offset are read as local time, so the expected seconds hold for this zone
  // only.
  TimeZoneGuard zone("Europe/Berlin");
  const IsoCase& c = GetParam();
  int64 seconds = -1;
  // kNow supplies what the text leaves out: the time of day for a bare date, the date for a bare
  // time.
  EXPECT_EQ(ParseIsoDateTime(c.text, kNow, &seconds), c.valid) << c.text;
  if (c.valid) {
    EXPECT_EQ(seconds, c.seconds) << c.text;
  }
}

// Traced from kNow, which is 09:00 UTC: 14:30+05:30 is 09:00 UTC and gives kNow itself. 14:30-0100
// is 15:30 UTC, 6.5 hours or 23400 seconds later. The bare date 2026-12-24 is one day or 86400
// seconds earlier, and 08:15 is 1 hour 45 minutes or 6300 seconds earlier.
INSTANTIATE_TEST_SUITE_P(Texts, IsoParse,
                         testing::Values(IsoCase{"2026-12-25T14:30", true, 1798205400},     // local, UTC+1
                                         IsoCase{"2026-12-25 14:30:15", true, 1798205415},  //
                                         IsoCase{"2026-07-01T12:00", true, 1782900000},  // summer time, UTC+2
                                         IsoCase{"2026-12-25T14:30Z", true, 1798209000},  //
                                         IsoCase{"2026-12-25T14:30+05:30", true, 1798189200},
                                         IsoCase{"2026-12-25T14:30-0100", true, 1798212600},
                                         IsoCase{"2026-12-24", true, 1798102800},         // now's time of day
                                         IsoCase{"08:15", true, 1798182900},              // today
                                         IsoCase{"2024-02-29T00:00", true, 1709161200},   // leap day
                                         IsoCase{"2038-06-01T10:00Z", true, 2158999200},  // beyond 32 bits
                                         IsoCase{"2025-02-29", false, 0}, IsoCase{"2026-04-31", false, 0},
                                         IsoCase{"2026-13-01", false, 0}, IsoCase{"2026-00-10", false, 0},
                                         IsoCase{"2026-12-25T24:00", false, 0},
                                         IsoCase{"2026-12-25T12:60", false, 0},
                                         IsoCase{"2026-12-25T12:00+25:00", false, 0},
                                         IsoCase{"2026-12-25T12:00 trailing", false, 0},
                                         IsoCase{"26-12-25", false, 0}, IsoCase{"2026/12/25", false, 0},
                                         IsoCase{"", false, 0}, IsoCase{"tomorrow", false, 0},
                                         IsoCase{"8:15", false, 0}, IsoCase{"2026-12-25T", false, 0}));

TEST(IsoFormat, LocalTimeWithItsOffsetOrJustTheTime)
{
  TimeZoneGuard zone("Europe/Berlin");
  EXPECT_EQ(FormatIsoDateTime(1798205400, false), "2026-12-25T14:30:00+01:00");
  EXPECT_EQ(FormatIsoDateTime(1782900000, false), "2026-07-01T12:00:00+02:00");
  EXPECT_EQ(FormatIsoDateTime(1798205400, true), "14:30");
  // The newest guard sets the zone in effect. The guards are destroyed in reverse order at the end
  // of the test.
  TimeZoneGuard india("Asia/Kolkata");
  EXPECT_EQ(FormatIsoDateTime(1798189200, false), "2026-12-25T14:30:00+05:30");
  TimeZoneGuard west("America/St_Johns");
  // The same moment as in the line for India, 09:00 UTC. An offset west of Greenwich with half an
  // hour checks the sign and the minutes together.
  EXPECT_EQ(FormatIsoDateTime(1798189200, false), "2026-12-25T05:30:00-03:30");
}

struct RefusalCase {
  const char* key;
  BusValue value;
};

class OptionRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(OptionRefusal, NamesTheKey)
{
  const RefusalCase& c = GetParam();
  DatePickOptions options;
  std::string error;
  // Each case passes a single option, so the refusal can only be due to that one.
  EXPECT_FALSE(ReadDatePickOptions({{c.key, c.value}}, kNow, &options, &error));
  // The key is searched for with its quotes, so a message that merely contains the same word does
  // not pass.
  EXPECT_NE(error.find(std::string("\"") + c.key + "\""), std::string::npos) << error;
}

// The letters are D-Bus type codes. Types are not converted: a preset is refused as i or t
// although x is taken, and a timeout as i or x although u is taken. A right type does not save a
// wrong value, such as 30 February or a name of 201 characters. Keys are case-sensitive, so
// "Preset" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionRefusal,
    testing::Values(RefusalCase{"bogus", Of('s', 0, "x")}, RefusalCase{"preset", Of('b', 1)},
                    RefusalCase{"preset", Of('i', 5)}, RefusalCase{"preset", Of('t', 5)},
                    RefusalCase{"preset", Of('s', 0, "2026-02-30")},
                    RefusalCase{"time-only", Of('s', 0, "yes")}, RefusalCase{"time-only", Of('i', 1)},
                    RefusalCase{"name", Of('x', 42)}, RefusalCase{"name", Of('s', 0, std::string(201, 'n'))},
                    RefusalCase{"timeout", Of('i', 5)}, RefusalCase{"timeout", Of('x', 5)},
                    RefusalCase{"Preset", Of('x', 5)}));

TEST(Options, DefaultsAndTakenValues)
{
  DatePickOptions options;
  std::string error;
  // Without any options the call succeeds and fills in the defaults: the given now as preset, and
  // 0 as timeout.
  ASSERT_TRUE(ReadDatePickOptions({}, kNow, &options, &error)) << error;
  EXPECT_EQ(options.preset, kNow);
  EXPECT_FALSE(options.timeOnly);
  EXPECT_EQ(options.name, "Script");
  EXPECT_EQ(options.timeout, 0u);

  // The same options object is used again, so each default checked above has to be replaced by the
  // value given here.
  ASSERT_TRUE(ReadDatePickOptions({{"preset", Of('x', 1000)},
                                   {"time-only", Of('b', 1)},
                                   {"name", Of('s', 0, "Backup")},
                                   {"timeout", Of('u', 30)}},
                                  kNow, &options, &error))
      << error;
  EXPECT_EQ(options.preset, 1000);
  EXPECT_TRUE(options.timeOnly);
  EXPECT_EQ(options.name, "Backup");
  EXPECT_EQ(options.timeout, 30u);
}

struct ClampCase {
  int64 seconds;
  const char* local;  // what the clamped value reads in local time
};

class PresetClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(PresetClamp, KeepsTheDayInTheLastYearA32BitTimeHolds)
{
  TimeZoneGuard zone("Europe/Berlin");
  // The result still has to fit 32 bits, which is checked before it is turned into a date.
  int64 clamped = ClampPreset(GetParam().seconds);
  EXPECT_GE(clamped, INT32_MIN);
  EXPECT_LE(clamped, INT32_MAX);
  time_t value = static_cast<time_t>(clamped);
  struct tm local = {};
  // The comparison is made in local time, since day and time of day are what must survive when the
  // year changes.
  localtime_r(&value, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  EXPECT_STREQ(text, GetParam().local);
}

// 2037 is the last year that fits 32 bits completely, and 1902 the first. 2158999200 is 12:00 on 1
// June 2038 in Berlin and becomes the same day and time in 2037. 4102444800 is 00:00 UTC on 1
// January 2100, so it reads 01:00. The last case lies exactly on the lower limit and stays in
// 1901, because it is still in range.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetClamp,
    testing::Values(ClampCase{1798205400, "2026-12-25 14:30"},             // in range: as it is
                    ClampCase{2158999200, "2037-06-01 12:00"},             // 2038-06-01 10:00Z
                    ClampCase{4102444800, "2037-01-01 01:00"},             // 2100-01-01
                    ClampCase{INT64_C(253402297140), "2037-12-31 23:59"},  // 9999-12-31 23:59
                    ClampCase{-5000000000, "1902-07-23 16:00"},  // 1811-07-23 16:00 (local mean time then)
                    ClampCase{INT32_MIN, "1901-12-13 21:45"}));  // the first 32-bit second

}  // namespace
