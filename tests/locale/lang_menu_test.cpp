/*
 * Checks the language menu from its construction to a choice made in it. Each test writes
 * dictionary files and settings first and then calls Build, since the constructor scans the
 * folder, reads the stored language and sets the mark. After that SetLangFile is driven with
 * messages like those the items carry, and the results are read from the marks, from getLabel and
 * from the shared setting. Labels can be translated once the table has been mirrored into the
 * dictionary.
 */
#include <MenuItem.h>
#include <Message.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AttrDump.h"
#include "KZLangMenu.h"
#include "LanguageNames.h"
#include "LocaleGuard.h"
#include "LocaleSetting.h"
#include "LocaleTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A program folder with a "Dictionaries" folder beside the executable, and the menu built on it.
class LanguageMenu : public LocaleTest {
 protected:
  std::string Program() const { return fHome.Path() + "/bin"; }
  std::string Put(const std::string& leaf, const std::string& text = "\"Cancel\" \"Abbrechen\"\n")
  {
    return fHome.WriteFile("bin/Dictionaries/" + leaf, text);
  }

  // An empty program argument stands for the fixture's own folder. The returned menu belongs to
  // fMenu and is valid until the next Build, a reset or TearDown. The dictionary is fetched after
  // the menu exists and under the same program name, so that the fixture holds the one this menu
  // works with.
  KZLangMenu* Build(const char* appName = "Calvoria", const std::string& program = "")
  {
    testing::internal::CaptureStdout();
    fMenu =
        std::make_unique<KZLangMenu>("Language", appName, (program.empty() ? Program() : program).c_str());
    fTrace = testing::internal::GetCapturedStdout();
    fDictionary = KZLabel::getKZLabel(appName);
    return fMenu.get();
  }

  // The menu goes before the base fixture cleans up. As a member it would otherwise live until the
  // fixture's destructor, which runs after TearDown.
  void TearDown() override
  {
    fMenu.reset();
    LocaleTest::TearDown();
  }

  // The labels of the menu's items, "--" for the separator.
  std::vector<std::string> Labels() const
  {
    std::vector<std::string> labels;
    for (int32 index = 0; index < fMenu->CountItems(); index++) {
      BMenuItem* item = fMenu->ItemAt(index);
      labels.push_back(item->IsSeparator() ? "--" : item->Label());
    }
    return labels;
  }

  // Returns all marked indexes, not the first one, so a mark left behind on another item makes a
  // test fail.
  std::vector<int32> Marked() const
  {
    std::vector<int32> marked;
    for (int32 index = 0; index < fMenu->CountItems(); index++) {
      if (fMenu->ItemAt(index)->IsMarked())
        marked.push_back(index);
    }
    return marked;
  }

  // The file leaves in the order the folder lists them (the order the menu must follow).
  std::vector<std::string> FolderOrder(const std::vector<std::string>& wanted) const
  {
    std::vector<std::string> order;
    // The order of a directory is not specified, so tests derive item positions from the folder
    // itself. Leaves that are not wanted are passed over.
    for (const auto& item : fs::directory_iterator(Program() + "/Dictionaries")) {
      std::string leaf = item.path().filename().string();
      for (const std::string& name : wanted) {
        if (leaf == name)
          order.push_back(leaf);
      }
    }
    return order;
  }

  std::unique_ptr<KZLangMenu> fMenu;
  // What the constructor printed during the latest Build.
  std::string fTrace;
};

std::string MenuNameOf(const std::string& leaf)
{
  return leaf == "Calvoria.deDE"   ? "Deutsch"
         : leaf == "Calvoria.frFR" ? "Fran\xc3\xa7"
                                     "ais"
                                   : leaf;
}

