/*
 * Compares the built-in table eLabel with a reference list, then checks how numbers are answered
 * through a program's dictionary. The first test reads the raw table; the LabelLookup tests use
 * the free function getLabel, the dictionary object's own getLabel, or both, and these two accept
 * different ranges. Apart from the test about the empty dictionary, each of them calls
 * Dictionary() first, because a number finds its text there once the table has been copied into
 * the dictionary's list.
 */
#include <cstdio>
#include <map>

#include "LocaleTestSupport.h"

namespace {

// The texts that are not their own number; every other number from 7 to 100 holds its number.
const std::map<int, std::string> kNamed = {{0, "Calvoria"},
                                           {1, "OK"},
                                           {2, "Cancel"},
                                           {3, "Broadcast"},
                                           {4, "Quit"},
                                           {5, "About"},
                                           {6, "Clip"},
                                           {10, "AM/PM"},
                                           {12, " Today-Now "},
                                           {15, "About"},
                                           {16, "vorM-am"},
                                           {17, "nachM-pm"},
                                           {18, "E24h"},
                                           {21, "Thanks"},
                                           {30, "HTML-View"},
                                           {31, "MarkDays"},
                                           {32, "Open MarkDays-File"},
                                           {33, "Reload MarkDays"},
                                           {35, "Globals"},
                                           {36, "Locals"},
                                           {37, "Users"},
                                           {38, "vEvents"},
                                           {39, "Workfree"},
                                           {41, "1M Page"},
                                           {42, "2Row Page"},
                                           {43, "3Row Page"},
                                           {71, "Expand View"},
                                           {72, "Triple-Preview"},
                                           {73, "WindowTab"},
                                           {75, "Jan."},
                                           {76, "Feb."},
                                           {77, "Mar."},
                                           {78, "Apr."},
                                           {79, "May."},
                                           {80, "Jun."},
                                           {81, "Jul."},
                                           {82, "Aug."},
                                           {83, "Sep."},
                                           {84, "Oct."},
                                           {85, "Nov."},
                                           {86, "Dec."},
                                           {87, "e87"},
                                           {88, "AM"},
                                           {89, "PM"},
                                           {90, "E24h"},
                                           {91, "Su"},
                                           {92, "Mo"},
                                           {93, "Tu"},
                                           {94, "We"},
                                           {95, "Th"},
                                           {96, "Fr"},
                                           {97, "Sa"},
                                           {98, "Wk"}};

// A named entry wins; any other number becomes its decimal text padded to two digits, so 7 gives
// "07", while 100 is already wider and gives "100".
std::string ExpectedText(int number)
{
  auto found = kNamed.find(number);
  if (found != kNamed.end())
    return found->second;
  char text[8];
  snprintf(text, sizeof(text), "%02d", number);
  return text;
}

}  // namespace

// The loop covers 0 to kLabelCount - 1. The slot at kLabelCount must hold the null that ends the
// table, so the array needs one element more than it has texts.
TEST(LabelTable, HoldsTheHundredAndOneTextsAndEndsWithNull)
{
  for (int number = 0; number < kLabelCount; number++) {
    // Ends the test at a null entry, because comparing a null pointer with a std::string further
    // down would be undefined.
    ASSERT_NE(eLabel[number], nullptr) << "number " << number;
    if (number == 20 || number == 26 || number == 27)
      continue;  // unused numbers, free texts
    EXPECT_EQ(eLabel[number], ExpectedText(number)) << "number " << number;
  }
  EXPECT_EQ(eLabel[kLabelCount], nullptr);
}

using LabelLookup = LocaleTest;

// The free function turns 100 away although the dictionary's list has an entry for it, and it
// answers 0 with the untranslated name.
TEST_F(LabelLookup, OutOfRangeNumbersAnswerTheBuiltInProgramName)
{
  std::string path = WriteDictionary("Calvoria.deDE", "\"Calvoria\" \"Kalender\"\n");
  Dictionary()->LoadLangFile(path.c_str());
  // Proves that the file was loaded and entry 0 replaced. Without this, the loop could pass simply
  // because no translation had happened.
  ASSERT_STREQ(fDictionary->getLabel(eLabel, 0), "Kalender") << "the dictionary did translate 0";
  for (int number : {0, 100, 250, -3}) EXPECT_STREQ(getLabel(number), "Calvoria") << "number " << number;
}

TEST_F(LabelLookup, NumbersAnswerTheirDefaultTexts)
{
  // Called for its effect alone: with the list still empty, these lookups would answer "-nf-".
  Dictionary();
  EXPECT_STREQ(getLabel(99), "99");
  EXPECT_STREQ(getLabel(7), "07");
  EXPECT_STREQ(getLabel(5), "About");
  EXPECT_STREQ(getLabel(15), "About");
  EXPECT_STREQ(getLabel(18), "E24h");
  EXPECT_STREQ(getLabel(90), "E24h");
  EXPECT_STREQ(getLabel(75), "Jan.");
  EXPECT_STREQ(getLabel(88), "AM");
}

TEST_F(LabelLookup, DictionaryWithoutTheTableAnswersNotFound)
{
  // getLabel creates the dictionary itself; nobody has copied the table into it yet.
  EXPECT_STREQ(getLabel(1), "-nf-");
  // Fetched by program name so that the list itself can be queried. MaxLabel is 0 for this empty
  // list, so 0 does not prove that entry 0 exists.
  fDictionary = KZLabel::getKZLabel("Calvoria");
  EXPECT_EQ(fDictionary->MaxLabel(), 0);
  for (int number = 1; number <= 99; number++) ASSERT_STREQ(getLabel(number), "-nf-") << "number " << number;
  EXPECT_STREQ(getLabel(0), "Calvoria");
}

// MaxLabel is the highest valid number, not a count: 101 texts give 100. Unlike the free function,
// the dictionary's own getLabel answers 100 from the list and gives "-nf-" on both sides of its
// range.
TEST_F(LabelLookup, TheLastNumberOfTheListAnswersItsEntryTheNextNotFound)
{
  KZLabel* dictionary = Dictionary();
  EXPECT_EQ(dictionary->MaxLabel(), 100);
  EXPECT_STREQ(dictionary->getLabel(eLabel, 100), "100");
  EXPECT_STREQ(dictionary->getLabel(eLabel, 101), "-nf-");
  EXPECT_STREQ(dictionary->getLabel(eLabel, -1), "-nf-");
}

// The two extra texts follow entry 100 and become 101 and 102; the closing null is not counted.
// Number 102 lies beyond eLabel, so its answer can come only from the dictionary's list.
TEST_F(LabelLookup, AddedTablesExtendTheList)
{
  KZLabel* dictionary = Dictionary();
  const char* const extra[] = {"Extra one", "Extra two", nullptr};
  EXPECT_EQ(dictionary->AddToMirrorList(extra), 2);
  EXPECT_EQ(dictionary->MaxLabel(), 102);
  EXPECT_STREQ(dictionary->getLabel(eLabel, 102), "Extra two");
  EXPECT_STREQ(dictionary->getLabel(eLabel, 103), "-nf-");
  // Mirroring starts the list over instead of appending to it: the extra texts are gone and the
  // highest number is 100 again.
  EXPECT_EQ(dictionary->MirrorList(eLabel), kLabelCount);
  EXPECT_EQ(dictionary->MaxLabel(), 100);
}
