/*
 * Tests the settings store against a real file whose values live in typed extended attributes. A
 * test starts the store, changes fields or edits attributes by hand, ends it and starts it again,
 * then compares three things: the object's fields, the stored bytes and the trace in fTrace.
 * Start() and EndStore() each replace fTrace, so a trace must be checked before the next call.
 * Attributes are edited only while no store is running, since they are read at the start.
 */
#include <filesystem>
#include <map>
#include <set>

#include "PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using SettingsStore = PrefsTest;

// One stored setting with its expected type code and raw bytes.
struct Key {
  const char* name;
  std::string stored;  // the default as getfattr shows it
};

// Every attribute a new file must hold. The first test compares this table with the file in both
// directions, so a setting added to the store needs a line here too.
const Key kDefaults[] = {
    {"m_win_rect", PrefsTest::Rect(130, 130, 450, 206)},
    {"ask_by_start", PrefsTest::Bool(false)},
    {"add_infobar", PrefsTest::Bool(false)},
    {"show_expand", PrefsTest::Bool(false)},
    {"triple_preview", PrefsTest::Bool(false)},
    {"window_tab", PrefsTest::Bool(true)},
    {"time_style", PrefsTest::Bool(false)},
    {"days_user", PrefsTest::Bool(true)},
    {"days_local", PrefsTest::Bool(true)},
    {"days_global", PrefsTest::Bool(true)},
    {"days_event", PrefsTest::Bool(true)},
    {"days_workfree", PrefsTest::Bool(true)},
    {"use_haiku_locale", PrefsTest::Bool(false)},
    {"html_modus", PrefsTest::Long(1)},
};

