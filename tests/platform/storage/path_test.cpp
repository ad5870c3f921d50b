/*
 * Checks how paths are mapped, folded and assembled. Fixed prefixes such as /boot/home and /Ram
 * must land in the user's own folders, first through platform::MapPath and then through BPath,
 * which has to agree. Further tests cover the fallbacks for unset XDG variables, the limits on
 * length, and find_directory. Tests that depend on these variables set or unset them after
 * creating their TestHome.
 */
#include <FindDirectory.h>
#include <Path.h>
#include <PathMapping.h>
#include <StorageDefs.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestHome.h"

namespace {

// Builds a test name from a row's index and its first string. Test names take only letters, digits
// and underscores, so other characters become underscores; the index keeps rows apart that would
// then look alike. Row 3 of the folding table, "/..", becomes "3____".
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info)
{
  std::string name = std::to_string(info.index) + "_";
  // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
  for (char c : std::string(info.param.first()))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Rows: the programs' fixed path and where it lands below the private home ("~" is $HOME).
struct MappingCase {
  const char* fixed;
  const char* expected;
  const char* first() const { return fixed; }
};

class PathMappingTable : public testing::TestWithParam<MappingCase> {};

// Replaces a leading "~" with the home of the running test, so "~/cfg" becomes that home followed
// by /cfg. The home is known only at run time, so the table cannot hold it. Other patterns pass
// through unchanged.
std::string Expand(const TestHome& home, const std::string& pattern)
{
  std::string out = pattern;
  if (out.rfind("~", 0) == 0)
    out = home.Path() + out.substr(1);
  return out;
}

TEST_P(PathMappingTable, MapsOntoTheUsersFolders)
{
  TestHome home;
  // Both variables point to folders unlike the defaults, so a mapping that ignored them would
  // fail.
  setenv("XDG_CONFIG_HOME", (home.Path() + "/cfg").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home.Path() + "/run").c_str(), 1);
  EXPECT_EQ(platform::MapPath(GetParam().fixed), Expand(home, GetParam().expected));
  BPath path(GetParam().fixed);
  ASSERT_EQ(path.InitCheck(), B_OK);
  EXPECT_EQ(std::string(path.Path()), Expand(home, GetParam().expected));
}

// The rows for /boot/homework and /Ramp check that a prefix matches whole components only: they
// begin like mapped paths but must stay as they are. The settings rows show that the longer prefix
// wins over /boot/home.
INSTANTIATE_TEST_SUITE_P(
    Fixed, PathMappingTable,
    testing::Values(MappingCase{"/boot/home", "~"}, MappingCase{"/boot/home/events", "~/events"},
                    MappingCase{"/boot/home/people/AlmerCal", "~/people/AlmerCal"},
                    MappingCase{"/boot/home/Calvoria_deDE_Missing.txt", "~/Calvoria_deDE_Missing.txt"},
                    MappingCase{"/boot/home/config/settings", "~/cfg"},
                    MappingCase{"/boot/home/config/settings/_LP_x-vnd.KZ", "~/cfg/_LP_x-vnd.KZ"},
                    MappingCase{"/Ram/Almer20103.png", "~/run/Almer20103.png"},
                    MappingCase{"/boot/homework", "/boot/homework"}, MappingCase{"/Ramp", "/Ramp"},
                    MappingCase{"/usr/share/locale", "/usr/share/locale"}),
    RowName<MappingCase>);

TEST(PathMapping, RamFallsBackToDevShm)
{
  TestHome home;
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::MapPath("/Ram/x"), "/dev/shm/x");
  setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  EXPECT_EQ(platform::MapPath("/Ram/x"), "/dev/shm/x") << "a relative XDG value counts as unset";
}

TEST(PathMapping, SettingsDefaultToDotConfig)
{
  TestHome home;
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(platform::ConfigFolder(), home.Path() + "/.config");
}

// An absolute path and the form it must have after folding.
struct FoldCase {
  const char* input;
  const char* folded;
  const char* first() const { return input; }
};

class PathFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(PathFolding, FoldsDotsAndSlashes)
{
  EXPECT_EQ(platform::ResolvePath(GetParam().input), GetParam().folded);
}

// Going up from the root stays at the root, so "/a/../.." ends as "/". Doubled and trailing
// slashes disappear.
INSTANTIATE_TEST_SUITE_P(Rules, PathFolding,
                         testing::Values(FoldCase{"/a/b/../c", "/a/c"}, FoldCase{"/a//b/", "/a/b"},
                                         FoldCase{"/./a/.", "/a"}, FoldCase{"/..", "/"},
                                         FoldCase{"/a/../..", "/"}, FoldCase{"/", "/"}),
                         RowName<FoldCase>);

