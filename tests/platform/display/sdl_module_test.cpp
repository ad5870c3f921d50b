// The program's side of the SDL module: where it looks for it, and what it refuses to load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHome.h"
#include "display/sdl/SDLBackend.h"

namespace {

// The arguments of ModulePaths and the list it should return, in search order. The paths are
// compared as text, so "/b/../lib" stays unresolved and none of the folders has to exist.
struct PathCase {
  const char* name;
  const char* executableFolder;
  const char* installed;
  const char* buildFolder;
  std::vector<std::string> paths;
};

class ModulePaths : public ::testing::TestWithParam<PathCase> {};

// The order matters, as LoadModule stops at the first file that is there: a module beside the
// program comes before the installed one, and the build tree's comes last.
TEST_P(ModulePaths, BesideThenInstalledThenTheBuildTree)
{
  const PathCase& row = GetParam();
  EXPECT_EQ(SDLBackend::ModulePaths(row.executableFolder, row.installed, row.buildFolder), row.paths);
}

// The build folder is added only for a program inside the build tree, and not twice when the
// program is at its root. "Inside" goes by whole folder names, so /b2/bin is not under /b. A
// relative library folder is joined to the program's folder, while an absolute one stands alone.
// Without a program folder the list is empty, even though the other two are given.
INSTANTIATE_TEST_SUITE_P(
    Folders, ModulePaths,
    ::testing::Values(PathCase{"BuildTreesRoot",
                               "/b",
                               "../lib/calvoria",
                               "/b",
                               {"/b/display-sdl.so", "/b/../lib/calvoria/display-sdl.so"}},
                      PathCase{"ProbeInTheBuildTree",
                               "/b/tests/e2e",
                               "../lib/calvoria",
                               "/b",
                               {"/b/tests/e2e/display-sdl.so", "/b/tests/e2e/../lib/calvoria/display-sdl.so",
                                "/b/display-sdl.so"}},
                      PathCase{"InstalledElsewhere",
                               "/opt/c/bin",
                               "../lib/calvoria",
                               "/b",
                               {"/opt/c/bin/display-sdl.so", "/opt/c/bin/../lib/calvoria/display-sdl.so"}},
                      PathCase{"FolderThatOnlyStartsLikeTheBuildTree",
                               "/b2/bin",
                               "../lib/calvoria",
                               "/b",
                               {"/b2/bin/display-sdl.so", "/b2/bin/../lib/calvoria/display-sdl.so"}},
                      PathCase{"AbsoluteLibraryFolder",
                               "/opt/c/bin",
                               "/usr/lib/calvoria",
                               "",
                               {"/opt/c/bin/display-sdl.so", "/usr/lib/calvoria/display-sdl.so"}},
                      PathCase{"NoExecutableFolder", "", "../lib/calvoria", "/b", {}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Each module path stands for a file: one that is not there, one that is no library, modules
// built for these tests, and the real one.
enum class File { kMissing, kText, kNoEntry, kOtherBuild, kReal };

// Rows name kinds of file rather than paths, because the real paths are known only at run time or
// from the build's macros.
struct LoadCase {
  const char* name;
  std::vector<File> files;  // looked at in this order
  bool loads;
  // Matched as a substring, since the full message may also hold a path or the loader's own words.
  // Rows that load leave it empty and it is not read.
  const char* reason;  // a part of the refusal
};

class LoadModule : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadModule, LoadsTheFirstThereOrSaysWhyNot)
{
  const LoadCase& row = GetParam();
  TestHome home;
  // Nothing creates this folder, so opening the path fails for want of a file.
  std::string missing = home.Path() + "/nowhere/display-sdl.so";
  // Has the module's file name but no library inside, so it is found and then fails to load.
  std::string text = home.WriteFile("text/display-sdl.so", "not a library\n");
  std::vector<std::string> paths;
  for (File file : row.files) {
    switch (file) {
      case File::kMissing:
        paths.push_back(missing);
        break;
      case File::kText:
        paths.push_back(text);
        break;
      case File::kNoEntry:
        paths.push_back(CLV_NO_ENTRY_MODULE);
        break;
      case File::kOtherBuild:
        paths.push_back(CLV_OTHER_BUILD_MODULE);
        break;
      case File::kReal:
        paths.push_back(CLV_SDL_MODULE);
        break;
    }
  }
  SDLBackend::Loaded loaded = SDLBackend::LoadModule(paths);
  if (row.loads) {
    ASSERT_NE(loaded.entry, nullptr) << loaded.error;
    // The entry must carry the ABI number this test was built with. Its two functions are only
    // checked to be there; calling them is not part of this test, so no display is needed.
    EXPECT_EQ(loaded.entry->abi, SDLModule::kABI);
    EXPECT_NE(loaded.entry->refusal, nullptr);
    EXPECT_NE(loaded.entry->start, nullptr);
    return;
  }
  EXPECT_EQ(loaded.entry, nullptr);
  // The loader's own error is printed on a mismatch, as its wording may come from the system.
  EXPECT_NE(loaded.error.find(row.reason), std::string::npos) << loaded.error;
}

// Only a missing file lets the search go on. A file that is there but unusable ends it with a
// refusal, even with the real module next in the list, as the NoLibrary and OtherBuild rows show.
// In FirstThereWins the module of another build comes after the real one and is not reached. An
// empty list has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Modules, LoadModule,
    ::testing::Values(LoadCase{"Real", {File::kReal}, true, ""},
                      LoadCase{"FirstThereWins", {File::kMissing, File::kReal, File::kOtherBuild}, true, ""},
                      LoadCase{"NoneThere", {File::kMissing}, false, "No such file"},
                      LoadCase{"NoLibrary", {File::kText, File::kReal}, false, "display-sdl.so"},
                      LoadCase{"NoEntry", {File::kNoEntry}, false, "is not a display module"},
                      LoadCase{"OtherBuild", {File::kOtherBuild, File::kReal}, false, "of another build"},
                      LoadCase{"NothingToLook", {}, false, "no folder"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
