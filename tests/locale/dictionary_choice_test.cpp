/*
 * Checks BestDictionary, which takes a folder's dictionary codes and the user's languages in order
 * of preference, and answers the position of the code that fits best, or -1 when none does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictionaryChoice.h"

namespace {

using Names = std::vector<std::string>;

struct BestCase {
  const char* name;
  Names languages;
  int best;
};

class BestTable : public ::testing::TestWithParam<BestCase> {};

// Codes in a folder's own (not sorted) order.
const Names kCodes = {"frFR", "enUS", "deDE", "nlBE", "enUK", "nlNL", "xxXX"};

TEST_P(BestTable, OwnCountryElseTheSameLanguage)
{
  EXPECT_EQ(BestDictionary(kCodes, GetParam().languages), GetParam().best);
}

// Positions count from 0 in kCodes. No English code has the country of en_CA, so the first in
// sorted order, enUK, gives 4, although enUS stands earlier in the folder. For nl_SR the main
// country's nlNL gives 5, ahead of nlBE, which sorts first.
INSTANTIATE_TEST_SUITE_P(
    Languages, BestTable,
    ::testing::Values(BestCase{"exact", {"de_DE.UTF-8", "de_DE", "de"}, 2},
                      BestCase{"other_country_same_language", {"de_AT.UTF-8", "de_AT", "de"}, 2},
                      BestCase{"modifier", {"de_DE@euro", "de_DE", "de@euro", "de"}, 2},
                      BestCase{"language_only", {"fr"}, 0},
                      BestCase{"great_britain_is_uk", {"en_GB.UTF-8"}, 4}, BestCase{"us", {"en_US"}, 1},
                      BestCase{"other_english_takes_the_first_code_in_order", {"en_CA"}, 4},
                      BestCase{"main_country_before_code_order", {"nl_SR"}, 5},
                      BestCase{"belgian_dutch", {"nl_BE"}, 3},
                      BestCase{"no_dictionary", {"ja_JP.UTF-8", "ja_JP", "ja"}, -1},
                      BestCase{"next_language_of_the_list", {"ja_JP", "ja", "de"}, 2},
                      BestCase{"first_language_wins", {"fr", "de_DE"}, 0}, BestCase{"nothing_asked", {}, -1},
                      BestCase{"case_of_the_locale_name", {"DE_de"}, 2}),
    [](const ::testing::TestParamInfo<BestCase>& info) { return std::string(info.param.name); });

TEST(BestDictionary, CodesThatAreNoLanguageAndCountryNeverFit)
{
  // A usable code is two small letters and two capitals: de is too short, deDEX too long, and DEde
  // has the cases reversed.
  EXPECT_EQ(BestDictionary({"de", "deDEX", "DE", "DEde", ""}, {"de_DE"}), -1);
  EXPECT_EQ(BestDictionary({"deDE"}, {"", "_DE", ".UTF-8"}), -1);
}

}  // namespace
