/*
 * Runs ValidUtf8 over a table of byte strings and compares the whole result. Well-formed text must
 * pass through unchanged, and each byte that is not part of a valid sequence becomes one
 * replacement character.
 */
#include <Utf8Text.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
  const char* name;
  std::string in;
  std::string out;
};

class ValidUtf8Table : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Table, KeepsValidTextAndReplacesEveryBadByte)
{
  const Utf8Case& c = GetParam();
  EXPECT_EQ(ValidUtf8(c.in.data(), c.in.size()), c.out);
}

// U+FFFD encoded in UTF-8.
const std::string kReplacement = "\xef\xbf\xbd";

// Replacement goes by byte, not by sequence: the surrogate ed a0 80 gives three marks and the
// cut-off e2 82 gives two. Plain text around a bad byte survives, as the Latin-1 row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ValidUtf8Table,
    ::testing::Values(Utf8Case{"Ascii", "Mon 3 May", "Mon 3 May"}, Utf8Case{"Empty", "", ""},
                      Utf8Case{"TwoThreeAndFourBytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x82",
                               "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x82"},
                      Utf8Case{"Latin1Letters", "F\xeate d\xfc caf\xe9",
                               "F" + kReplacement + "te d" + kReplacement + " caf" + kReplacement},
                      Utf8Case{"CutOffAtTheEnd", "ab\xe2\x82", "ab" + kReplacement + kReplacement},
                      Utf8Case{"Overlong", "\xc0\xaf", kReplacement + kReplacement},
                      Utf8Case{"Surrogate", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement},
                      Utf8Case{"AboveTheLastCodePoint", "\xf4\x90\x80\x80",
                               kReplacement + kReplacement + kReplacement + kReplacement},
                      Utf8Case{"LoneContinuation", "a\x80z", "a" + kReplacement + "z"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
