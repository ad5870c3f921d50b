/*
 * Checks that the test process runs with its home variables pointing into the build tree, and that
 * a TestHome swaps them for the length of its scope. The tests read the real environment, so they
 * depend on the process having been started with that private setup.
 */
#include <TestHome.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The order matters: the tests below use index 0 for HOME and index 1 for XDG_CONFIG_HOME.
const char* kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

std::string Variable(const char* name)
{
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

// Compares path components, so "/b2" is not below "/b": the relative path is "../b2". The folder
// itself gives "." and counts as below. Callers resolve links in path first, as only folder is
// resolved here.
bool IsBelow(const std::string& path, const std::string& folder)
{
  fs::path relative = fs::path(path).lexically_relative(fs::weakly_canonical(folder));
  return !relative.empty() && *relative.begin() != "..";
}

// Whatever a test writes without a TestHome of its own must stay in the build tree.
TEST(TestProcess, StartsInAPrivateHomeBelowTheBuildTree)
{
  std::string homes = BuildPath("test-homes");
  std::string home = Variable("HOME");
  ASSERT_TRUE(IsBelow(fs::weakly_canonical(home), homes)) << "HOME is " << home;
  for (const char* name : kHomeVariables) {
    std::string value = Variable(name);
    EXPECT_TRUE(fs::is_directory(value)) << name << " is " << value;
    EXPECT_TRUE(IsBelow(fs::weakly_canonical(value), fs::weakly_canonical(home))) << name << " is " << value;
  }
  EXPECT_TRUE(fs::exists(SourcePath("tests/support/TestHome.h")));
  EXPECT_TRUE(fs::is_directory(BuildPath("tests")));
  EXPECT_STREQ(getenv("PLATFORM_DISPLAY"), "headless");
}

TEST(TestProcess, ATestHomeReplacesTheProcessHomeAndGivesItBack)
{
  std::string before[4];
  for (int i = 0; i < 4; i++) before[i] = Variable(kHomeVariables[i]);
  // Declared outside the block so the removed folder can still be named after the TestHome is
  // destroyed.
  std::string inner;
  {
    TestHome home;
    inner = home.Path();
    EXPECT_EQ(Variable("HOME"), inner);
    EXPECT_EQ(Variable("XDG_DATA_HOME"), home.DataPath());
    EXPECT_NE(Variable("XDG_CONFIG_HOME"), before[1]);
    home.WriteFile("a/b.txt", "x");
    EXPECT_EQ(home.ReadFile("a/b.txt"), "x");
  }
  for (int i = 0; i < 4; i++) EXPECT_EQ(Variable(kHomeVariables[i]), before[i]) << kHomeVariables[i];
  EXPECT_FALSE(fs::exists(inner));
  EXPECT_TRUE(fs::is_directory(before[0]));
}

}  // namespace
