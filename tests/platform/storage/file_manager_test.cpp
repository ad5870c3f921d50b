/*
 * Checks that open_with_file_manager hands its path to xdg-open unchanged and as a single
 * argument. The fixture puts a recording script first on PATH, and the tests compare the record it
 * leaves.
 */
#include <FileManager.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestHome.h"

namespace {

// The children this process still has (running or zombie), from /proc.
int CountChildren()
{
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    std::string pid;
    while (children >> pid) count++;
  }
  return count;
}

// A fake xdg-open first on PATH that writes its arguments, one per line, to a record file.
class FileManagerTest : public testing::Test {
 protected:
  void SetUp() override
  {
    const char* path = getenv("PATH");
    fSavedPath = path ? path : "";
    fBin = fHome.Path() + "/bin";
    fRecord = fHome.Path() + "/record";
    std::filesystem::create_directories(fBin);
    std::ofstream script(fBin + "/xdg-open");
    // The script writes to a temporary name and then renames it, so once the record exists it is
    // complete.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << fRecord << ".tmp\"\nmv \""
           << fRecord << ".tmp\" \"" << fRecord << "\"\n";
    script.close();
    std::filesystem::permissions(fBin + "/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (fBin + ":" + fSavedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", fSavedPath.c_str(), 1); }

  // The helper runs on its own, so the record is awaited for up to 5 seconds; the placeholder text
  // matches no expected path.
  std::string Recorded()
  {
    if (!WaitFor([this] { return std::filesystem::exists(fRecord); }, 5000))
      return "<nothing recorded>";
    return fHome.ReadFile("record");
  }

  TestHome fHome;
  std::string fSavedPath, fBin, fRecord;
};

TEST_F(FileManagerTest, PathIsOneArgumentWhateverItHolds)
{
  std::string path = fHome.Path() + "/people/Almer Cal/it's \"$HOME\" `id`; rm -rf x.html";
  ASSERT_EQ(open_with_file_manager(path.c_str()), B_OK);
  // One line means one argument: splitting at the spaces would give several.
  EXPECT_EQ(Recorded(), path + "\n");
  EXPECT_TRUE(WaitFor([] { return CountChildren() == 0; }, 5000)) << "the helper was not reaped";
}

TEST_F(FileManagerTest, LeadingDashIsNotAnOption)
{
  ASSERT_EQ(open_with_file_manager("--help"), B_OK);
  EXPECT_EQ(Recorded(), "./--help\n");
}

TEST_F(FileManagerTest, MissingHelperIsAStatusNotACrash)
{
  // The fixture never creates this folder, so no xdg-open can be found.
  setenv("PATH", (fHome.Path() + "/empty").c_str(), 1);
  EXPECT_LT(open_with_file_manager("/tmp"), 0);
  EXPECT_EQ(open_with_file_manager(nullptr), B_BAD_VALUE);
  EXPECT_EQ(open_with_file_manager(""), B_BAD_VALUE);
}

}  // namespace
