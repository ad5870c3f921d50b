/*
 * Checks how translated texts are found: which language the environment selects, how a text and
 * its context lead to a translation, and what comes back when there is none. The fixture clears
 * the locale variables, compiles PO text with msgfmt into a temporary home and puts the variables
 * back at the end. Tests install catalogs first, then set variables, then ask the roster, since
 * the choice depends on both. Others load damaged files or files of either byte order directly.
 */
#include <Catalog.h>
#include <LocaleRoster.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TestHome.h"
#include "locale/MoFile.h"

namespace {

// "Quit" appears with and without a context, so a lookup that ignored the context would return the
// wrong text. The last entry has an empty translation.
const char kGermanPo[] = R"po(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "MainWin"
msgid "Open MarkDays-File"
msgstr "Markierungsdatei öffnen"

msgctxt "MainWin"
msgid "Quit"
msgstr "Beenden"

msgid "Quit"
msgstr "Ende (ohne Kontext)"

msgctxt "MainWin"
msgid "Untranslated"
msgstr ""
)po";

// Saves the locale variables and clears them, so each test sets only what it means.
class CatalogTest : public testing::Test {
 protected:
  void SetUp() override
  {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // An unset variable is kept apart from an empty one, and the value is copied before
      // unsetenv() can invalidate the pointer.
      fSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override
  {
    for (const auto& [name, value] : fSaved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  // Compiles po with msgfmt into the user's catalog folder for language and the test's domain.
  void Install(const std::string& language, const std::string& po)
  {
    std::string folder = fHome.DataPath() + "/locale/" + language + "/LC_MESSAGES";
    std::filesystem::create_directories(folder);
    std::string source = fHome.WriteFile("po/" + language + ".po", po);
    // The file name is the program's domain, which is the name the roster looks for in a
    // language's folder.
    std::string target = folder + "/" + BLocaleRoster::ProgramDomain() + ".mo";
    std::string command = "msgfmt -o '" + target + "' '" + source + "'";
    // Needs msgfmt on the path. A failure returns from Install() alone, so the test runs on
    // without the catalog.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  TestHome fHome;
  std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

TEST_F(CatalogTest, TranslatesInContextAndLeavesUnknownTexts)
{
  Install("de", kGermanPo);
  setenv("LANG", "de_DE.UTF-8", 1);
  BCatalog catalog;
  ASSERT_EQ(BLocaleRoster::Default()->GetCatalog(&catalog), B_OK);
  // There is no folder for "de_DE", so territory and character set are dropped and "de" is used.
  EXPECT_STREQ(catalog.Language(), "de");
  EXPECT_STREQ(catalog.GetString("Open MarkDays-File", "MainWin"), "Markierungsdatei öffnen");
  EXPECT_STREQ(catalog.GetString("Quit", "MainWin", nullptr), "Beenden");
  EXPECT_STREQ(catalog.GetString("Quit"), "Ende (ohne Kontext)");

  const char* unknown = "Exit MarkDays";
  // Compares pointers, not characters: an unknown text comes back as the caller's own pointer, not
  // as a copy.
  EXPECT_EQ(catalog.GetString(unknown, "MainWin"), unknown) << "the text itself comes back";
  // The context is part of the key. Neither another context nor a missing one falls back to the
  // entry in "MainWin".
  EXPECT_STREQ(catalog.GetString("Open MarkDays-File", "OtherWin"), "Open MarkDays-File");
  EXPECT_STREQ(catalog.GetString("Open MarkDays-File"), "Open MarkDays-File");
  EXPECT_STREQ(catalog.GetString("Untranslated", "MainWin"), "Untranslated");
}

// One row of the environment table. A null variable stays unset, as the fixture has cleared it.
struct LanguageCase {
  const char* label;
  const char* language;  // LANGUAGE
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* found;  // catalog language, "" for none
};

class LanguageChoice : public CatalogTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoice, FirstAvailableLanguageWins)
{
  Install("de", kGermanPo);
  // Just "de" and "pt_BR" are installed, so "fr" and "it" in the table stand for languages without
  // a catalog.
  Install("pt_BR", R"po(msgctxt "MainWin"
msgid "Quit"
msgstr "Sair"
)po");
  const LanguageCase& c = GetParam();
  const std::pair<const char*, const char*> values[] = {
      {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
  for (const auto& [name, value] : values)
    if (value != nullptr)
      setenv(name, value, 1);
  BCatalog catalog;
  status_t status = BLocaleRoster::Default()->GetCatalog(&catalog);
  EXPECT_STREQ(catalog.Language(), c.found);
  // An empty expected language also means that the call has to report B_ENTRY_NOT_FOUND.
  EXPECT_EQ(status, c.found[0] != '\0' ? B_OK : B_ENTRY_NOT_FOUND);
}

// For "fr:pt_BR:de" the list is tried in order: "fr" has no catalog, "pt_BR" has one and wins,
// although LANG says "de_DE". For "fr:it" nothing in the list fits, so LANG decides and gives
// "de". The labels become test names and so may hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Environment, LanguageChoice,
    testing::Values(LanguageCase{"LangWithTerritory", nullptr, nullptr, nullptr, "de_AT.UTF-8", "de"},
                    LanguageCase{"ExactTerritory", nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt_BR"},
                    LanguageCase{"Modifier", nullptr, nullptr, nullptr, "de_DE@euro", "de"},
                    LanguageCase{"LcAllBeatsLang", nullptr, "pt_BR", nullptr, "de_DE", "pt_BR"},
                    LanguageCase{"LcMessagesBeatsLang", nullptr, nullptr, "de_DE", "pt_BR", "de"},
                    LanguageCase{"LanguageList", "fr:pt_BR:de", nullptr, nullptr, "de_DE", "pt_BR"},
                    LanguageCase{"ListFallsBackToLocale", "fr:it", nullptr, nullptr, "de_DE", "de"},
                    LanguageCase{"PlainC", nullptr, nullptr, nullptr, "C", ""},
                    LanguageCase{"Nothing", nullptr, nullptr, nullptr, nullptr, ""},
                    LanguageCase{"NoCatalog", nullptr, nullptr, nullptr, "fr_FR.UTF-8", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogTest, DamagedCatalogIsRefusedAndTextsStayAsTheyAre)
{
  Install("de", kGermanPo);
  std::string path = fHome.DataPath() + "/locale/de/LC_MESSAGES/" + BLocaleRoster::ProgramDomain() + ".mo";
  // ReadFile() takes a path relative to the test's home, so the same file is named a second time
  // from there.
  std::string bytes =
      fHome.ReadFile(".local/share/locale/de/LC_MESSAGES/" + BLocaleRoster::ProgramDomain() + ".mo");
  // Has to be longer than 40 bytes, or resize_file() would not shorten it.
  ASSERT_GT(bytes.size(), 40u);
  // Cut the file inside the string tables: every offset is checked, nothing is read past it.
  std::filesystem::resize_file(path, 40);
  BCatalog catalog;
  EXPECT_EQ(catalog.SetToFile(path.c_str()), B_BAD_DATA);
  // A refused file leaves no entries behind, so lookups act as they do without a catalog.
  EXPECT_STREQ(catalog.GetString("Quit", "MainWin"), "Quit");
  EXPECT_EQ(catalog.CountItems(), 0);
}

TEST_F(CatalogTest, ProgramCatalogIsLoadedOnce)
{
  Install("de", kGermanPo);
  setenv("LANGUAGE", "de", 1);
  // The catalog and the variable have to be in place before this first call, because later calls
  // return the object loaded here.
  BCatalog* first = BLocaleRoster::Default()->GetCatalog();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BLocaleRoster::Default()->GetCatalog(), first);
  EXPECT_STREQ(first->GetString("Quit", "MainWin"), "Beenden");
}

// A catalog made on a machine of the other byte order reads as one made here.
TEST_F(CatalogTest, CatalogsOfBothByteOrdersReadAlike)
{
  std::string source = fHome.WriteFile("po/de.po", kGermanPo);
  for (const char* order : {"big", "little"}) {
    SCOPED_TRACE(order);
    // Lies outside the catalog folders, since the file is loaded by its path and the roster plays
    // no part.
    std::string target = fHome.Path() + "/" + order + ".mo";
    std::string command =
        std::string("msgfmt --endianness=") + order + " -o '" + target + "' '" + source + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::unordered_map<std::string, std::string> strings;
    ASSERT_EQ(platform::MoFile::Load(target.c_str(), &strings), B_OK);
    // Five entries in the source give three: the header is not counted as a text, and the
    // untranslated one is left out.
    EXPECT_EQ(strings.size(), 3u);
    // In a compiled catalog the key is the context, the byte 4 and then the text.
    EXPECT_EQ(strings[std::string("MainWin") + '\004' + "Open MarkDays-File"], "Markierungsdatei öffnen");
    EXPECT_EQ(strings[std::string("MainWin") + '\004' + "Quit"], "Beenden");
    EXPECT_EQ(strings["Quit"], "Ende (ohne Kontext)");
  }
}

TEST(Catalog, UnsetCatalogAnswersTheTextItself)
{
  BCatalog catalog;
  EXPECT_EQ(catalog.InitCheck(), B_NO_INIT);
  const char* text = "Quit";
  EXPECT_EQ(catalog.GetString(text, "MainWin"), text);
  // A null text comes back as null, following the rule that an unknown text is returned as it is.
  EXPECT_EQ(catalog.GetString(nullptr), nullptr);
  EXPECT_EQ(catalog.SetTo(nullptr), B_BAD_VALUE);
}

}  // namespace