TEST(Path, AppendParentAndLeaf)
{
  BPath path("/usr", "share");
  ASSERT_EQ(path.InitCheck(), B_OK);
  EXPECT_STREQ(path.Path(), "/usr/share");
  ASSERT_EQ(path.Append("locale/de"), B_OK);
  EXPECT_STREQ(path.Path(), "/usr/share/locale/de");
  EXPECT_STREQ(path.Leaf(), "de");
  // An absolute path cannot be appended, and the refusal leaves the old path in place.
  EXPECT_EQ(path.Append("/abs"), B_BAD_VALUE);
  EXPECT_STREQ(path.Path(), "/usr/share/locale/de");

  BPath parent;
  ASSERT_EQ(path.GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/usr/share/locale");
  BPath root("/");
  // The root has an empty leaf rather than a null one, which is kept for unset paths, and it has
  // no parent.
  EXPECT_STREQ(root.Leaf(), "");
  EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(BPath("/a", "/b").InitCheck(), B_BAD_VALUE);
}

TEST(Path, RelativePathsStartAtTheWorkingFolder)
{
  std::string cwd = std::filesystem::current_path().string();
  BPath path("sub/file");
  EXPECT_EQ(std::string(path.Path()), cwd + "/sub/file");
}

TEST(Path, UnsetAndOverlongPaths)
{
  BPath none;
  EXPECT_EQ(none.InitCheck(), B_NO_INIT);
  EXPECT_EQ(none.Path(), nullptr);
  EXPECT_EQ(none.Leaf(), nullptr);
  EXPECT_EQ(none.Append("x"), B_NO_INIT);

  // A name of exactly B_FILE_NAME_LENGTH characters is already too long.
  std::string longName(B_FILE_NAME_LENGTH, 'n');
  EXPECT_EQ(BPath(("/tmp/" + longName).c_str()).InitCheck(), B_NAME_TOO_LONG);
  // Every component is short here, so only the total length can cause the refusal.
  std::string longPath;
  while (longPath.size() < B_PATH_NAME_LENGTH) longPath += "/folder";
  EXPECT_EQ(BPath(longPath.c_str()).InitCheck(), B_NAME_TOO_LONG);
  BPath ok("/tmp");
  // A failed Append keeps the path valid and unchanged.
  EXPECT_EQ(ok.Append(longName.c_str()), B_NAME_TOO_LONG);
  EXPECT_STREQ(ok.Path(), "/tmp");
}

TEST(FindDirectory, UserFoldersUnderThePrivateHome)
{
  TestHome home;
  BPath path;
  ASSERT_EQ(find_directory(B_USER_DIRECTORY, &path), B_OK);
  EXPECT_EQ(std::string(path.Path()), home.Path());
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
  EXPECT_EQ(std::string(path.Path()), home.ConfigPath());
  ASSERT_EQ(find_directory(B_USER_DATA_DIRECTORY, &path), B_OK);
  EXPECT_EQ(std::string(path.Path()), home.DataPath());
  ASSERT_EQ(find_directory(B_SYSTEM_DIRECTORY, &path), B_OK);
  EXPECT_STREQ(path.Path(), "/usr");
}

TEST(FindDirectory, CreateFlagMakesTheSettingsFolder)
{
  TestHome home;
  // Two levels that do not exist yet, so the create flag has to make the parent as well.
  std::string settings = home.Path() + "/elsewhere/config";
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  BPath path;
  // The path is reported even though the folder is missing.
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, false), B_OK);
  EXPECT_EQ(std::string(path.Path()), settings);
  EXPECT_FALSE(std::filesystem::exists(settings)) << "without the flag nothing is created";
  ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
  EXPECT_TRUE(std::filesystem::is_directory(settings));
}

TEST(FindDirectory, BufferForm)
{
  TestHome home;
  char buffer[B_PATH_NAME_LENGTH];
  ASSERT_EQ(find_directory(B_USER_DIRECTORY, 0, false, buffer, sizeof(buffer)), B_OK);
  EXPECT_EQ(std::string(buffer), home.Path());
  // Four bytes cannot hold the home's path; this must be an error and not a shortened path.
  char tiny[4];
  EXPECT_EQ(find_directory(B_USER_DIRECTORY, 0, false, tiny, sizeof(tiny)), B_BUFFER_OVERFLOW);
}

}  // namespace