// Two files give indexes 0 and 1, the separator takes 2 and "-default" 3. ItemCount includes the
// separator, hence 4.
TEST_F(LanguageMenu, ListsTheDictionariesThenASeparatorAndDefault)
{
  std::string german = Put("Calvoria.deDE");
  std::string french = Put("Calvoria.frFR");
  Put("ReadMe");
  KZLangMenu* menu = Build();

  std::vector<std::string> expected;
  for (const std::string& leaf : FolderOrder({"Calvoria.deDE", "Calvoria.frFR"}))
    expected.push_back(MenuNameOf(leaf));
  expected.push_back("--");
  expected.push_back("-default");
  EXPECT_EQ(Labels(), expected);
  EXPECT_EQ(menu->ItemCount(), 4);

  for (int32 index : {0, 1}) {
    BMessage* message = menu->ItemAt(index)->Message();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->what, KZLangMenu::kLanguageSelected);
    EXPECT_EQ(message->GetInt32("_MenuItem", -1), index);
    std::string path = message->GetString("_LangFilePath", "");
    // Which file comes first depends on the folder, so the expected path is picked by the name of
    // the file found at this index.
    EXPECT_EQ(path, MenuNameOf(fs::path(path).filename().string()) == "Deutsch" ? german : french);
    EXPECT_EQ(menu->ItemAt(index)->Label(), MenuNameOf(fs::path(path).filename().string()));
  }
  // The index in the message is the position in the menu, separator counted, because SetLangFile
  // uses it to find the item to mark.
  BMessage* fallback = menu->ItemAt(3)->Message();
  EXPECT_EQ(fallback->GetInt32("_MenuItem", -1), 3);
  EXPECT_STREQ(fallback->GetString("_LangFilePath", ""), "_none");

  EXPECT_EQ(Marked(), std::vector<int32>{3}) << "no language chosen yet: -default";
  EXPECT_EQ(menu->MarkedItem(), 3);
  EXPECT_STREQ(menu->SelectedFile(), "");
  EXPECT_STREQ(menu->LastLanguage(), "LAST");
}

TEST_F(LanguageMenu, TheLastLanguageIsMarkedAndBecomesTheSelectedFile)
{
  std::string german = Put("Calvoria.deDE");
  Put("Calvoria.frFR");
  // Has to come before Build, as the constructor reads the setting. It is stored under one
  // program's name and found by the other's menu, so both share it.
  AskStrSetting("AskAlmer", "deDE", true);  // chosen in the other program
  KZLangMenu* menu = Build();
  int32 germanIndex = FolderOrder({"Calvoria.deDE", "Calvoria.frFR"})[0] == "Calvoria.deDE" ? 0 : 1;
  EXPECT_EQ(Marked(), std::vector<int32>{germanIndex});
  EXPECT_EQ(menu->MarkedItem(), germanIndex);
  EXPECT_STREQ(menu->SelectedFile(), german.c_str());
  EXPECT_NE(fTrace.find("  = last selected !\n"), std::string::npos) << fTrace;
}

// A first start (no language stored) takes the dictionary of the environment's language, as a
// choice in the menu would mark it; a stored choice, "-default" included, always wins.
struct FirstStartCase {
  const char* name;
  const char* language;  // LANGUAGE
  const char* lang;
  const char* stored;  // the shared last language before the start, null for none
  const char* marked;  // the marked item's label
};

class FirstStart : public LanguageMenu, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, MarksTheEnvironmentsLanguageUnlessOneWasChosen)
{
  const FirstStartCase& c = GetParam();
  // Filling the map also writes the two files. "-default" maps to an empty path because no file is
  // selected then.
  std::map<std::string, std::string> paths = {{"Deutsch", Put("Calvoria.deDE")},
                                              {"Fran\xc3\xa7"
                                               "ais",
                                               Put("Calvoria.frFR")},
                                              {"-default", ""}};
  if (c.stored != nullptr)
    AskStrSetting("AskAlmer", c.stored, true);
  // The guard must exist before Build and stay until the checks are done, since the constructor
  // looks at the environment when no language is stored.
  LocaleGuard locale(c.language, nullptr, nullptr, c.lang);
  KZLangMenu* menu = Build();
  ASSERT_EQ(Marked().size(), 1u);
  EXPECT_STREQ(menu->ItemAt(Marked()[0])->Label(), c.marked);
  EXPECT_EQ(menu->MarkedItem(), Marked()[0]);
  EXPECT_EQ(menu->SelectedFile(), paths[c.marked]);
}

