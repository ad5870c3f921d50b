/*
 * Checks the string rules behind bus names and service files, without needing a bus. Tables of
 * cases go through each mapping and back again, so a signature or a path must survive the round
 * trip and not merely match an expected text. Refusal tests start from an output of "unchanged" to
 * show that a failed call leaves its result alone. The last test is different: it changes HOME and
 * XDG_DATA_HOME for the whole process while it looks up the service folders.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "bus/BusName.h"
#include "bus/ServiceFile.h"

namespace {

struct NameCase {
  const char* signature;
  const char* busName;
};

// GoogleTest finds this overload by the argument's type and uses it to show a case as its
// signature instead of as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
  *os << c.signature;
}

class SignatureToBusName : public testing::TestWithParam<NameCase> {};

TEST_P(SignatureToBusName, MapsAndMapsBack)
{
  const NameCase& c = GetParam();
  std::string busName;
  ASSERT_EQ(bus::bus_name_for_signature(c.signature, &busName), B_OK);
  EXPECT_EQ(busName, c.busName);

  std::string signature;
  ASSERT_EQ(bus::signature_for_bus_name(busName.c_str(), &signature), B_OK);
  // The bus name keeps no letter case, so the way back yields the lowered signature:
  // "Application/Plain" returns as "application/plain". The cast matters for bytes such as 0xc3,
  // since tolower() is undefined for negative values.
  std::string lowered = c.signature;
  for (char& ch : lowered) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(signature, lowered);
}

// Bytes other than letters and digits become an underscore and two hex digits, so '-' is _2d and
// '.' is _2e. The underscore itself turns into _5f, which keeps the mapping reversible. A digit is
// escaped only in front, where a bus name element may not have one: "3d" gives _33 followed by d,
// while "x9" stays.
INSTANTIATE_TEST_SUITE_P(Signatures, SignatureToBusName,
                         testing::Values(NameCase{"application/x-vnd.KZ-Calvoria",
                                                  "org.calvoria.layer.app.x_2dvnd_2ekz_2dcalvoria"},
                                         NameCase{"application/x-vnd.KZ-AskAlmer",
                                                  "org.calvoria.layer.app.x_2dvnd_2ekz_2daskalmer"},
                                         NameCase{"Application/Plain", "org.calvoria.layer.app.plain"},
                                         NameCase{"application/a_b", "org.calvoria.layer.app.a_5fb"},
                                         NameCase{"application/3d", "org.calvoria.layer.app._33d"},
                                         NameCase{"application/x9", "org.calvoria.layer.app.x9"},
                                         NameCase{"application/a/b c", "org.calvoria.layer.app.a_2fb_20c"},
                                         NameCase{"application/\xc3\xa9t\xc3\xa9",
                                                  "org.calvoria.layer.app._c3_a9t_c3_a9"}));

TEST(SignatureToBusName, RefusesWhatIsNoApplicationSignature)
{
  std::string busName = "unchanged";
  for (const char* bad : {"", "text/plain", "application/", "applicationx", "x-vnd.KZ-Calvoria"})
    EXPECT_EQ(bus::bus_name_for_signature(bad, &busName), B_BAD_VALUE) << bad;
  // A null signature is refused like a malformed one, so callers need no check of their own.
  EXPECT_EQ(bus::bus_name_for_signature(nullptr, &busName), B_BAD_VALUE);
  EXPECT_EQ(busName, "unchanged");
}

TEST(SignatureToBusName, StaysWithinTheBusNameLimit)
{
  std::string busName;
  // 232 kept bytes fill the 255 of a bus name exactly; one escape more is too long.
  std::string fits = "application/" + std::string(232, 'a');
  // The prefix "org.calvoria.layer.app." takes 23 bytes, and 23 + 232 = 255.
  ASSERT_EQ(bus::bus_name_for_signature(fits.c_str(), &busName), B_OK);
  EXPECT_EQ(busName.size(), 255u);
  // The signature is shorter than the one that fits, but its dot grows to the three bytes of _2e:
  // 23 + 230 + 3 = 256. The limit applies to the escaped length.
  std::string tooLong = "application/" + std::string(230, 'a') + ".";
  EXPECT_EQ(bus::bus_name_for_signature(tooLong.c_str(), &busName), B_NAME_TOO_LONG);
}

// Each signature has exactly one bus name. If a second spelling were accepted, two different names
// could stand for the same program.
TEST(BusNameToSignature, RefusesNamesWithAnotherSpelling)
{
  std::string signature = "unchanged";
  for (const char* bad : {"org.calvoria.layer.app.",        // nothing after the prefix
                          "org.freedesktop.DBus",           // another program
                          ":1.42",                          // a unique name
                          "org.calvoria.layer.app.x_2",     // broken escape
                          "org.calvoria.layer.app.x_zz",    // not hex
                          "org.calvoria.layer.app.x_2D",    // uppercase hex
                          "org.calvoria.layer.app._61",     // 'a' never comes escaped
                          "org.calvoria.layer.app.3d",      // a leading digit always does
                          "org.calvoria.layer.app.Plain",   // names are lowered
                          "org.calvoria.layer.app._41",     // so is an escaped uppercase letter
                          "org.calvoria.layer.app.a_00",    // no zero byte
                          "org.calvoria.layer.app.a.b"}) {  // a dot is always escaped
    EXPECT_EQ(bus::signature_for_bus_name(bad, &signature), B_BAD_VALUE) << bad;
  }
  EXPECT_EQ(signature, "unchanged");
}

struct ExecCase {
  const char* path;
  const char* exec;
};

void PrintTo(const ExecCase& c, std::ostream* os)
{
  *os << c.path;
}

class ExecQuoting : public testing::TestWithParam<ExecCase> {};

// The quoted text must split back into exactly one word; a path broken at a blank would give more.
TEST_P(ExecQuoting, QuotesAndSplitsBackToThePath)
{
  const ExecCase& c = GetParam();
  std::string exec;
  ASSERT_EQ(bus::quote_exec(c.path, &exec), B_OK);
  EXPECT_EQ(exec, c.exec);
  std::vector<std::string> words;
  ASSERT_EQ(bus::split_exec(exec.c_str(), &words), B_OK);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], c.path);
}

// A quote inside the path closes the single quotes, adds the quote in double quotes and opens them
// again, so /' becomes '/' then "'" then ''. Backslashes are doubled even inside single quotes,
// because the file's own escapes are undone before the words are split. Dollar signs, double
// quotes and # need nothing more there.
INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting,
                         testing::Values(ExecCase{"/usr/bin/Calvoria", "'/usr/bin/Calvoria'"},
                                         ExecCase{"/opt/my apps/Calvoria", "'/opt/my apps/Calvoria'"},
                                         ExecCase{"/opt/it's/$HOME/x", "'/opt/it'\"'\"'s/$HOME/x'"},
                                         ExecCase{"/a\\b/\"c\"/#d", "'/a\\\\b/\"c\"/#d'"},
                                         ExecCase{"/'", "'/'\"'\"''"}));

TEST(ExecQuoting, RefusesWhatALineCannotHold)
{
  std::string exec = "unchanged";
  // A line break would end the Exec= line in the middle of the path, so such paths are refused
  // rather than escaped.
  for (const char* bad : {"", "/a\nb", "/a\rb", "/a\tb"}) EXPECT_EQ(bus::quote_exec(bad, &exec), B_BAD_VALUE);
  EXPECT_EQ(exec, "unchanged");
}

struct SplitCase {
  const char* exec;
  std::vector<std::string> words;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
  *os << c.exec;
}

class ExecSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(ExecSplitting, SplitsLikeTheBus)
{
  std::vector<std::string> words;
  ASSERT_EQ(bus::split_exec(GetParam().exec, &words), B_OK);
  EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExecSplitting,
    testing::Values(SplitCase{"/usr/bin/prog --flag  value", {"/usr/bin/prog", "--flag", "value"}},
                    SplitCase{"/a\\\\ b c", {"/a b", "c"}}, SplitCase{"/a\\sb", {"/a", "b"}},
                    SplitCase{"\"/a \\\\$b \\\\x\" ''", {"/a $b \\x", ""}},
                    SplitCase{"/prog # a comment", {"/prog"}}, SplitCase{"/pro#g", {"/pro#g"}}));

TEST(ExecSplitting, RefusesAnOpenQuote)
{
  std::vector<std::string> words;
  EXPECT_EQ(bus::split_exec("'/a b", &words), B_BAD_VALUE);
  EXPECT_EQ(bus::split_exec("\"/a b", &words), B_BAD_VALUE);
  // The file's own layer knows only a few escapes; the bus refuses a file with another.
  EXPECT_EQ(bus::split_exec("/a\\$b", &words), B_BAD_VALUE);
  EXPECT_EQ(bus::split_exec("/a\\ b", &words), B_BAD_VALUE);
}

TEST(ServiceFileText, ReadsBackTheExecutableOnlyForItsName)
{
  std::string text, path;
  ASSERT_EQ(bus::service_file_text("org.calvoria.layer.app.x", "/my dir/it's $x", &text), B_OK);
  EXPECT_EQ(text, "[D-BUS Service]\nName=org.calvoria.layer.app.x\nExec='/my dir/it'\"'\"'s $x'\n");
  ASSERT_EQ(bus::executable_in_service_file(text, "org.calvoria.layer.app.x", &path), B_OK);
  EXPECT_EQ(path, "/my dir/it's $x");
  // The Name= line must match the name asked for, so a file that belongs to another program does
  // not lend its executable.
  EXPECT_EQ(bus::executable_in_service_file(text, "org.calvoria.layer.app.y", &path), B_NAME_NOT_FOUND);
  // Keys of another group do not count.
  std::string other = "[Other]\nName=org.calvoria.layer.app.x\nExec=/bin/false\n";
  EXPECT_EQ(bus::executable_in_service_file(other, "org.calvoria.layer.app.x", &path), B_NAME_NOT_FOUND);
}

}  // namespace

namespace {

// HOME as a broken login or a careless script leaves it; the user's own folder is the password
// database's then, never the root or the working folder.
struct HomeCase {
  const char* name;
  const char* home;  // nullptr: unset
};

// The last two are set but not absolute; used as they are, they would lead to a folder below the
// working folder.
const HomeCase kBrokenHomes[] = {{"unset", nullptr}, {"empty", ""}, {"relative", "some/where"}, {"dot", "."}};

}  // namespace

TEST(AppHintFolder, ABrokenHomeFallsBackToThePasswordDatabase)
{
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  std::string expected = std::string(entry->pw_dir) + "/.local/share/dbus-1/services";
  const char* saved = getenv("HOME");
  // Copied at once, because the setenv() and unsetenv() calls below may invalidate the pointer
  // that getenv() returned.
  std::string savedHome = saved != nullptr ? saved : "";
  const char* savedData = getenv("XDG_DATA_HOME");
  std::string savedDataHome = savedData != nullptr ? savedData : "";
  // When set, this variable takes the place of ~/.local/share, and HOME would not be consulted at
  // all.
  unsetenv("XDG_DATA_HOME");
  for (const HomeCase& c : kBrokenHomes) {
    SCOPED_TRACE(c.name);
    if (c.home == nullptr)
      unsetenv("HOME");
    else
      setenv("HOME", c.home, 1);
    std::vector<std::string> folders = bus::service_folders();
    ASSERT_FALSE(folders.empty());
    // The user's own folder must come first in the list; the folders after it are not checked
    // here.
    EXPECT_EQ(folders[0], expected);
  }
  if (saved != nullptr)
    setenv("HOME", savedHome.c_str(), 1);
  if (savedData != nullptr)
    setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
}
