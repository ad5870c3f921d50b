// Where the program looks for one of its modules.
#include <LoadableModule.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of inputs to module_paths with the full list expected back. The comparison covers order
// as well as content, since the list is a search order.
struct PathCase {
  const char* name;
  const char* executableFolder;
  const char* installed;
  // Adds a last candidate only when the executable lies strictly below it. With both at "/b" the
  // first path already covers it, so no third one appears.
  const char* buildFolder;
  // Paths are joined but not normalised, so "/b/../lib/calvoria" keeps its dots.
  std::vector<std::string> paths;
};

class ModulePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(ModulePaths, BesideThenInstalledThenTheBuildTree)
{
  const PathCase& row = GetParam();
  EXPECT_EQ(BPrivate::module_paths("display-sdl.so", row.executableFolder, row.installed, row.buildFolder),
            row.paths);
}

// "/b2/bin" shares the leading characters of "/b" but is not inside it, so the match must respect
// whole path components. An absolute installed folder replaces the executable's folder instead of
// being appended to it. Without an executable folder the list is empty, even though the other two
// folders are given.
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

}  // namespace