// Only the language part counts, so de_AT finds the deDE file. LANGUAGE goes before LANG: "fr:de"
// gives French in spite of de_DE. A stored "_non" is a choice as well and keeps the environment
// from being asked.
INSTANTIATE_TEST_SUITE_P(
    Environment, FirstStart,
    ::testing::Values(
        FirstStartCase{"german_locale", nullptr, "de_DE.UTF-8", nullptr, "Deutsch"},
        FirstStartCase{"austrian_locale_takes_german", nullptr, "de_AT.UTF-8", nullptr, "Deutsch"},
        FirstStartCase{"language_list_first", "fr:de", "de_DE.UTF-8", nullptr,
                       "Fran\xc3\xa7"
                       "ais"},
        FirstStartCase{"no_dictionary_for_the_language", nullptr, "ja_JP.UTF-8", nullptr, "-default"},
        FirstStartCase{"c_locale", nullptr, "C.UTF-8", nullptr, "-default"},
        FirstStartCase{"default_was_chosen", nullptr, "de_DE.UTF-8", "_non", "-default"},
        FirstStartCase{"another_language_was_chosen", nullptr, "de_DE.UTF-8", "frFR",
                       "Fran\xc3\xa7"
                       "ais"}),
    [](const ::testing::TestParamInfo<FirstStartCase>& info) { return std::string(info.param.name); });

// Loading what the first start selected stores it for both programs, as a choice does.
TEST_F(LanguageMenu, TheFirstStartsLanguageIsStoredWhenLoaded)
{
  std::string german = Put("Calvoria.deDE");
  LocaleGuard locale("de_DE.UTF-8");
  KZLangMenu* menu = Build();
  ASSERT_STREQ(menu->SelectedFile(), german.c_str());
  // Loading replaces texts already in the list, so the table has to be there first; with an empty
  // list getLabel(2) would answer "-nf-".
  fDictionary->MirrorList(eLabel);
  menu->LoadLangFile(menu->SelectedFile());
  EXPECT_STREQ(getLabel(2), "Abbrechen");
  // With false the call reads; "none" would come back if nothing had been stored. The stored value
  // is the code at the end of the file name, not the path.
  EXPECT_STREQ(AskStrSetting("AskAlmer", "none", false), "deDE");
}

// The first half has a folder without a usable file, the second no program folder at all. Both
// must give a menu without items, where MarkedItem is -1.
TEST_F(LanguageMenu, NoUsableDictionaryGivesAnEmptyMenu)
{
  Put("Calvoria.itIT", "");
  Put("ReadMe");
  KZLangMenu* menu = Build();
  EXPECT_EQ(menu->CountItems(), 0) << "neither separator nor -default";
  EXPECT_EQ(menu->ItemCount(), 0);
  EXPECT_EQ(menu->MarkedItem(), -1);
  EXPECT_STREQ(menu->SelectedFile(), "");

  fMenu.reset();
  fs::remove_all(Program());
  EXPECT_EQ(Build()->CountItems(), 0);
}

TEST_F(LanguageMenu, ChoosingALanguageLoadsItAndMovesTheMark)
{
  Put("Calvoria.deDE");
  Put("Calvoria.frFR", "\"Cancel\" \"Annuler\"\n");
  KZLangMenu* menu = Build();
  // SetLangFile translates the list in place, so it must be filled first. The same call before the
  // "-default" step further down puts "Cancel" back; otherwise "Annuler" would still be there.
  menu->MirrorThisList(eLabel);
  int32 french = Labels()[0] == "Deutsch" ? 1 : 0;

  BMessage choice(*menu->ItemAt(french)->Message());
  testing::internal::CaptureStdout();
  menu->SetLangFile(&choice);
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(getLabel(2), "Annuler");
  EXPECT_EQ(Marked(), std::vector<int32>{french});
  EXPECT_EQ(menu->MarkedItem(), french);
  EXPECT_NE(trace.find(" Mark Item nr: " + std::to_string(french) + "\n"), std::string::npos) << trace;
  EXPECT_STREQ(AskStrSetting("Calvoria", "LAST", false), "frFR");

  // "-default": the dictionary cannot open "_none", so "_non" is stored and the labels stay
  // as the window rebuilt them.
  menu->MirrorThisList(eLabel);
  BMessage fallback(*menu->ItemAt(3)->Message());
  EXPECT_EQ(fallback.GetInt32("_MenuItem", -1), 3);
  menu->SetLangFile(&fallback);
  EXPECT_EQ(Marked(), std::vector<int32>{3}) << "both file items unmarked";
  EXPECT_STREQ(getLabel(2), "Cancel");
  EXPECT_STREQ(AskStrSetting("Calvoria", "LAST", false), "_non");
}

