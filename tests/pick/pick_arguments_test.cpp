// calvoria-pick's command line in zenity's spellings: what each option sets, and the one-line
// reason for what is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickArguments.h"

namespace {

TEST(PickArguments, TakesZenitysSpellings)
{
  PickArguments args;
  std::string error;
  // Values are accepted both joined with an equals sign and as the next argument: "--month", "12"
  // must give the same kind of result as "--day=24". "--width=300" and "--modal" have to parse
  // without an error, though no field is checked for them.
  ASSERT_TRUE(
      ParsePickArguments({"--calendar", "--title=Backup", "--day=24", "--month", "12", "--year=2030",
                          "--date-format=%d.%m.%Y", "--time", "--timeout=30", "--width=300", "--modal"},
                         &args, &error))
      << error;
  EXPECT_EQ(args.name, "Backup");
  EXPECT_EQ(args.day, 24);
  EXPECT_EQ(args.month, 12);
  EXPECT_TRUE(args.hasYear);
  EXPECT_EQ(args.year, 2030);
  EXPECT_EQ(args.dateFormat, "%d.%m.%Y");
  EXPECT_TRUE(args.time);
  EXPECT_FALSE(args.timeOnly);
  EXPECT_FALSE(args.iso);
  EXPECT_EQ(args.timeout, 30u);

  // Parsing into the same args again has to start from defaults: the year set by the first call
  // must be gone, so hasYear is false below.
  ASSERT_TRUE(
      ParsePickArguments({"--title=A", "--text", "B", "--name=C", "--time-only", "--iso"}, &args, &error));
  EXPECT_EQ(args.name, "C");  // the last of them
  EXPECT_TRUE(args.timeOnly);
  EXPECT_TRUE(args.iso);
  EXPECT_FALSE(args.hasYear);

  ASSERT_TRUE(ParsePickArguments({"--help"}, &args, &error));
  EXPECT_TRUE(args.help);
}

struct Refused {
  std::vector<std::string> args;
  const char* reason;  // a part of the one line
};

class PickRefusal : public testing::TestWithParam<Refused> {};

TEST_P(PickRefusal, SaysWhy)
{
  PickArguments args;
  std::string error;
  EXPECT_FALSE(ParsePickArguments(GetParam().args, &args, &error));
  // A failure prints the whole error text, since the comparison alone would only show a position.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Ranges are tried just outside their ends: 0 and 32 for the day, 13 for the month. "-1" is read
// as a number and then fails the range, while 99999999999, too big for 32 bits, is turned down as
// not being a whole number.
INSTANTIATE_TEST_SUITE_P(
    Lines, PickRefusal,
    testing::Values(Refused{{"--bogus"}, "unknown option --bogus"}, Refused{{"today"}, "unexpected argument"},
                    Refused{{"-t"}, "unexpected argument"}, Refused{{"--day=32"}, "--day must be 1 to 31"},
                    Refused{{"--day=0"}, "--day must be 1 to 31"},
                    Refused{{"--month=13"}, "--month must be 1 to 12"},
                    Refused{{"--year=0"}, "--year must be 1 to 9999"}, Refused{{"--day=x"}, "whole number"},
                    Refused{{"--day="}, "whole number"}, Refused{{"--timeout=-1"}, "--timeout must be 0"},
                    Refused{{"--timeout=99999999999"}, "whole number"},
                    Refused{{"--day"}, "--day needs a value"},
                    Refused{{"--time=yes"}, "--time takes no value"}));

}  // namespace
