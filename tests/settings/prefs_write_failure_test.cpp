#include <File.h>
#include <Node.h>
#include <sys/resource.h>
#include <sys/xattr.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PrefsTestSupport.h"

// A store whose settings file takes no new attribute while the ones it holds can still be
// rewritten: the situation of a full attribute area. It is built once on the attributes of the
// file system and once on the sidecar store, the platform's other home for attributes.
namespace {

namespace fs = std::filesystem;

enum class Storage { kXattr, kSidecar };

class SaveFailure : public PrefsTest, public ::testing::WithParamInterface<Storage> {
 protected:
  void SetUp() override
  {
    PrefsTest::SetUp();
    if (GetParam() == Storage::kSidecar)
      setenv("PLATFORM_ATTRIBUTES", "sidecar", 1);
  }

  void TearDown() override
  {
    Unblock();
    PrefsTest::TearDown();
    unsetenv("PLATFORM_ATTRIBUTES");
  }

  // Makes every write that adds an attribute fail; false when this file system cannot be
  // brought there.
  bool BlockNewAttributes()
  {
    if (GetParam() == Storage::kSidecar) {
      // The sidecar is rewritten whole: it may not grow beyond its present size.
      std::string sidecar = Folder() + "/.CLV_settings.attrs";
      if (!fs::exists(sidecar))
        return false;
      signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &fSavedLimit);
      struct rlimit limit = fSavedLimit;
      limit.rlim_cur = fs::file_size(sidecar);
      fLimited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
      return fLimited;
    }
    // The attribute area is filled up, and the sidecar that would take the overflow is a folder.
    fs::create_directory(Folder() + "/.CLV_settings.attrs");
    std::string probe = "user.window_tab";
    int filler = 0;
    for (size_t size : {4000, 1000, 250, 60, 16, 4, 1, 0}) {
      while (filler < 5000) {
        std::string name = "user.fill" + std::to_string(filler);
        std::string value(size, 'f');
        if (setxattr(File().c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
          break;
        filler++;
      }
    }
    if (setxattr(File().c_str(), probe.c_str(), "BOOL\1", 5, 0) == 0) {
      removexattr(File().c_str(), probe.c_str());
      return false;
    }
    return true;
  }

  void Unblock()
  {
    if (fLimited)
      setrlimit(RLIMIT_FSIZE, &fSavedLimit);
    fLimited = false;
  }

  std::string StoredHere(const std::string& name)
  {
    // With the sidecar the attributes are read back through the store itself.
    if (GetParam() == Storage::kXattr)
      return Stored(name);
    BNode node(File().c_str());
    attr_info info;
    if (node.GetAttrInfo(name.c_str(), &info) != B_OK)
      return "<missing>";
    std::string data(static_cast<size_t>(info.size), '\0');
    node.ReadAttr(name.c_str(), info.type, 0, data.data(), data.size());
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8)
      code.push_back(static_cast<char>((info.type >> shift) & 0xff));
    return code + ":" + data;
  }

  struct rlimit fSavedLimit = {};
  bool fLimited = false;
};

TEST_P(SaveFailure, StopsAtTheFailedKeyAndLeavesTheLaterOnes)
{
  Prefs* prefs = Start();
  prefs->time_style = true;
  prefs->days_user = false;
  ASSERT_TRUE(prefs->Save());
  ASSERT_EQ(prefs->settingsFile->RemoveAttr("window_tab"), B_OK);
  if (!BlockNewAttributes())
    GTEST_SKIP() << "this file system takes attributes without limit";

  prefs->m_win_rect.Set(5, 6, 7, 8);
  prefs->triple_preview = true;
  prefs->window_tab = false;
  prefs->time_style = false;
  prefs->days_user = true;
  prefs->HtmModus = 4;
  testing::internal::CaptureStdout();
  bool saved = prefs->Save();
  std::string trace = testing::internal::GetCapturedStdout();
  Unblock();

  EXPECT_FALSE(saved);
  EXPECT_TRUE(prefs->LoadError);
  EXPECT_NE(trace.find("Unknown error writing window_tab:\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("time_style"), std::string::npos) << trace;
  EXPECT_EQ(StoredHere("m_win_rect"), Rect(5, 6, 7, 8)) << "written before the failure";
  EXPECT_EQ(StoredHere("triple_preview"), Bool(true));
  EXPECT_EQ(StoredHere("window_tab"), "<missing>");
  EXPECT_EQ(StoredHere("time_style"), Bool(true)) << "not written after the failure";
  EXPECT_EQ(StoredHere("days_user"), Bool(false));
  EXPECT_EQ(StoredHere("html_modus"), Long(1));
}

TEST_P(SaveFailure, AMissingKeyWhoseDefaultCannotBeWrittenFailsTheLoad)
{
  Prefs* prefs = Start();
  ASSERT_EQ(prefs->settingsFile->RemoveAttr("window_tab"), B_OK);
  if (!BlockNewAttributes())
    GTEST_SKIP() << "this file system takes attributes without limit";
  prefs->time_style = true;
  testing::internal::CaptureStdout();
  bool loaded = prefs->LoadPrefs();
  std::string trace = testing::internal::GetCapturedStdout();
  Unblock();

  EXPECT_FALSE(loaded);
  EXPECT_TRUE(prefs->LoadError);
  // The sidecar store finds the key missing and cannot add its default; on the file system's
  // attributes the blocked overflow already makes the read fail.
  const char* expected = GetParam() == Storage::kSidecar ? "WriteAttr on window_tab died\n"
                                                         : "Unknown error reading window_tab:\n";
  EXPECT_NE(trace.find(expected), std::string::npos) << trace;
  EXPECT_TRUE(prefs->window_tab) << "the member holds its default";
  EXPECT_TRUE(prefs->time_style) << "keys after the failure are not read";
}

INSTANTIATE_TEST_SUITE_P(Storage, SaveFailure, ::testing::Values(Storage::kXattr, Storage::kSidecar),
                         [](const ::testing::TestParamInfo<Storage>& info) {
                           return info.param == Storage::kXattr ? std::string("Xattr")
                                                                : std::string("Sidecar");
                         });

}  // namespace