// _MenuItem moves the mark and _LangFilePath loads the file, each without the other. The steps
// build on one another: the mark set at 1 by the first message must survive the second, which
// carries only a path.
TEST_F(LanguageMenu, AMessageMissingAFieldDoesOnlyTheOtherHalf)
{
  Put("Calvoria.deDE");
  Put("Calvoria.frFR", "\"Cancel\" \"Annuler\"\n");
  KZLangMenu* menu = Build();
  menu->MirrorThisList(eLabel);

  BMessage markOnly(KZLangMenu::kLanguageSelected);
  markOnly.AddInt32("_MenuItem", 1);
  testing::internal::CaptureStdout();
  menu->SetLangFile(&markOnly);
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("KZLangMenu::SetLangFile: _LangFilePath nf.\n"), std::string::npos) << trace;
  EXPECT_EQ(Marked(), std::vector<int32>{1});
  EXPECT_STREQ(getLabel(2), "Cancel") << "nothing loaded";

  BMessage loadOnly(KZLangMenu::kLanguageSelected);
  loadOnly.AddString("_LangFilePath", (Program() + "/Dictionaries/Calvoria.frFR").c_str());
  testing::internal::CaptureStdout();
  menu->SetLangFile(&loadOnly);
  trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("KZLangMenu::SetLangFile: _MenuItem nf.\n"), std::string::npos) << trace;
  EXPECT_STREQ(getLabel(2), "Annuler");
  EXPECT_EQ(Marked(), std::vector<int32>{1}) << "the marks stay";

  BMessage farOff(KZLangMenu::kLanguageSelected);
  farOff.AddInt32("_MenuItem", 250);  // another program's message naming no item of ours
  // The old mark is removed even though no item 250 exists to receive the new one, so the menu
  // ends up without a mark.
  menu->SetLangFile(&farOff);
  EXPECT_TRUE(Marked().empty());
}

// No file was written, so the menu is empty; GetNameFor works on the given name alone. With a null
// buffer it prints its notice and returns.
TEST_F(LanguageMenu, TheNameBufferIsGuarded)
{
  KZLangMenu* menu = Build();
  testing::internal::CaptureStdout();
  menu->GetNameFor("Calvoria.deDE", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " oops no INTO-ADR \n");
  char name[kLanguageNameLength];
  menu->GetNameFor("Calvoria.nlBE.deDE", name);
  EXPECT_STREQ(name, "Belgisch");
}

TEST_F(LanguageMenu, TheShippedDictionariesAreOfferedFromTheBuildTree)
{
  // A program run from the build tree finds "Dictionaries" beside it there.
  for (const char* program : {"Calvoria", "AskAlmer"}) {
    // The fixture's folder is replaced by the build tree, so this test depends on the dictionaries
    // having been put there.
    KZLangMenu* menu = Build(program, BuildPath(""));
    std::vector<std::string> labels = Labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Deutsch"), labels.end()) << program;
    EXPECT_NE(std::find(labels.begin(), labels.end(),
                        "Fran\xc3\xa7"
                        "ais"),
              labels.end())
        << program;
    EXPECT_EQ(labels.back(), "-default") << program;
    // Stops before the last two items, the separator and "-default", which name no dictionary
    // file. With 4 items it visits 0 and 1.
    for (int32 index = 0; index + 2 < menu->CountItems(); index++) {
      std::string leaf = fs::path(menu->ItemAt(index)->Message()->GetString("_LangFilePath", "")).filename();
      EXPECT_EQ(leaf.rfind(program, 0), 0u) << "only the program's own dictionaries: " << leaf;
    }
    // The next round builds a menu for another program, so the menu is destroyed first and then
    // the dictionary it worked with, in the same order as in TearDown.
    fMenu.reset();
    EndDictionary();
  }
}

}  // namespace
