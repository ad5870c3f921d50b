/*
 * Exercises node attributes through BNode and BFile, and then the bytes they leave on disk. The
 * parameterised suite runs its tests twice, once with the default store and once with
 * PLATFORM_ATTRIBUTES set to sidecar; the fixture sets that variable before it opens the node and
 * clears it afterwards. The AttributeLayout tests go round the API with getfattr and setxattr, to
 * fix the stored format as a type code followed by the data. The last fixture mounts a ramfs,
 * where the sidecar has to take over without being forced.
 */
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <String.h>
#include <TypeConstants.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestHome.h"
#include "storage/AttributeStore.h"

namespace {

// Four 4-byte floats, 16 bytes in all, so the first 8 bytes are exactly left and top. The short
// read test depends on this layout.
struct Rect {
  float left, top, right, bottom;
};

// Runs a command through the shell and returns what it printed. If the pipe cannot be opened the
// result is empty, and the exit status is dropped, so a missing tool shows up only as text the
// caller fails to find.
std::string Shell(const std::string& command)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return output;
  char buffer[512];
  // fread gives 0 at the end of the output, which ends the loop; appending by count keeps zero
  // bytes in the output.
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

enum class Store { kXattr, kSidecar };

// Every attribute rule holds for both stores: the extended attributes and the forced sidecar.
class AttributeTest : public testing::TestWithParam<Store> {
 protected:
  // The variable is set before SetTo, so the forced store is in place for every call made on
  // fNode.
  void SetUp() override
  {
    if (GetParam() == Store::kSidecar)
      setenv("PLATFORM_ATTRIBUTES", "sidecar", 1);
    fPath = fHome.WriteFile("node", "data");
    ASSERT_EQ(fNode.SetTo(fPath.c_str()), B_OK);
  }
  // The environment belongs to the whole process: left set, the variable would force the sidecar
  // on later tests too. TearDown runs even when the assertion in SetUp fails.
  void TearDown() override { unsetenv("PLATFORM_ATTRIBUTES"); }

  // Members are destroyed in reverse order, so the node goes before the home that holds its file.
  TestHome fHome;
  std::string fPath;
  BNode fNode;
};

TEST_P(AttributeTest, EachTypeReadsBackWithItsCodeAndSize)
{
  bool flag = true;
  int32 number = -123456;
  int64 big = INT64_C(-9876543210);
  float real = 1.5f;
  double precise = 2.25;
  Rect frame = {130, 130, 450, 206};
  const char text[] = "deDE";
  // The zero in the middle shows that values are handled by length and not as C strings. sizeof
  // counts it and the closing zero, 15 bytes in all.
  const char message[] = "\x01\x02\x00\x03 flattened";
  struct Case {
    const char* name;
    type_code type;
    const void* data;
    size_t size;
  } cases[] = {
      {"a_bool", B_BOOL_TYPE, &flag, sizeof(flag)},
      {"a_long", B_INT32_TYPE, &number, sizeof(number)},
      {"a_llng", B_INT64_TYPE, &big, sizeof(big)},
      {"a_float", B_FLOAT_TYPE, &real, sizeof(real)},
      {"a_double", B_DOUBLE_TYPE, &precise, sizeof(precise)},
      {"a_rect", B_RECT_TYPE, &frame, sizeof(frame)},
      {"a_cstr", B_STRING_TYPE, text, sizeof(text)},
      {"a_msg", B_MESSAGE_TYPE, message, sizeof(message)},
  };
  // All eight are written before the first read, so the attributes must also coexist on one node.
  for (const Case& c : cases)
    ASSERT_EQ(fNode.WriteAttr(c.name, c.type, 0, c.data, c.size), ssize_t(c.size)) << c.name;

  // A second node on the same path can only find what reached the store, not something remembered
  // by fNode.
  BNode reopened(fPath.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Larger than the biggest case (16 bytes), so the count returned by ReadAttr is the stored
    // size and not the size asked for.
    char buffer[64] = {};
    ASSERT_EQ(reopened.ReadAttr(c.name, c.type, 0, buffer, sizeof(buffer)), ssize_t(c.size));
    EXPECT_EQ(memcmp(buffer, c.data, c.size), 0);
    attr_info info;
    ASSERT_EQ(reopened.GetAttrInfo(c.name, &info), B_OK);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.size, off_t(c.size));
  }
}

