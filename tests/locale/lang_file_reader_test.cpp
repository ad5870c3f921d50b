/*
 * Checks LangFileReader from its rules for a single line up to its effect on a whole list of
 * texts. Matches decides whether a line belongs to a text, Translation extracts the replacement,
 * NextLine cuts a memory buffer into lines, and ApplyTo combines them to replace list entries in
 * place. The helpers Lines and TextList let the tests state plain text as input and compare plain
 * strings as output.
 */
#include <List.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LangFileReader.h"

namespace {

struct MatchCase {
  const char* line;  // as the loader holds it: line break already removed
  const char* text;
  bool matches;
};

class MatchingRule : public ::testing::TestWithParam<MatchCase> {};

// Both conditions must hold: a quote at index length + 1, and the text somewhere in the line.
// "Cancel" has 6 letters, so index 7 must be a quote; in a line starting with "Cancelled" that
// index holds an l, and the match fails.
TEST_P(MatchingRule, DecidesByTheQuoteAfterTheTextAndTheTextInTheLine)
{
  const MatchCase& c = GetParam();
  EXPECT_EQ(LangFileReader::Matches(c.line, c.text), c.matches) << c.line << " / " << c.text;
}

// The empty text looks at index 1. A line of one quote ends before that and fails, while a line
// starting with two quotes matches, since the empty text is found in it.
INSTANTIATE_TEST_SUITE_P(
    Lines, MatchingRule,
    ::testing::Values(MatchCase{"\"Cancel\" \"Abbrechen\"", "Cancel", true},
                      MatchCase{"\"Cancel\" \"Abbrechen\"", "OK", false},
                      MatchCase{"\"Cancelled\" \"x\"", "Cancel", false},
                      MatchCase{"\"About\" \"Info\"", "About", true},
                      // The text may stand anywhere once the quote sits at its length + 1.
                      MatchCase{"\"xy\" \"OK\"", "OK", true}, MatchCase{"\"OK\" \"Gut\"", "OK", true},
                      MatchCase{"\"Ok\" \"Gut\"", "OK", false},
                      // A position past the end of the line is no match.
                      MatchCase{"\"OK", "OK", false}, MatchCase{"\"OK\"", "Cancel", false},
                      MatchCase{"\"", "Triple-Preview", false}, MatchCase{"\"", "", false},
                      MatchCase{"\"\" \"leer\"", "", true}));

struct TranslationCase {
  const char* line;
  bool found;
  const char* translation;
};

class TranslationRule : public ::testing::TestWithParam<TranslationCase> {};

// The translation runs from the third quote to the fourth, or to the end of the line if there is
// no fourth. What stands between the second and third quote is ignored, so "a"x"b"c gives b.
TEST_P(TranslationRule, TakesTheTextAfterTheThirdQuote)
{
  const TranslationCase& c = GetParam();
  // A marker value: when no third quote exists, the output string must be left as it was.
  std::string translation = "unchanged";
  EXPECT_EQ(LangFileReader::Translation(c.line, translation), c.found) << c.line;
  EXPECT_EQ(translation, c.found ? c.translation : "unchanged") << c.line;
}

// A third quote at the very end counts as found with an empty translation; with two quotes nothing
// is found. The difference decides whether a label is emptied or kept.
INSTANTIATE_TEST_SUITE_P(Lines, TranslationRule,
                         ::testing::Values(TranslationCase{"\"Cancel\" \"Abbrechen\"", true, "Abbrechen"},
                                           TranslationCase{"\"Cancel\" \"Abbrechen", true, "Abbrechen"},
                                           TranslationCase{"\"Cancel\" \"\"", true, ""},
                                           TranslationCase{"\"Cancel\" \"", true, ""},
                                           TranslationCase{"\"Cancel\" ", false, ""},
                                           TranslationCase{"\"Cancel\"", false, ""},
                                           TranslationCase{"\"a\"x\"b\"c", true, "b"},
                                           TranslationCase{"\"a\" \"b\" \"c\"", true, "b"}));

// The reader is given a pointer and a size, so the text has to outlive it; here both end with the
// function.
std::vector<std::string> Lines(const std::string& text)
{
  LangFileReader reader(text.data(), text.size());
  std::vector<std::string> lines;
  std::string line;
  while (reader.NextLine(line)) lines.push_back(line);
  return lines;
}

// NextLine drops the last character whatever it is. For the final line, which has no line break,
// that is the closing quote, and Translation still reads Info because the end of the line ends the
// text too.
TEST(LangFileReaderLines, OnlyQuotedLinesCountAndLoseTheirLastCharacter)
{
  EXPECT_EQ(Lines("# \"Cancel\" \"x\"\n\n \"OK\" \"y\"\n\"OK\" \"Gut\"\n\"About\" \"Info\""),
            (std::vector<std::string>{"\"OK\" \"Gut\"", "\"About\" \"Info"}));
  EXPECT_EQ(Lines("\"a\"\n"), std::vector<std::string>{"\"a\""}) << "a final line break ends no line";
  EXPECT_TRUE(Lines("").empty());
}

// The first line has 10 + 300 + 1 = 311 characters. If kMaxLine ever grows beyond that, the 300
// must grow with it, or the line is no longer split. A full piece also loses its last character,
// hence kMaxLine - 1.
TEST(LangFileReaderLines, LongLinesComeInPiecesOfTheLineBuffer)
{
  std::string translation(300, 'x');
  std::string second = "\"OK\" \"Gut\"";
  std::string text = "\"Cancel\" \"" + translation + "\"\n" + second + "\n";
  // Make the rest of the long line start with a quote, so that it is a line of its own.
  text.insert(LangFileReader::kMaxLine, "\"");
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), LangFileReader::kMaxLine - 1);
  EXPECT_EQ(lines[1][0], '"');
  EXPECT_EQ(lines[2], second);
}