TEST_F(SettingsStore, FirstStartCreatesTheFolderTheEmptyFileAndEveryDefault)
{
  ASSERT_FALSE(fs::exists(Folder()));
  Prefs* prefs = Start();

  struct stat info;
  ASSERT_EQ(stat(Folder().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The fixture sets the umask to 022, which makes 0755 of a folder created with 0777. Without a
  // fixed umask the result would depend on the caller's environment.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  ASSERT_TRUE(fs::is_regular_file(File()));
  // The settings are attributes beside the content, so the size stays 0 although all the defaults
  // are already stored.
  EXPECT_EQ(fs::file_size(File()), 0u) << "a new file has no marker until the next start";
  EXPECT_NE(fTrace.find("[File not found]\n"), std::string::npos) << fTrace;
  EXPECT_NE(fTrace.find("[File created]\n"), std::string::npos) << fTrace;
  EXPECT_EQ(fTrace.find("Outch"), std::string::npos) << fTrace;

  std::map<std::string, std::string> attrs = GetFattr(File());
  std::set<std::string> names;
  for (const auto& [name, value] : attrs) names.insert(name);
  std::set<std::string> expected;
  for (const Key& key : kDefaults) {
    expected.insert(std::string("user.") + key.name);
    EXPECT_EQ(Stored(key.name), key.stored) << key.name;
  }
  // Comparing the sets of names also catches an attribute that should not be there, which the loop
  // over the defaults cannot see.
  EXPECT_EQ(names, expected) << "another tool sees exactly the fourteen settings";
  // The frame's first edge as bytes: 130.0f, little-endian.
  EXPECT_EQ(attrs["user.m_win_rect"].substr(0, 8), std::string("RECT\x00\x00\x02\x43", 8));

  EXPECT_FALSE(prefs->LoadError);
  EXPECT_EQ(prefs->m_win_rect.left, 130);
  EXPECT_EQ(prefs->m_win_rect.top, 130);
  EXPECT_EQ(prefs->m_win_rect.right, 450);
  EXPECT_EQ(prefs->m_win_rect.bottom, 206);
  EXPECT_TRUE(prefs->window_tab);
  EXPECT_TRUE(prefs->days_workfree);
  EXPECT_FALSE(prefs->time_style);
  EXPECT_EQ(prefs->HtmModus, 1);
  // These last three fields have no attribute in the table; their values come from the object and
  // not from the file.
  EXPECT_EQ(prefs->HalfDay, 1);
  EXPECT_EQ(prefs->StartDate, 0);
  EXPECT_EQ(prefs->StartYear, 0);
}

TEST_F(SettingsStore, SecondStartWritesTheMarkerAndReadsTheStoredValues)
{
  Prefs* prefs = Start();
  // Each value differs from its default, so reading it back proves that it came from the file. The
  // negative number also shows that the sign survives.
  prefs->m_win_rect.Set(10, 20, 330, 96);
  prefs->triple_preview = true;
  prefs->window_tab = false;
  prefs->days_local = false;
  prefs->HtmModus = -7;
  ASSERT_TRUE(prefs->Save());
  EndStore();
  // This is the trace of EndStore(); the next Start() overwrites it.
  EXPECT_NE(fTrace.find("\n -Prefs\n"), std::string::npos) << fTrace;
  EXPECT_EQ(Prefs::aPrefsZgr, nullptr);

  prefs = Start();
  // The marker is the file's content, written when a start finds the file already there. The
  // settings themselves are not part of it.
  EXPECT_EQ(fHome.ReadFile(".config/_LP_x-vnd.KZ/CLV_settings"), "clv_prefs");
  EXPECT_EQ(fTrace.find("[File not found]"), std::string::npos) << fTrace;
  EXPECT_FALSE(prefs->LoadError);
  EXPECT_EQ(prefs->m_win_rect.left, 10);
  EXPECT_EQ(prefs->m_win_rect.bottom, 96);
  EXPECT_TRUE(prefs->triple_preview);
  EXPECT_FALSE(prefs->window_tab);
  EXPECT_FALSE(prefs->days_local);
  EXPECT_TRUE(prefs->days_global);
  EXPECT_EQ(prefs->HtmModus, -7);
}

TEST_F(SettingsStore, SaveWinWritesOnlyTheWindowKeys)
{
  // Keys of both kinds are changed in memory. Those that SaveWin() leaves out can be told by the
  // default still standing in the file, such as days_user, false in the object but true on disk.
  Prefs* prefs = Start();
  prefs->m_win_rect.Set(300, 200, 620, 276);
  prefs->show_expand = true;
  prefs->window_tab = false;
  prefs->time_style = true;
  prefs->use_haiku_locale = true;
  prefs->days_user = false;
  prefs->add_infobar = true;
  prefs->HtmModus = 2;
  ASSERT_TRUE(prefs->SaveWin());

  EXPECT_EQ(Stored("m_win_rect"), Rect(300, 200, 620, 276));
  EXPECT_EQ(Stored("show_expand"), Bool(true));
  EXPECT_EQ(Stored("window_tab"), Bool(false));
  EXPECT_EQ(Stored("time_style"), Bool(true));
  EXPECT_EQ(Stored("use_haiku_locale"), Bool(true));
  EXPECT_EQ(Stored("days_user"), Bool(true)) << "not a window key";
  EXPECT_EQ(Stored("add_infobar"), Bool(false));
  EXPECT_EQ(Stored("html_modus"), Long(1));
}

TEST_F(SettingsStore, AskByStartIsReadButNeverWrittenBySave)
{
  Start();
  // The store must be ended before the attribute is set by hand, so that the next start reads the
  // new value.
  EndStore();
  ASSERT_TRUE(SetByHand("ask_by_start", "BOOL", std::string("\1", 1)));
  Prefs* prefs = Start();
  EXPECT_TRUE(prefs->ask_by_start);
  prefs->ask_by_start = false;
  prefs->add_infobar = true;
  ASSERT_TRUE(prefs->Save());
  // The object says false by now, yet the file keeps the true set by hand, while add_infobar shows
  // that the same Save() did write.
  EXPECT_EQ(Stored("ask_by_start"), Bool(true));
  EXPECT_EQ(Stored("add_infobar"), Bool(true));
}

TEST_F(SettingsStore, ShortAndLongAttributesFillOnlyTheirOwnBytes)
{
  Start();
  EndStore();
  // Four bytes for a bool: the first one counts.
  ASSERT_TRUE(SetByHand("window_tab", "BOOL", std::string("\0\1\1\1", 4)));
  // Any byte but zero is true, and stays a proper bool.
  ASSERT_TRUE(SetByHand("days_event", "BOOL", std::string("\x02", 1)));
  // Half a frame: left and top from the file, right and bottom keep their defaults.
  float half[2] = {40, 50};
  // Eight bytes are two floats, left and top. The remaining half of the frame must keep 450 and
  // 206 from the defaults.
  ASSERT_TRUE(SetByHand("m_win_rect", "RECT", std::string(reinterpret_cast<char*>(half), 8)));
  // A number stored under another type code is still read.
  int32 mode = 3;
  ASSERT_TRUE(SetByHand("html_modus", "RAWT", std::string(reinterpret_cast<char*>(&mode), 4)));

  Prefs* prefs = Start();
  EXPECT_FALSE(prefs->LoadError) << fTrace;
  EXPECT_FALSE(prefs->window_tab);
  EXPECT_TRUE(prefs->days_event);
  // Looks at the byte itself: a bool holding the raw 2 from the file might still pass as true, so
  // the value must have been turned into 1.
  EXPECT_EQ(static_cast<int>(*reinterpret_cast<unsigned char*>(&prefs->days_event)), 1);
  EXPECT_EQ(prefs->m_win_rect.left, 40);
  EXPECT_EQ(prefs->m_win_rect.top, 50);
  EXPECT_EQ(prefs->m_win_rect.right, 450);
  EXPECT_EQ(prefs->m_win_rect.bottom, 206);
  EXPECT_EQ(prefs->HtmModus, 3);
}

TEST_F(SettingsStore, ADamagedKeyIsRepairedByTheOneTimeRecovery)
{
  // Sets keys on both sides of show_expand in reading order: m_win_rect and add_infobar are read
  // before it, time_style and html_modus after it. What happens to each group is the point of this
  // test.
  Prefs* prefs = Start();
  prefs->m_win_rect.Set(1, 2, 3, 4);
  prefs->add_infobar = true;
  prefs->time_style = true;
  prefs->HtmModus = 5;
  ASSERT_TRUE(prefs->Save());
  EndStore();
  // Too short to hold even a type code: the platform refuses to read it.
  ASSERT_TRUE(SetFattr(File(), "user.show_expand", std::string("\1", 1)));

  prefs = Start();
  EXPECT_NE(fTrace.find("Unknown error reading show_expand:\n"), std::string::npos) << fTrace;
  EXPECT_NE(fTrace.find(">> Outch-Trouble with PREFS.... \n"), std::string::npos) << fTrace;
  EXPECT_TRUE(prefs->LoadError) << "it stays set after the recovery";
  EXPECT_EQ(Stored("show_expand"), Bool(false)) << "rewritten with its default";
  // Keys read before the damaged one keep their values; the rest were not read and were saved
  // with their defaults.
  EXPECT_EQ(Stored("m_win_rect"), Rect(1, 2, 3, 4));
  EXPECT_EQ(Stored("add_infobar"), Bool(true));
  // True was saved before the damage. Loading stopped at show_expand, so this field still had its
  // default when the recovery saved everything.
  EXPECT_EQ(Stored("time_style"), Bool(false));
  EXPECT_EQ(Stored("html_modus"), Long(1));
  EXPECT_TRUE(prefs->add_infobar);
  EXPECT_FALSE(prefs->time_style);
  EXPECT_EQ(prefs->HtmModus, 1);
  // The search starts at the "Outch" line, so it covers only the load after the recovery and not
  // the failure that led to it.
  EXPECT_EQ(fTrace.find("Unknown error reading", fTrace.find("Outch")), std::string::npos)
      << "the second load succeeds: " << fTrace;

  EndStore();
  // LoadError belongs to one run of the store. A fresh start on the repaired file must come up
  // without it.
  prefs = Start();
  EXPECT_FALSE(prefs->LoadError) << "the next start finds a sound file: " << fTrace;
}

TEST_F(SettingsStore, AFolderThatCannotBeMadeLeavesTheDefaultsAndFailsEveryCall)
{
  // A plain file takes the folder's name, so neither the folder nor the settings file inside it
  // can be created.
  fHome.WriteFile(".config/_LP_x-vnd.KZ", "not a folder");
  Prefs* prefs = Start();
  EXPECT_TRUE(prefs->LoadError);
  EXPECT_NE(fTrace.find("[File not found]\n"), std::string::npos) << fTrace;
  EXPECT_EQ(fTrace.find("[File created]"), std::string::npos) << fTrace;
  EXPECT_NE(fTrace.find(">> Outch-Trouble with PREFS.... \n"), std::string::npos) << fTrace;
  EXPECT_NE(fTrace.find("m_win_rect"), std::string::npos) << "fails at the first key: " << fTrace;
  // ask_by_start is the second key in the table; its absence from the trace shows that work stops
  // at the first failing key.
  EXPECT_EQ(fTrace.find("ask_by_start"), std::string::npos) << fTrace;
  EXPECT_TRUE(prefs->window_tab);
  EXPECT_EQ(prefs->m_win_rect.right, 450);

  prefs->window_tab = false;
  // Start() captures only its own output, so the trace of these calls has to be captured here.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(prefs->Save());
  EXPECT_FALSE(prefs->SaveWin());
  EXPECT_FALSE(prefs->LoadPrefs());
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("Unknown error writing m_win_rect:\n"), std::string::npos) << trace;
  // Saving stops at the first key as well, so the changed window_tab is not even tried.
  EXPECT_EQ(trace.find("window_tab"), std::string::npos) << trace;
  // The failed LoadPrefs() leaves the default frame in place.
  EXPECT_EQ(prefs->m_win_rect.left, 130);
}

TEST_F(SettingsStore, ASettingsFileThatCannotBeOpenedIsAnInitError)
{
  // Something does exist under the file's name, so the store does not take it for missing, but a
  // folder cannot be opened as a settings file. That leads to the init error and not to "[File not
  // found]".
  std::filesystem::create_directories(File());  // a folder where the file belongs
  Prefs* prefs = Start();
  EXPECT_NE(fTrace.find("[init error]\n"), std::string::npos) << fTrace;
  EXPECT_EQ(fTrace.find("[File not found]"), std::string::npos) << fTrace;
  EXPECT_TRUE(prefs->LoadError);
  // Even without a usable file the object carries its defaults, so a program can go on with them.
  EXPECT_TRUE(prefs->days_user);
  EXPECT_EQ(prefs->HtmModus, 1);
  EXPECT_FALSE(prefs->SaveWin());
}

TEST_F(SettingsStore, DeleteMeEndsTheSingletonAndTheNextOneLoadsAgain)
{
  Prefs* first = Start();
  first->time_style = true;
  ASSERT_TRUE(first->Save());
  first->DeleteMe();
  EXPECT_EQ(Prefs::aPrefsZgr, nullptr);
  Prefs* second = Start();
  // With a store running, getSTPrefs() hands back the same object. It is called directly here, so
  // fTrace still holds the output of the second start.
  EXPECT_EQ(Prefs::getSTPrefs(), second);
  EXPECT_TRUE(second->time_style);
  EXPECT_NE(fTrace.find("NEW SINGLETON-Prefs\n"), std::string::npos) << fTrace;
}

}  // namespace
