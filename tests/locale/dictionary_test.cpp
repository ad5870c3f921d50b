/*
 * Checks how KZLabel loads a dictionary file into its label list, and what the load leaves behind:
 * the language code stored as attributes of the shared locale file, and the translators' file with
 * the labels. Each test writes its own dictionary into a private home, loads it, and then looks at
 * the labels, the count of replacements and the raw attributes. The last tests call the functions
 * that cut and store the language code directly, without a dictionary.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "AttrDump.h"
#include "LocaleSetting.h"
#include "LocaleTestSupport.h"

namespace {

using DictionaryLoad = LocaleTest;

// Gives the attribute as its type, a colon and the raw bytes, so a stored closing zero byte counts
// in a comparison. An attribute that is not there gives a text no stored value can equal, as it
// has no type in front.
std::string StoredLanguage(const std::string& localeFile, const std::string& attribute)
{
  std::string type;
  std::string data;
  if (!TypedAttr(GetFattr(localeFile), attribute, type, data))
    return "<missing>";
  return type + ":" + data;
}

std::vector<std::string> FileLines(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(DictionaryLoad, ALineReplacesItsLabelOnceAndCountsIt)
{
  std::string path = WriteDictionary(
      "Calvoria.deDE", "# German\n\"Cancel\" \"Abbrechen\"\n\"Cancel\" \"Nochmal\"\n\"Jan.\" \"Jan.\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  EXPECT_STREQ(dictionary->getLabel(eLabel, 2), "Abbrechen");
  EXPECT_STREQ(dictionary->getLabel(eLabel, 75), "Jan.");
  // Cancel and Jan. make two: a translation equal to the original still counts, and the second
  // Cancel line adds nothing.
  EXPECT_EQ(dictionary->ReplacedCount(), 2);
  EXPECT_STREQ(dictionary->getLabel(eLabel, 1), "OK") << "labels the file does not name stay";
  EXPECT_STREQ(dictionary->LangFile(), path.c_str());
}

TEST_F(DictionaryLoad, OneLineForAboutReplacesBothAboutLabels)
{
  std::string path = WriteDictionary("Calvoria.frFR", "\"About\" \"A propos\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  // The count is of labels, not of lines: labels 5 and 15 both read About, so this one line counts
  // twice.
  EXPECT_EQ(dictionary->ReplacedCount(), 2);
  EXPECT_STREQ(getLabel(5), "A propos");
  EXPECT_STREQ(getLabel(15), "A propos");
}

TEST_F(DictionaryLoad, QuoteErrorsAndCommentsLeaveLabelsOrRunToTheEnd)
{
  std::string path = WriteDictionary("Calvoria.deDE",
                                     "\"Quit\" \"Beenden\n"       // no closing quote: to the end of the line
                                     "\"Clip\" Zwischenablage\n"  // fewer than three quotes
                                     "#\"Broadcast\" \"Senden\"\n"
                                     " \"Thanks\" \"Danke\"\n"
                                     "\"Users\" \"\"\n");  // empty translation
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  EXPECT_STREQ(getLabel(4), "Beenden");
  EXPECT_STREQ(getLabel(6), "Clip");
  EXPECT_STREQ(getLabel(3), "Broadcast");
  // The space before the first quote is enough to make the load pass over this line.
  EXPECT_STREQ(getLabel(21), "Thanks");
  EXPECT_STREQ(getLabel(37), "");
  // Only Quit and Users count; an empty translation is a replacement like any other.
  EXPECT_EQ(dictionary->ReplacedCount(), 2);
}

TEST_F(DictionaryLoad, LoadedLanguageIsStoredUnderBothNamesAndReadByTheNextStart)
{
  std::string path = WriteDictionary("Calvoria.deDE", "\"Cancel\" \"Abbrechen\"\n");
  KZLabel* dictionary = Dictionary();
  EXPECT_STREQ(dictionary->GetLastLanguage(), "LAST");
  dictionary->LoadLangFile(path.c_str());
  EXPECT_STREQ(dictionary->GetLastLanguage(), "deDE");
  // The length is given because a plain literal would end at the zero byte: 5 bytes for the type
  // and colon, 4 for deDE and 1 for the zero make 10.
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), std::string("CSTR:deDE\0", 10));
  EXPECT_EQ(StoredLanguage(LocaleFile(), "Calvoria"), std::string("CSTR:deDE\0", 10));

  // The first object has to end before Dictionary() overwrites fDictionary, or TearDown could no
  // longer reach it. The new object then has only the locale file to learn deDE from.
  EndDictionary();
  EXPECT_STREQ(Dictionary("AskAlmer")->GetLastLanguage(), "deDE") << "the other program's start";
  EXPECT_EQ(fDictionary->GetVariant(), KZLabel::kClient);
}

TEST_F(DictionaryLoad, AnEmptyFileIsAReadErrorAndStoresNothing)
{
  std::string good = WriteDictionary("Calvoria.deDE", "\"OK\" \"Gut\"\n");
  std::string empty = WriteDictionary("Calvoria.frFR", "");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(good.c_str());
  // Puts the default texts back, so that OK below shows the empty file changed nothing.
  dictionary->MirrorList(eLabel);
  testing::internal::CaptureStdout();
  dictionary->LoadLangFile(empty.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" read error "), std::string::npos) << out;
  EXPECT_EQ(dictionary->ReplacedCount(), 0);
  EXPECT_STREQ(getLabel(1), "OK");
  // The code of the earlier good load is still there; the failed one did not store frFR.
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), std::string("CSTR:deDE\0", 10));
}

TEST_F(DictionaryLoad, AMissingFileResetsTheLanguageAndKeepsTheLabels)
{
  std::string good = WriteDictionary("Calvoria.deDE", "\"OK\" \"Gut\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(good.c_str());
  testing::internal::CaptureStdout();
  dictionary->LoadLangFile("_none");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("..oops cant open - reset\n"), std::string::npos) << out;
  EXPECT_STREQ(getLabel(1), "Gut") << "the list is left as it was";
  // Unlike an empty file, one that cannot be opened overwrites the stored code: _non and its zero
  // byte replace deDE under both names.
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), std::string("CSTR:_non\0", 10));
  EXPECT_EQ(StoredLanguage(LocaleFile(), "Calvoria"), std::string("CSTR:_non\0", 10));
}

TEST_F(DictionaryLoad, LongLanguageCodesAreCutToFiveBytes)
{
  std::string path = WriteDictionary("Calvoria.deDE_reformed", "\"OK\" \"Gut\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  EXPECT_STREQ(dictionary->GetLastLanguage(), "deDE_");
  // The five bytes of deDE_ fill the whole length a code may have, so it is stored without a
  // closing zero byte, and the expected text has none either.
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), "CSTR:deDE_");
  EndDictionary();
  EXPECT_STREQ(Dictionary()->GetLastLanguage(), "deDE_");
}

TEST_F(DictionaryLoad, ControlHeldWritesTheTranslatorsFileWithEveryLabel)
{
  std::string path = WriteDictionary("Calvoria.deDE", "\"Cancel\" \"Abbrechen\"\n");
  KZLabel* dictionary = Dictionary();
  // Stands in for the keyboard. It must be set before the load, because the load itself decides
  // whether to write the translators' file.
  dictionary->SetModifierSource([]() -> uint32 { return 0x04; });
  dictionary->LoadLangFile(path.c_str());
  std::string exported = fHome.Path() + "/Calvoria_deDE_Missing.txt";
  EXPECT_EQ(std::string(dictionary->MissingFilePath().String()), exported);
  std::vector<std::string> lines = FileLines(exported);
  ASSERT_EQ(lines.size(), 3u + 101u);
  EXPECT_EQ(lines[0], "# - - - missing in: ");
  EXPECT_EQ(lines[1], "# - - - '" + path + "' ");
  EXPECT_EQ(lines[2], "# - - - all direct Labels: ");
  EXPECT_EQ(lines[3], "\"Calvoria\"");
  EXPECT_EQ(lines[3 + 2], "\"Abbrechen\"");
  // A label without a translation is written with its default text, outer spaces included.
  EXPECT_EQ(lines[3 + 12], "\" Today-Now \"");
  EXPECT_EQ(lines[3 + 100], "\"100\"");
}

TEST_F(DictionaryLoad, NoModifierOrTheClientVariantWritesNoTranslatorsFile)
{
  std::string path = WriteDictionary("Calvoria.deDE", "\"Cancel\" \"Abbrechen\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->SetModifierSource([]() -> uint32 { return 0x01; });  // shift only
  dictionary->LoadLangFile(path.c_str());
  EXPECT_FALSE(std::filesystem::exists(fHome.Path() + "/Calvoria_deDE_Missing.txt"));
  EndDictionary();

  std::string client = WriteDictionary("AskAlmer.deDE", "\"Cancel\" \"Abbrechen\"\n");
  dictionary = Dictionary("AskAlmer");
  dictionary->SetModifierSource([]() -> uint32 { return 0x02 | 0x04 | 0x40; });
  dictionary->LoadLangFile(client.c_str());
  // Even a direct call, which needs no modifier key, writes nothing for the client.
  dictionary->ExpMissingDbStr();
  EXPECT_FALSE(std::filesystem::exists(fHome.Path() + "/AskAlmer_deDE_Missing.txt"));
}

TEST_F(DictionaryLoad, AnExportThatCannotBeOpenedSaysSo)
{
  std::string path = WriteDictionary("Calvoria.deDE", "\"Cancel\" \"Abbrechen\"\n");
  // A folder with the export's name makes opening it for writing fail whatever rights the user
  // running the test has.
  std::filesystem::create_directories(fHome.Path() + "/Calvoria_deDE_Missing.txt");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  testing::internal::CaptureStdout();
  dictionary->ExpMissingDbStr();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("..can't open \n"), std::string::npos);
}

TEST_F(DictionaryLoad, TheClientTreatsTheCatalogNameAsAPath)
{
  KZLabel* dictionary = Dictionary("AskAlmer");
  dictionary->LoadLangFile(KZLabel::kCatalogPath);
  // For the client the name is just a file that cannot be opened: lookup stays with the list, and
  // the language is reset to _non as for a missing file.
  EXPECT_FALSE(dictionary->HaikuLocale());
  EXPECT_STREQ(dictionary->getLabel(eLabel, 2), "Cancel");
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), std::string("CSTR:_non\0", 10));
}

// The code ending in c3 a9 has six bytes. A cut after five would keep only the first half of that
// two-byte character, so the result goes back to four. A null code gives an empty text.
TEST(LanguageCode, IsCutToFiveBytesWithoutSplittingACharacter)
{
  struct Case {
    const char* code;
    const char* cut;
  } cases[] = {{"deDE", "deDE"},         {"abcde", "abcde"}, {"abcdefgh", "abcde"},
               {"abcd\xc3\xa9", "abcd"}, {"", ""},           {nullptr, ""}};
  for (const Case& c : cases) {
    char buffer[kLanguageCodeLength + 1];
    // Filled with x so that the zero bytes checked below can only come from CutLanguageCode.
    memset(buffer, 'x', sizeof(buffer));
    CutLanguageCode(c.code, buffer);
    EXPECT_STREQ(buffer, c.cut) << (c.code ? c.code : "null");
    // The last byte is zero for short codes too, not only where the text reaches it.
    EXPECT_EQ(buffer[kLanguageCodeLength], '\0');
  }
}

using LocaleSettingFile = LocaleTest;

TEST_F(LocaleSettingFile, NumbersAndLanguagesRoundTrip)
{
  EXPECT_STREQ(AskStrSetting("Calvoria", "LAST", false), "LAST");
  // With false the call only reads, and the given value is the answer while nothing is stored.
  // Once 42 has been written with true, the same call with 7 answers 42.
  EXPECT_EQ(AskIntSetting(7, false), 7);
  EXPECT_EQ(AskIntSetting(42, true), 42);
  EXPECT_EQ(AskIntSetting(7, false), 42);
  std::string type;
  std::string data;
  ASSERT_TRUE(TypedAttr(GetFattr(LocaleFile()), "_last_nr_selected", type, data));
  EXPECT_EQ(type, "LONG");
  // The number is kept as four raw bytes, lowest first: 42 is 2a hexadecimal, followed by three
  // zeros.
  EXPECT_EQ(data, std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(std::filesystem::file_size(LocaleFile()), 0u) << "the data stays empty";
}

TEST_F(LocaleSettingFile, WithoutItsFolderReadsAnswerTheValueAndWritesAreLost)
{
  std::filesystem::remove_all(SettingsFolder());
  // A write answers the value it was given even though it could not be stored; the read after it
  // shows the loss by answering LAST.
  EXPECT_STREQ(AskStrSetting("Calvoria", "frFR", true), "frFR");
  EXPECT_STREQ(AskStrSetting("Calvoria", "LAST", false), "LAST");
  EXPECT_EQ(AskIntSetting(3, false), 3);
  EXPECT_FALSE(std::filesystem::exists(SettingsFolder()));
}

TEST_F(LocaleSettingFile, AStoredValueWithoutZeroByteStillEndsInTheBuffer)
{
  AskStrSetting("Calvoria", "abcdefg", true);
  EXPECT_EQ(StoredLanguage(LocaleFile(), "_last_lg_selected"), "CSTR:abcde");
  // The stored abcde has no zero byte of its own, so the reading side has to end the text itself.
  EXPECT_STREQ(AskStrSetting("Calvoria", "LAST", false), "abcde");
}

}  // namespace
