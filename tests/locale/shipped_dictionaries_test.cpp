/*
 * Holds the shipped dictionary files to three standards: the labels of the main window are
 * translated, the gettext catalogs agree with them, and the client's own texts are covered. The
 * expected pairs come from a small parser here and the actual labels from KZLabel after it loads
 * the same file, so a loading error shows up as a difference between the two. The tests run once
 * per language code, which is also the dictionary's file extension.
 */
#include <fstream>
#include <map>
#include <set>

#include "LocaleTestSupport.h"

namespace {

using Translations = std::map<std::string, std::string>;

// The pairs a dictionary means, read the plain way: first quoted text -> second quoted text.
Translations ReadPairs(const std::string& path)
{
  Translations pairs;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '"')
      continue;
    size_t q1 = line.find('"', 1);
    size_t q2 = line.find('"', q1 + 1);
    size_t q3 = line.find('"', q2 + 1);
    // A line with only two quotes leaves q2 at npos; q2 + 1 then wraps to 0 and q3 finds the
    // opening quote, so q3 alone would not reveal the missing second text.
    if (q1 == std::string::npos || q2 == std::string::npos || q3 == std::string::npos)
      continue;
    pairs[line.substr(1, q1 - 1)] = line.substr(q2 + 1, q3 - q2 - 1);
  }
  return pairs;
}

// msgctxt "MainWin" entries of a gettext catalog source.
Translations ReadCatalog(const std::string& path)
{
  Translations pairs;
  std::ifstream in(path);
  std::string context;
  std::string id;
  // Drops the last character as the closing quote, then turns a backslash pair into its second
  // character: \" becomes a plain quote, \n the letter n.
  auto unquote = [](const std::string& line, size_t from) {
    std::string text = line.substr(line.find('"', from) + 1);
    text.pop_back();
    std::string plain;
    for (size_t i = 0; i < text.size(); i++)
      plain += (text[i] == '\\' && i + 1 < text.size()) ? text[++i] : text[i];
    return plain;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("msgctxt ", 0) == 0)
      context = unquote(line, 7);
    else if (line.rfind("msgid ", 0) == 0)
      id = unquote(line, 5);
    else if (line.rfind("msgstr ", 0) == 0 && context == "MainWin")
      pairs[id] = unquote(line, 6);
  }
  return pairs;
}

// Every label number that the main window shows.
const std::set<int> kShown = {1,  2,  3,  4,  5,  6,  10, 12, 15, 16, 17, 18, 21, 30, 31, 32, 33,
                              35, 36, 37, 38, 39, 41, 42, 43, 71, 72, 73, 75, 76, 77, 78, 79, 80,
                              81, 82, 83, 84, 85, 86, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98};

class ShippedDictionary : public LocaleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedDictionary, TranslatesEveryShownLabelAndNothingElse)
{
  std::string path = SourcePath(std::string("data/Dictionaries/Calvoria.") + GetParam());
  Translations pairs = ReadPairs(path);
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  EXPECT_STREQ(dictionary->GetLastLanguage(), GetParam());

  int32 expectedReplacements = 0;
  for (int number = 0; number < kLabelCount; number++) {
    auto found = pairs.find(eLabel[number]);
    if (kShown.count(number) != 0) {
      EXPECT_NE(found, pairs.end()) << "label " << number << " \"" << eLabel[number] << "\"";
    }
    // A label outside kShown may have an entry or not; without one it must come back unchanged.
    std::string expected = found != pairs.end() ? found->second : eLabel[number];
    expectedReplacements += found != pairs.end() ? 1 : 0;
    // A line that also matched another label would show up here.
    EXPECT_EQ(dictionary->getLabel(eLabel, number), expected) << "label " << number;
  }
  EXPECT_EQ(dictionary->ReplacedCount(), expectedReplacements);
}

TEST_P(ShippedDictionary, CatalogSaysWhatTheDictionarySays)
{
  // The catalog is named by the language alone: "deDE" leads to po/de.po.
  std::string language = std::string(GetParam()).substr(0, 2);
  Translations dictionary = ReadPairs(SourcePath(std::string("data/Dictionaries/Calvoria.") + GetParam()));
  Translations catalog = ReadCatalog(SourcePath("po/" + language + ".po"));
  // Map equality also fails on a pair that only one side has.
  EXPECT_EQ(catalog, dictionary);
}

TEST_P(ShippedDictionary, TheClientDictionaryCoversTheClientsTexts)
{
  const char* const clientTexts[] = {"Ask Date", "Ask Time", "send Date", "send Time",
                                     "Language", "-default", nullptr};
  std::string path = SourcePath(std::string("data/Dictionaries/AskAlmer.") + GetParam());
  Translations pairs = ReadPairs(path);
  fDictionary = KZLabel::getKZLabel("AskAlmer");
  fDictionary->MirrorList(clientTexts);
  fDictionary->LoadLangFile(path.c_str());
  for (int number = 0; clientTexts[number] != nullptr; number++) {
    // Stops at a missing text, because pairs[...] in the next check would insert an empty
    // translation for it.
    ASSERT_EQ(pairs.count(clientTexts[number]), 1u) << clientTexts[number];
    EXPECT_EQ(fDictionary->getLabel(clientTexts, number), pairs[clientTexts[number]]);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedDictionary, ::testing::Values("deDE", "frFR"));

}  // namespace
