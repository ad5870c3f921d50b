/*
 * Feeds read_regular_file a table of paths and checks the three things a caller sees: the status,
 * the string it fills and the line on standard error. Each row builds its own file inside a fresh
 * TestHome, so rows cannot disturb one another. A refused path must leave an empty string, not old
 * contents.
 */
#include <Errors.h>
#include <RegularFile.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TestHome.h"

namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  status_t expected;
  const char* contents;  // when read
  const char* reason;    // on standard error when refused; nullptr: no line
};

void Sized(const std::string& path, off_t size)
{
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // Extends the file without writing data, so the 1 TB row (1 << 40 bytes) costs almost no disk
  // space where sparse files are supported.
  ASSERT_EQ(ftruncate(fileno(file), size), 0);
  fclose(file);
}

void Text(const std::string& path, const char* text)
{
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs(text, file);
  fclose(file);
}

// The limit is inclusive: 100 bytes are read, 101 are refused.
constexpr size_t kLimit = 100;

// The FIFO has no writer, so a plain blocking open for reading would hang here instead of failing.
const FileCase kCases[] = {
    {"missing", [](const std::string&) {}, B_ENTRY_NOT_FOUND, "", nullptr},
    {"empty", [](const std::string& path) { Text(path, ""); }, B_OK, "", nullptr},
    {"text", [](const std::string& path) { Text(path, "[HD][ever/03/07][x][user]\n"); }, B_OK,
     "[HD][ever/03/07][x][user]\n", nullptr},
    {"at the limit", [](const std::string& path) { Sized(path, kLimit); }, B_OK, nullptr, nullptr},
    {"one byte over", [](const std::string& path) { Sized(path, kLimit + 1); }, B_BUFFER_OVERFLOW, "",
     "101 bytes, more than the 100"},
    {"1 TB sparse", [](const std::string& path) { Sized(path, off_t(1) << 40); }, B_BUFFER_OVERFLOW, "",
     "1099511627776 bytes"},
    {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, B_BAD_TYPE, "",
     "not a regular file"},
    {"link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, B_BAD_TYPE,
     "", "not a regular file"},
    {"folder", [](const std::string& path) { fs::create_directory(path); }, B_BAD_TYPE, "",
     "not a regular file"},
};

TEST(RegularFile, ReadsRegularFilesWithinTheLimitAndRefusesTheRest)
{
  for (const FileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestHome home;
    std::string path = home.Path() + "/file";
    c.make(path);
    // Starts non-empty so that a call which forgets to clear the string on refusal is noticed.
    std::string contents = "left over";
    testing::internal::CaptureStderr();
    status_t status = read_regular_file(path.c_str(), kLimit, &contents);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.expected) << status_string(status);
    if (c.contents != nullptr)
      EXPECT_EQ(contents, c.contents);
    else
      EXPECT_EQ(contents.size(), kLimit);
    if (c.reason == nullptr)
      EXPECT_EQ(errors, "");
    else
      EXPECT_NE(errors.find("'" + path + "' not read: " + c.reason), std::string::npos) << errors;
  }
}

}  // namespace
