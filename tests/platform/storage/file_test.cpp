/*
 * Checks BFile against real files: what each open mode does to existing and missing files, how the
 * position moves, and which status a failed open reports. The mode table drives one parameterised
 * test that opens, writes one byte where allowed, closes and then looks at the contents. The
 * remaining tests each build their own TestHome, and one needs root to mount a read-only file
 * system.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestHome.h"

namespace {

// One row of the mode table: the starting state, the expected status, and the contents left
// behind. The label becomes the test name.
struct OpenCase {
  const char* label;
  uint32 mode;
  bool exists;
  status_t status;
  const char* contentsAfter;  // of the file once closed; nullptr: must not exist
};

class FileOpenModes : public testing::TestWithParam<OpenCase> {
 protected:
  TestHome fHome;
};

TEST_P(FileOpenModes, OpenAsTheModeSays)
{
  const OpenCase& c = GetParam();
  std::string path = fHome.Path() + "/file";
  if (c.exists)
    fHome.WriteFile("file", "old");
  {
    // The inner block closes the file before its contents are checked.
    BFile file(path.c_str(), c.mode);
    ASSERT_EQ(file.InitCheck(), c.status);
    // Read-only rows skip the write, so their file must come out unchanged.
    if (c.status == B_OK && file.IsWritable()) {
      EXPECT_EQ(file.Write("N", 1), 1);
    }
  }
  if (c.contentsAfter == nullptr)
    EXPECT_FALSE(std::filesystem::exists(path));
  else
    EXPECT_EQ(fHome.ReadFile("file"), c.contentsAfter);
}

// Existing files start as "old" and the test writes "N". Without erasing, the write replaces the
// first byte and gives "Nld"; erasing first gives "N"; opening at the end gives "oldN". A refused
// open must leave "old" as it was.
INSTANTIATE_TEST_SUITE_P(
    Modes, FileOpenModes,
    testing::Values(
        OpenCase{"ReadMissing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND, nullptr},
        OpenCase{"ReadExisting", B_READ_ONLY, true, B_OK, "old"},
        OpenCase{"WriteKeepsTail", B_WRITE_ONLY, true, B_OK, "Nld"},
        OpenCase{"WriteMissing", B_WRITE_ONLY, false, B_ENTRY_NOT_FOUND, nullptr},
        OpenCase{"CreateMissing", B_READ_WRITE | B_CREATE_FILE, false, B_OK, "N"},
        OpenCase{"CreateExisting", B_READ_WRITE | B_CREATE_FILE, true, B_OK, "Nld"},
        OpenCase{"Erase", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, true, B_OK, "N"},
        OpenCase{"FailIfExists", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, true, B_FILE_EXISTS, "old"},
        OpenCase{"FailIfExistsNew", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, false, B_OK, "N"},
        OpenCase{"AtEnd", B_WRITE_ONLY | B_OPEN_AT_END, true, B_OK, "oldN"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(File, ReadWriteSeekAndSize)
{
  TestHome home;
  BFile file((home.Path() + "/data").c_str(), B_READ_WRITE | B_CREATE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  EXPECT_EQ(file.Write("clv_prefs", 9), 9);
  EXPECT_EQ(file.Position(), 9);
  EXPECT_EQ(file.Seek(2, SEEK_SET), 2);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_STREQ(buffer, "v_p");
  // The position is 5 here, from the seek to 2 and the 3 bytes read, and the two calls with
  // explicit offsets must not move it.
  EXPECT_EQ(file.WriteAt(0, "CLV", 3), 3);
  // Asks for 16 bytes and gets the 9 there are.
  EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 9);
  EXPECT_EQ(std::string(buffer, 9), "CLV_prefs");
  EXPECT_EQ(file.Position(), 5) << "ReadAt and WriteAt leave the position alone";
  // One before the end of 9 bytes is 8.
  EXPECT_EQ(file.Seek(-1, SEEK_END), 8);
  ASSERT_EQ(file.SetSize(4), B_OK);
  off_t size = 0;
  ASSERT_EQ(file.GetSize(&size), B_OK);
  EXPECT_EQ(size, 4);
  EXPECT_TRUE(file.IsFile());
  EXPECT_TRUE(file.IsReadable());
  EXPECT_TRUE(file.IsWritable());

  file.Unset();
  EXPECT_EQ(file.InitCheck(), B_NO_INIT);
  // After Unset the object remains usable but refuses to write.
  EXPECT_LT(file.Write("x", 1), 0);
}

TEST(File, AccessModesAreEnforced)
{
  TestHome home;
  std::string path = home.WriteFile("f", "abc");
  BFile reader(path.c_str(), B_READ_ONLY);
  EXPECT_FALSE(reader.IsWritable());
  EXPECT_LT(reader.Write("x", 1), 0);
  BFile writer(path.c_str(), B_WRITE_ONLY);
  char c;
  EXPECT_FALSE(writer.IsReadable());
  EXPECT_LT(writer.Read(&c, 1), 0);
}

TEST(File, FolderIsNotAFile)
{
  TestHome home;
  EXPECT_EQ(BFile(home.Path().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
}

TEST(File, FailedCreationReportsAnError)
{
  TestHome home;
  // Below a regular file nothing can be created, whoever runs the test.
  std::string blocker = home.WriteFile("plain", "x");
  BFile below((blocker + "/Almer201003.png").c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  EXPECT_EQ(below.InitCheck(), B_NOT_A_DIRECTORY);
  // Creating a file does not create the folders above it.
  BFile missing((home.Path() + "/no/such/folder/f").c_str(), B_READ_WRITE | B_CREATE_FILE);
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(File, ReadOnlyFileSystemRefusesCreation)
{
  TestHome home;
  std::string mountPoint = home.Path() + "/ro";
  std::filesystem::create_directories(mountPoint);
  // The mount is tried only as root; otherwise the test is skipped before anything is opened.
  if (geteuid() != 0 || mount("none", mountPoint.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a read-only tmpfs here (needs root)";
  BFile file((mountPoint + "/x.png").c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
  // The status is kept so that the mount can be detached before the check. The detach is lazy
  // because file is still in scope.
  status_t status = file.InitCheck();
  umount2(mountPoint.c_str(), MNT_DETACH);
  EXPECT_EQ(status, B_READ_ONLY_DEVICE);
}

TEST(File, CopiesShareTheOpenFile)
{
  TestHome home;
  BFile file((home.Path() + "/f").c_str(), B_READ_WRITE | B_CREATE_FILE);
  BFile copy(file);
  ASSERT_EQ(copy.InitCheck(), B_OK);
  EXPECT_EQ(copy.Write("ab", 2), 2);
  // Dropping the original must not close the file for the copy, which goes on to write at offset
  // 2.
  file.Unset();
  EXPECT_EQ(copy.WriteAt(2, "c", 1), 1);
  EXPECT_EQ(home.ReadFile("f"), "abc");
}

}  // namespace
