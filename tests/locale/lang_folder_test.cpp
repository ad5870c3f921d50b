/*
 * Checks how a dictionary file name becomes a menu name, which of several folders is searched for
 * dictionaries, and which files in it are offered. The name tests call LanguageNameFor on plain
 * strings. The folder tests build a small tree in a test home, construct a LangFolder from a
 * program folder and an installed data folder, and then look at Path and Scan. Files and folders
 * have to be in place before the LangFolder is constructed, so a changed tree is examined with a
 * new object.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LangFolder.h"
#include "LanguageNames.h"
#include "TestHome.h"

namespace {

namespace fs = std::filesystem;

struct NameCase {
  const char* fileName;
  const char* name;
};

class MenuName : public ::testing::TestWithParam<NameCase> {};

// The search starts at index 1, so ".deDE" keeps its own name, while in "..deDE" the code begins
// at index 1 and is found. Without a known code the whole file name is the menu name.
TEST_P(MenuName, FollowsTheFirstCodeOfTheTableFoundAfterTheFirstCharacter)
{
  char name[kLanguageNameLength];
  // Filling the buffer first makes a missing terminator visible, since the comparison would then
  // run into the x characters.
  memset(name, 'x', sizeof(name));
  LanguageNameFor(GetParam().fileName, name);
  EXPECT_STREQ(name, GetParam().name) << GetParam().fileName;
}

// The literal is split after \xa7 because a hex escape takes every hex digit that follows, and the
// a of "ais" would become part of it. When two codes occur, the position in the table decides, so
// reordering the table can change menu names.
INSTANTIATE_TEST_SUITE_P(
    Files, MenuName,
    ::testing::Values(NameCase{"Calvoria.deDE", "Deutsch"},
                      NameCase{"Calvoria.frFR",
                               "Fran\xc3\xa7"
                               "ais"},
                      NameCase{"AskAlmer.esES", "Espa\xc3\xb1ol"},
                      NameCase{"Calvoria.jaJP", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
                      NameCase{"Calvoria.trTR", "Tuerk\xc3\xa7"}, NameCase{"Calvoria.enUK", "English (UK)"},
                      NameCase{"Calvoria.deDE.nlBE", "Belgisch"},  // table order, not file-name order
                      NameCase{"Calvoria.nlBE.deDE", "Belgisch"}, NameCase{"Calvoria.xxXX", "Calvoria.xxXX"},
                      NameCase{"Calvoria.DEDE", "Calvoria.DEDE"},  // codes are compared with case
                      NameCase{".deDE", ".deDE"},                  // a code at the very start does not count
                      NameCase{"..deDE", "Deutsch"}, NameCase{"", ""}));

// The array is 4 bytes longer than the buffer the function may use, so a write past the end lands
// on an x that can be checked.
TEST(MenuNameLength, ALongNameIsCutToTheBufferWithoutSplittingACharacter)
{
  char name[kLanguageNameLength + 4];
  memset(name, 'x', sizeof(name));
  std::string plain(100, 'a');
  LanguageNameFor(plain.c_str(), name);
  EXPECT_EQ(std::string(name), plain.substr(0, kLanguageNameLength - 1));
  EXPECT_EQ(name[kLanguageNameLength], 'x') << "nothing written past the buffer";

  // The accented letter takes two bytes, at indexes kLanguageNameLength - 2 and - 1. The second
  // one would need the terminator's place, so the whole letter is dropped instead of leaving half
  // of it.
  std::string accented = std::string(kLanguageNameLength - 2, 'a') + "\xc3\xa9tude";
  LanguageNameFor(accented.c_str(), name);
  EXPECT_EQ(std::string(name), std::string(kLanguageNameLength - 2, 'a'));

  LanguageNameFor("Calvoria.deDE", nullptr);  // no buffer: nothing happens
  // A missing file name still writes the buffer and leaves an empty string there.
  LanguageNameFor(nullptr, name);
  EXPECT_STREQ(name, "");
}

class DictionaryFolder : public ::testing::Test {
 protected:
  // Program and Data only compose paths. The folders come into being through Put or
  // create_directories, so a test decides which of the candidates exist.
  std::string Program() const { return fHome.Path() + "/bin"; }
  std::string Data() const { return fHome.Path() + "/share/Dictionaries"; }
  std::string Put(const std::string& relative, const std::string& text = "\"OK\" \"Gut\"\n")
  {
    return fHome.WriteFile(relative, text);
  }

  // The file names LangFolder lists, in order.
  static std::vector<std::string> Leaves(const std::vector<LangFolder::Dictionary>& found)
  {
    std::vector<std::string> leaves;
    for (const auto& dictionary : found) leaves.push_back(dictionary.leaf.String());
    return leaves;
  }

  TestHome fHome;
};

// Folders are added from the lowest priority to the highest, and each block constructs a new
// LangFolder so that the choice is made again. The installed folder stays in place throughout,
// which shows that the later results come from the order and not from a lack of alternatives.
TEST_F(DictionaryFolder, IsBesideTheProgramThenInLanguageThenTheInstalledOne)
{
  Put("share/Dictionaries/Calvoria.frFR");
  fs::create_directories(Program());
  {
    LangFolder folder(Program().c_str(), Data().c_str());
    ASSERT_EQ(folder.InitCheck(), B_OK);
    EXPECT_EQ(std::string(folder.Path()), Data());
  }
  Put("bin/Language/Dictionaries/Calvoria.deDE");
  {
    LangFolder folder(Program().c_str(), Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), Program() + "/Language/Dictionaries");
    EXPECT_EQ(Leaves(folder.Scan("Calvoria", "")), std::vector<std::string>{"Calvoria.deDE"});
  }
  Put("bin/Dictionaries/Calvoria.itIT");
  {
    LangFolder folder(Program().c_str(), Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), Program() + "/Dictionaries");
  }
  {
    // bin/Dictionaries exists by now, yet an empty program folder rules out the candidates beside
    // the program.
    LangFolder folder("", Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), Data()) << "an unknown executable leaves the installed one";
  }
}

// A tree installed to any prefix (or moved) finds its own data before the configured one.
TEST_F(DictionaryFolder, AnInstalledProgramUsesTheDataOfItsOwnPrefix)
{
  // The own data folder is reached from the parent of the program folder: for bin under the test
  // home it is share/calvoria/Dictionaries under the same home. Data() names a different folder
  // that also holds a file, so a wrong choice would show in Path.
  const std::string own = fHome.Path() + "/share/calvoria/Dictionaries";
  Put("share/Dictionaries/Calvoria.frFR");
  Put("share/calvoria/Dictionaries/Calvoria.deDE");
  fs::create_directories(Program());
  {
    LangFolder folder(Program().c_str(), Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), own);
    EXPECT_EQ(Leaves(folder.Scan("Calvoria", "")), std::vector<std::string>{"Calvoria.deDE"});
  }
  {
    LangFolder folder((Program() + "/").c_str(), Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), own) << "a trailing slash names the same folder";
  }
  Put("bin/Dictionaries/Calvoria.itIT");
  {
    LangFolder folder(Program().c_str(), Data().c_str());
    EXPECT_EQ(std::string(folder.Path()), Program() + "/Dictionaries")
        << "beside the program still comes first";
  }
  // This works on the path text alone: the last part is replaced, so /usr/bin leads to
  // /usr/share/calvoria/Dictionaries. The root has no parent and gives an empty path.
  EXPECT_EQ(std::string(LangFolder::InstalledFolderFor("/usr/bin").String()),
            "/usr/share/calvoria/Dictionaries");
  EXPECT_EQ(std::string(LangFolder::InstalledFolderFor("/bin").String()), "/share/calvoria/Dictionaries");
  EXPECT_EQ(std::string(LangFolder::InstalledFolderFor("/").String()), "");
}

TEST_F(DictionaryFolder, NoFolderAtAllListsNothing)
{
  // The output is captured around the constructor, as that is where the folders are tried and
  // reported.
  testing::internal::CaptureStdout();
  LangFolder folder(Program().c_str(), Data().c_str());
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(folder.InitCheck(), B_OK);
  EXPECT_TRUE(folder.Scan("Calvoria", "deDE").empty());
  EXPECT_NE(trace.find("KZLangMenu: '" + Program() + "/Language/Dictionaries'\n"), std::string::npos)
      << trace;
}

// A name must start with the program's name, compared without regard to case, so calvoria.frFR is
// listed and MyCalvoria.esES is not. An unknown code is no obstacle. Links are followed: one to a
// readable file counts, one to a missing file does not.
TEST_F(DictionaryFolder, ListsTheProgramsReadableFilesInTheFoldersOrder)
{
  Put("bin/Dictionaries/Calvoria.deDE");
  Put("bin/Dictionaries/ReadMe");
  Put("bin/Dictionaries/calvoria.frFR");
  Put("bin/Dictionaries/Calvoria.xxXX");
  Put("bin/Dictionaries/Calvoria.itIT", "");  // empty: not offered
  Put("bin/Dictionaries/AskAlmer.deDE");
  Put("bin/Dictionaries/MyCalvoria.esES");
  fs::create_directories(Program() + "/Dictionaries/Calvoria.ruRU");  // a folder
  fs::create_symlink(Program() + "/Dictionaries/Calvoria.deDE", Program() + "/Dictionaries/Calvoria.svSE");
  fs::create_symlink(Program() + "/Dictionaries/gone", Program() + "/Dictionaries/Calvoria.noNO");

  // Directory order is not specified, so the expected list is read from the same folder instead of
  // being written down. Sorting the result in Scan would break this comparison.
  std::vector<std::string> expected;
  for (const auto& item : fs::directory_iterator(Program() + "/Dictionaries")) {
    std::string leaf = item.path().filename().string();
    if (leaf == "calvoria.frFR" || leaf == "Calvoria.deDE" || leaf == "Calvoria.xxXX" ||
        leaf == "Calvoria.svSE")
      expected.push_back(leaf);
  }
  LangFolder folder(Program().c_str(), Data().c_str());
  testing::internal::CaptureStdout();
  std::vector<LangFolder::Dictionary> found = folder.Scan("Calvoria", "LAST");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Leaves(found), expected);
  for (const auto& dictionary : found) {
    EXPECT_FALSE(dictionary.lastSelected) << dictionary.path.String();
    // rfind with position 0 tests whether the path starts with the folder.
    EXPECT_EQ(std::string(dictionary.path.String()).rfind(Program() + "/Dictionaries/", 0), 0u);
  }

  // The same object can be scanned again for another program's name.
  std::vector<LangFolder::Dictionary> client = folder.Scan("AskAlmer", "");
  ASSERT_EQ(client.size(), 1u);
  EXPECT_STREQ(client[0].path.String(), (Program() + "/Dictionaries/AskAlmer.deDE").c_str());
}

// The last language is compared with case, so "dede" marks nothing. An empty one marks nothing
// either, although an empty string is contained in any path.
TEST_F(DictionaryFolder, TheLastLanguageMarksTheFilesWhosePathHoldsIt)
{
  Put("bin/Dictionaries/Calvoria.deDE");
  Put("bin/Dictionaries/Calvoria.frFR");
  LangFolder folder(Program().c_str(), Data().c_str());
  struct Case {
    const char* last;
    const char* selected;  // leaf, or "" for none
  } cases[] = {{"deDE", "Calvoria.deDE"},
               {"frFR", "Calvoria.frFR"},
               {"dede", ""},
               {"_non", ""},
               {"LAST", ""},
               {"", ""}};
  for (const Case& c : cases) {
    std::vector<std::string> selected;
    for (const auto& dictionary : folder.Scan("Calvoria", c.last)) {
      if (dictionary.lastSelected)
        selected.push_back(fs::path(dictionary.path.String()).filename().string());
    }
    std::vector<std::string> expected;
    if (c.selected[0] != '\0')
      expected.push_back(c.selected);
    EXPECT_EQ(selected, expected) << "last language '" << c.last << "'";
  }
}

}  // namespace
