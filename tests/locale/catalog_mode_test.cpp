/*
 * Checks that loading the special name KZLabel::kCatalogPath makes label lookup go to a gettext
 * catalog, and that loading an ordinary dictionary file ends this. The fixture first sets LANGUAGE
 * to German and compiles po/de.po into the private home under the program's text domain, so that
 * the catalog is in place before a test asks for a label. Afterwards it puts LANGUAGE back.
 */
#include <LocaleRoster.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "LocaleTestSupport.h"

extern char** environ;

namespace {

// Compiles a gettext catalog source with msgfmt, as the build does.
bool CompileCatalog(const std::string& po, const std::string& mo)
{
  std::filesystem::create_directories(std::filesystem::path(mo).parent_path());
  const char* argv[] = {"msgfmt", "-o", mo.c_str(), po.c_str(), nullptr};
  pid_t pid;
  // A missing msgfmt can show up as a spawn error here or as a child that ends with a non-zero
  // status, so both give false.
  if (posix_spawnp(&pid, "msgfmt", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's catalog in German, from a source the test writes next to the shipped one.
class CatalogMode : public LocaleTest {
 protected:
  void SetUp() override
  {
    LocaleTest::SetUp();
    const char* saved = getenv("LANGUAGE");
    fSavedLanguage = saved != nullptr ? saved : "";
    // Tells an unset LANGUAGE from an empty one, since fSavedLanguage is empty in both cases.
    fHadLanguage = saved != nullptr;
    setenv("LANGUAGE", "de", 1);
    std::string folder = fHome.DataPath() + "/locale/de/LC_MESSAGES/";
    ASSERT_TRUE(CompileCatalog(SourcePath("po/de.po"), folder + BLocaleRoster::ProgramDomain() + ".mo"))
        << "msgfmt (gettext) must be installed";
  }

  void TearDown() override
  {
    LocaleTest::TearDown();
    if (fHadLanguage)
      setenv("LANGUAGE", fSavedLanguage.c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }

  std::string fSavedLanguage;
  bool fHadLanguage = false;
};

TEST_F(CatalogMode, TheCatalogNameSwitchesLookupToTheCatalogUntilAnotherLoad)
{
  KZLabel* dictionary = Dictionary();
  testing::internal::CaptureStdout();
  dictionary->LoadLangFile(KZLabel::kCatalogPath);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(dictionary->HaikuLocale());
  EXPECT_NE(out.find("..oops cant open - reset\n"), std::string::npos) << out;
  EXPECT_STREQ(dictionary->GetLastLanguage(), "LAST");

  EXPECT_STREQ(getLabel(2), "Abbrechen");
  EXPECT_STREQ(getLabel(81), "Juli");
  EXPECT_STREQ(getLabel(7), "07") << "a text the catalog does not translate comes back as it is";
  EXPECT_STREQ(getLabel(0), "Calvoria");
  EXPECT_STREQ(getLabel(100), "Calvoria");

  std::string path = WriteDictionary("Calvoria.frFR", "\"Cancel\" \"Annuler\"\n");
  dictionary->MirrorList(eLabel);
  dictionary->LoadLangFile(path.c_str());
  EXPECT_FALSE(dictionary->HaikuLocale());
  EXPECT_STREQ(getLabel(2), "Annuler");
}

TEST_F(CatalogMode, TheCatalogIsAskedWithTheDefaultTextNotTheListEntry)
{
  std::string path = WriteDictionary("Calvoria.xxXX", "\"Quit\" \"Schluss\"\n");
  KZLabel* dictionary = Dictionary();
  dictionary->LoadLangFile(path.c_str());
  ASSERT_STREQ(getLabel(4), "Schluss");
  // Label 4 now reads Schluss in the list, so Beenden can only come from asking the catalog for
  // the default text, Quit.
  dictionary->LoadLangFile(KZLabel::kCatalogPath);
  EXPECT_STREQ(getLabel(4), "Beenden");
}

}  // namespace