TEST_P(AttributeTest, MissingAttributeIsEntryNotFound)
{
  // Filled beforehand, so that a failed read which still touched the buffer would show.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(fNode.ReadAttr("absent", B_INT32_TYPE, 0, buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(buffer[0], 'x');
  attr_info info;
  EXPECT_EQ(fNode.GetAttrInfo("absent", &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(fNode.RemoveAttr("absent"), B_ENTRY_NOT_FOUND);
}

TEST_P(AttributeTest, ShortAttributeFillsOnlyItsOwnBytes)
{
  // An 8-byte rectangle read into a 16-byte one: right and bottom keep their values.
  Rect stored = {10, 20, 0, 0};
  // Writes only the first two floats, left and top.
  ASSERT_EQ(fNode.WriteAttr("m_win_rect", B_RECT_TYPE, 0, &stored, 8), 8);
  Rect frame = {130, 130, 450, 206};
  ASSERT_EQ(fNode.ReadAttr("m_win_rect", B_RECT_TYPE, 0, &frame, sizeof(frame)), 8);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 20);
  EXPECT_EQ(frame.right, 450);
  EXPECT_EQ(frame.bottom, 206);

  // A 4-byte attribute read into a 1-byte value: only its first byte.
  int32 wide = 0x01020304;
  ASSERT_EQ(fNode.WriteAttr("window_tab", B_INT32_TYPE, 0, &wide, sizeof(wide)), 4);
  // 0xff matches none of the four bytes of wide, so a read that left the value alone could not
  // pass.
  uint8 narrow = 0xff;
  ASSERT_EQ(fNode.ReadAttr("window_tab", B_BOOL_TYPE, 0, &narrow, 1), 1);
  // Compares with the first byte in memory, which keeps the check independent of byte order; on a
  // little-endian machine it is 0x04.
  EXPECT_EQ(narrow, reinterpret_cast<const uint8*>(&wide)[0]);
}

// The type passed to ReadAttr does not filter: four bytes stored as an int32 come back whole when
// asked for as a string.
TEST_P(AttributeTest, ReadDoesNotRefuseAnotherType)
{
  int32 value = 42;
  ASSERT_EQ(fNode.WriteAttr("n", B_INT32_TYPE, 0, &value, sizeof(value)), 4);
  int32 read = 0;
  EXPECT_EQ(fNode.ReadAttr("n", B_STRING_TYPE, 0, &read, sizeof(read)), 4);
  EXPECT_EQ(read, 42);
}

TEST_P(AttributeTest, OffsetsReadAndWriteInsideTheData)
{
  ASSERT_EQ(fNode.WriteAttr("s", B_STRING_TYPE, 0, "abcdef", 6), 6);
  char part[8] = {};
  // Offset 2 in "abcdef" gives "cde"; the zeroed buffer supplies the terminator that the data
  // lacks.
  EXPECT_EQ(fNode.ReadAttr("s", B_STRING_TYPE, 2, part, 3), 3);
  EXPECT_STREQ(part, "cde");
  // An offset at the end (6) or far past it (100) is an ordinary end of data and returns 0. Only a
  // negative offset is an error.
  EXPECT_EQ(fNode.ReadAttr("s", B_STRING_TYPE, 6, part, 3), 0);
  EXPECT_EQ(fNode.ReadAttr("s", B_STRING_TYPE, 100, part, 3), 0);
  EXPECT_EQ(fNode.ReadAttr("s", B_STRING_TYPE, -1, part, 3), B_BAD_VALUE);

  // A write at an offset keeps the bytes around it; past the end the gap becomes zeros.
  ASSERT_EQ(fNode.WriteAttr("s", B_STRING_TYPE, 1, "XY", 2), 2);
  // The value is now "aXYdef", 6 bytes. Writing one byte at offset 8 leaves bytes 6 and 7 as the
  // gap and makes the size 9.
  ASSERT_EQ(fNode.WriteAttr("s", B_STRING_TYPE, 8, "Z", 1), 1);
  char whole[16] = {};
  ASSERT_EQ(fNode.ReadAttr("s", B_STRING_TYPE, 0, whole, sizeof(whole)), 9);
  // Both strings are built with an explicit length, as the zeros in the gap would otherwise cut
  // them short.
  EXPECT_EQ(std::string(whole, 9), std::string("aXYdef\0\0Z", 9));

  // Offset 0 replaces the value, so a shorter text leaves no tail of the old one.
  ASSERT_EQ(fNode.WriteAttr("s", B_STRING_TYPE, 0, "ok", 3), 3);
  attr_info info;
  ASSERT_EQ(fNode.GetAttrInfo("s", &info), B_OK);
  EXPECT_EQ(info.size, 3);
}

TEST_P(AttributeTest, RemoveAndListNames)
{
  int32 value = 1;
  for (const char* name : {"one", "two", "three"})
    ASSERT_EQ(fNode.WriteAttr(name, B_INT32_TYPE, 0, &value, sizeof(value)), 4);
  ASSERT_EQ(fNode.RemoveAttr("two"), B_OK);
  char buffer[4];
  EXPECT_EQ(fNode.ReadAttr("two", B_INT32_TYPE, 0, buffer, 4), B_ENTRY_NOT_FOUND);

  std::vector<std::string> names;
  char name[B_ATTR_NAME_LENGTH];
  while (fNode.GetNextAttrName(name) == B_OK) names.push_back(name);
  // Sorting keeps the test free of the order in which a store lists its names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "three"}));
  // Once the list has run out, further calls keep reporting the end until RewindAttrs starts it
  // again.
  EXPECT_EQ(fNode.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
  ASSERT_EQ(fNode.RewindAttrs(), B_OK);
  EXPECT_EQ(fNode.GetNextAttrName(name), B_OK);
}

// The last attribute removed stays removed: a node opened afresh finds none, and no sidecar is
// left behind to bring it back.
TEST_P(AttributeTest, RemovingTheLastAttributeLeavesNone)
{
  int32 value = 7;
  ASSERT_EQ(fNode.WriteAttr("only", B_INT32_TYPE, 0, &value, sizeof(value)), 4);
  ASSERT_EQ(fNode.RemoveAttr("only"), B_OK);

  BNode again(fPath.c_str());
  ASSERT_EQ(again.InitCheck(), B_OK);
  char buffer[4];
  EXPECT_EQ(again.ReadAttr("only", B_INT32_TYPE, 0, buffer, 4), B_ENTRY_NOT_FOUND);
  char name[B_ATTR_NAME_LENGTH];
  EXPECT_EQ(again.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
  struct stat st;
  // The path is checked in both modes, so the default store must not leave a sidecar either.
  EXPECT_NE(stat(platform::AttributeStore::SidecarPath(fPath).c_str(), &st), 0) << "a sidecar is left";
}

TEST_P(AttributeTest, StringHelpersAndFolderNodes)
{
  BString value("Calvoria");
  ASSERT_EQ(fNode.WriteAttrString("app", &value), B_OK);
  BString back;
  ASSERT_EQ(fNode.ReadAttrString("app", &back), B_OK);
  EXPECT_STREQ(back.String(), "Calvoria");

  // Folders carry attributes too. One inside the home: a sidecar of the home itself would be
  // left behind in the shared temporary folder.
  std::string folderPath = fHome.Path() + "/folder";
  ASSERT_EQ(mkdir(folderPath.c_str(), 0700), 0);
  BNode folder(folderPath.c_str());
  ASSERT_EQ(folder.InitCheck(), B_OK);
  int32 number = 7;
  ASSERT_EQ(folder.WriteAttr("folder_attr", B_INT32_TYPE, 0, &number, 4), 4);
  int32 read = 0;
  // Reads through a fresh temporary node, so the value has to come from the store and not from
  // folder.
  EXPECT_EQ(BNode(folderPath.c_str()).ReadAttr("folder_attr", B_INT32_TYPE, 0, &read, 4), 4);
  EXPECT_EQ(read, 7);
}

TEST_P(AttributeTest, UnsetNodeAndBadNamesAreRefused)
{
  BNode none;
  char buffer[4];
  EXPECT_EQ(none.InitCheck(), B_NO_INIT);
  // Only the sign is checked here: byte counts are zero or more, so a negative result can only be
  // an error status.
  EXPECT_LT(none.ReadAttr("x", B_INT32_TYPE, 0, buffer, 4), 0);
  EXPECT_LT(none.WriteAttr("x", B_INT32_TYPE, 0, buffer, 4), 0);
  EXPECT_EQ(fNode.WriteAttr("", B_INT32_TYPE, 0, buffer, 4), B_BAD_VALUE);
  EXPECT_EQ(fNode.WriteAttr(nullptr, B_INT32_TYPE, 0, buffer, 4), B_BAD_VALUE);
  // Empty and null names are bad values, whereas a name of 300 characters has an error of its own.
  EXPECT_EQ(fNode.WriteAttr(std::string(300, 'n').c_str(), B_INT32_TYPE, 0, buffer, 4), B_NAME_TOO_LONG);
  EXPECT_EQ(BNode((fHome.Path() + "/missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
}

// The lambda turns the parameter into the test name's suffix, so a failure names its store instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Stores, AttributeTest, testing::Values(Store::kXattr, Store::kSidecar),
                         [](const auto& info) { return info.param == Store::kXattr ? "Xattr" : "Sidecar"; });

TEST(AttributeLayout, GetfattrShowsTheTypeCodeFirst)
{
  TestHome home;
  std::string path = home.WriteFile("settings", "");
  BNode node(path.c_str());
  int32 number = 0x11223344;
  ASSERT_EQ(node.WriteAttr("time_style", B_INT32_TYPE, 0, &number, 4), 4);
  ASSERT_EQ(node.WriteAttr("_last_lg_selected", B_STRING_TYPE, 0, "deDE", 5), 5);

  std::string dump = Shell("getfattr -d -m - '" + path + "' 2>/dev/null");
  EXPECT_NE(dump.find("user.time_style="), std::string::npos) << dump;
  // Five bytes were written, yet the expected text closes right after deDE: the closing zero does
  // not appear in it.
  EXPECT_NE(dump.find("user._last_lg_selected=\"CSTRdeDE\""), std::string::npos) << dump;
  // The code's bytes most significant first, the data in the machine's order (little-endian).
  std::string hex = Shell("getfattr -n user.time_style -e hex '" + path + "' 2>/dev/null");
  // A 4-byte value takes 8 bytes on disk: 4c4f4e47 is the type code, and 44332211 is 0x11223344
  // with its lowest byte first.
  EXPECT_NE(hex.find("user.time_style=0x4c4f4e4744332211"), std::string::npos) << hex;
}

TEST(AttributeLayout, ValuesWrittenByOtherToolsAreRead)
{
  TestHome home;
  std::string path = home.WriteFile("event", "");
  // Eleven bytes: four of type code and seven of text without a closing zero, hence the 7 expected
  // below.
  ASSERT_EQ(setxattr(path.c_str(), "user.EVENT:Summary", "CSTRDentist", 11, 0), 0);
  ASSERT_EQ(setxattr(path.c_str(), "user.broken", "AB", 2, 0), 0);
  BNode node(path.c_str());
  char buffer[1024] = {};
  EXPECT_EQ(node.ReadAttr("EVENT:Summary", B_STRING_TYPE, 0, buffer, sizeof(buffer)), 7);
  EXPECT_STREQ(buffer, "Dentist");
  // Shorter than a type code: damaged, and said so rather than read as data.
  EXPECT_EQ(node.ReadAttr("broken", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_BAD_DATA);
}

// A file system without user attributes (ramfs refuses them): the sidecar keeps the values.
class NoXattrFileSystem : public testing::Test {
 protected:
  // Mounting is tried only as root. GTEST_SKIP returns from SetUp, so fMounted stays false when
  // nothing was mounted.
  void SetUp() override
  {
    fMount = fHome.Path() + "/ramfs";
    std::filesystem::create_directories(fMount);
    if (geteuid() != 0 || mount("none", fMount.c_str(), "ramfs", 0, nullptr) != 0)
      GTEST_SKIP() << "cannot mount a ramfs here (needs root); the forced sidecar mode covers it";
    fMounted = true;
  }
  // Also runs after a skip, which is why it asks fMounted first. The lazy detach succeeds even if
  // something below the mount is still open, and it comes before fHome is destroyed.
  void TearDown() override
  {
    if (fMounted)
      umount2(fMount.c_str(), MNT_DETACH);
  }

  TestHome fHome;
  std::string fMount;
  bool fMounted = false;
};

TEST_F(NoXattrFileSystem, SidecarTakesOverAndStaysHidden)
{
  std::string path = fMount + "/CLV_settings";
  {
    BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    // Proves the premise: if this file system took user attributes, the test would say nothing
    // about the fallback.
    ASSERT_NE(setxattr(path.c_str(), "user.probe", "x", 1, 0), 0) << "ramfs took a user xattr";
    int32 number = 3;
    ASSERT_EQ(file.WriteAttr("html_modus", B_INT32_TYPE, 0, &number, 4), 4);
  }
  // The sidecar sits beside its file, named with a leading dot and the suffix .attrs.
  EXPECT_TRUE(std::filesystem::exists(fMount + "/.CLV_settings.attrs"));
  int32 read = 0;
  EXPECT_EQ(BNode(path.c_str()).ReadAttr("html_modus", B_INT32_TYPE, 0, &read, 4), 4);
  EXPECT_EQ(read, 3);

  BDirectory folder(fMount.c_str());
  BEntry entry;
  std::vector<std::string> names;
  while (folder.GetNextEntry(&entry) == B_OK) {
    char name[B_FILE_NAME_LENGTH];
    entry.GetName(name);
    names.push_back(name);
  }
  // The folder holds two files by now, but BDirectory lists only the real one.
  EXPECT_EQ(names, std::vector<std::string>{"CLV_settings"});
}

}  // namespace