// The explicit length 12 keeps the zero byte and what follows it in the string. The piece ends
// before the zero and then loses its last character, the G.
TEST(LangFileReaderLines, AZeroByteEndsThePiece)
{
  std::string text("\"OK\" \"G\0ut\"\n", 12);
  EXPECT_EQ(Lines(text), std::vector<std::string>{"\"OK\" \""});
}

// The texts in a list as the dictionary keeps them.
class TextList {
 public:
  // BList stores bare pointers and frees nothing, so each text is a heap copy owned by this class.
  // ApplyTo has to leave entries that free() accepts, because the destructor releases whatever is
  // in the list by then.
  explicit TextList(std::vector<const char*> texts)
  {
    for (const char* text : texts) fList.AddItem(strdup(text));
  }
  ~TextList()
  {
    for (int32 i = 0; i < fList.CountItems(); i++) free(fList.ItemAt(i));
  }
  int32 Apply(const std::string& text)
  {
    LangFileReader reader(text.data(), text.size());
    return reader.ApplyTo(fList);
  }
  std::string At(int32 index) const { return static_cast<const char*>(fList.ItemAt(index)); }

 private:
  BList fList;
};

TEST(LangFileReaderApply, OneLineReplacesEveryMatchingEntry)
{
  TextList list({"Calvoria", "OK", "About", "Cancel", "About"});
  EXPECT_EQ(list.Apply("\"About\" \"Info\"\n"), 2);
  EXPECT_EQ(list.At(2), "Info");
  EXPECT_EQ(list.At(4), "Info");
  EXPECT_EQ(list.At(3), "Cancel");
}

// The second line is compared with "Abbruch", whose 7 letters need a quote at index 8, where the
// line has a space. "Calvoria" does meet a quote at index 9 of both lines and is kept only because
// the line does not contain it.
TEST(LangFileReaderApply, AReplacedEntryIsMatchedByItsNewText)
{
  TextList list({"Calvoria", "OK", "Cancel"});
  EXPECT_EQ(list.Apply("\"Cancel\" \"Abbruch\"\n\"Cancel\" \"Abbrechen\"\n"), 1);
  EXPECT_EQ(list.At(2), "Abbruch");
  EXPECT_EQ(list.Apply("\"Abbruch\" \"Stopp\"\n"), 1);
  EXPECT_EQ(list.At(2), "Stopp");
}

// The first line does match "Cancel" but has no third quote, so the entry stays and is not
// counted. The other two do not begin with a quote and are skipped.
TEST(LangFileReaderApply, LinesWithoutThirdQuoteOrCommentsChangeNothing)
{
  TextList list({"Calvoria", "OK", "Cancel"});
  EXPECT_EQ(list.Apply("\"Cancel\" Abbrechen\n# \"OK\" \"Gut\"\n \"OK\" \"Gut\"\n"), 0);
  EXPECT_EQ(list.At(1), "OK");
  EXPECT_EQ(list.At(2), "Cancel");
}

TEST(LangFileReaderApply, AnEmptyTranslationEmptiesTheLabel)
{
  TextList list({"Calvoria", "OK"});
  EXPECT_EQ(list.Apply("\"OK\" \"\"\n"), 1);
  EXPECT_EQ(list.At(1), "");
}

}  // namespace
