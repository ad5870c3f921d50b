// Calvoria follows its mark-day sources while it runs: the mark-day file, the events folder
// and the calendar folders, each changed as an editor or a sync program changes them, show in
// the month view with no command given.
#include <TimeZoneGuard.h>

#include <filesystem>
#include <set>

#include "AppTestKit.h"
#include "SourceWatcher.h"

namespace {

std::string Calendar(const std::string& uid, const std::string& start, const std::string& summary)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Calvoria tests//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTART:" + start + "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class LiveReload : public CalvoriaTest {
 protected:
  void SetUp() override
  {
    CalvoriaTest::SetUp();
    StoreSettings([](Prefs* prefs) {
      prefs->show_expand = true;
      prefs->m_win_rect = BRect(130, 130, 450, 370);
    });
  }

  // The program shows June 2025 with the 5th selected.
  void StartInJune()
  {
    Start();
    Ask(NewRequester(), DateRequest(2025, 6, 5, 10, 0));
    ASSERT_EQ(MonthShown("tMon"), std::make_pair(int32(6), int32(2025)));
  }

  std::string TipOf(int32 day) { return ToolTipOf("tMon", day); }

  // Waits (within the reload's promised two seconds and a margin) for the day's tool tip.
  ::testing::AssertionResult TipBecomes(int32 day, const std::string& tip)
  {
    if (WaitFor([&] { return TipOf(day) == tip; }, 6000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "tool tip of day " << day << " is \"" << TipOf(day) << "\", expected \"" << tip << "\"";
  }

  // Replaces a file as editors save: a new file renamed over the old one.
  void ReplaceByRename(const std::string& relative, const std::string& text)
  {
    std::string path = fHome.WriteFile(relative + ".part", text);
    std::filesystem::rename(path, fHome.Path() + "/" + relative);
  }

  TimeZoneGuard fZone{"UTC"};
};

TEST_F(LiveReload, MarkDayFileEditedInPlaceAndByRenameShowsWithoutACommand)
{
  WriteMarkDays("[HD][2025/06/12][Dentist][user]\n");
  StartInJune();
  ASSERT_EQ(TipOf(12), "Dentist | ");

  WriteMarkDays("[HD][2025/06/12][Dentist at nine][user]\n");
  EXPECT_TRUE(TipBecomes(12, "Dentist at nine | "));

  ReplaceByRename("people/MarkDays", "[HD][2025/06/13][Town fair][user]\n");
  EXPECT_TRUE(TipBecomes(13, "Town fair | "));
  EXPECT_EQ(TipOf(12), "");
  // The reload keeps what the user was looking at.
  EXPECT_EQ(MonthShown("tMon"), std::make_pair(int32(6), int32(2025)));
  EXPECT_EQ(DayShown("tMon"), 5);
  EXPECT_EQ(Shown().day, 5);
}

TEST_F(LiveReload, CalendarFileChangesShowAndAHalfWrittenOneKeepsTheOldAppointments)
{
  WriteMarkDays("");
  std::filesystem::create_directories(fHome.Path() + "/events");
  StartInJune();
  EXPECT_EQ(LabelOf('sEmd'), " 0 vEvents");

  fHome.WriteFile("events/call.ics", Calendar("call", "20250620T140000Z", "Board call"));
  EXPECT_TRUE(TipBecomes(20, " 14:00 Board call | "));
  EXPECT_EQ(LabelOf('sEmd'), " 1 vEvents");

  // A writer caught half way, together with a mark-day change that shows the reload ran.
  std::string whole = Calendar("call", "20250621T090000Z", "Moved call");
  testing::internal::CaptureStderr();
  fHome.WriteFile("events/call.ics", whole.substr(0, whole.size() / 2));
  WriteMarkDays("[HD][2025/06/02][Reloaded][user]\n");
  EXPECT_TRUE(TipBecomes(2, "Reloaded | "));
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(TipOf(20), " 14:00 Board call | ") << "the last good version stays shown";
  EXPECT_NE(errors.find(fHome.Path() + "/events/call.ics:"), std::string::npos) << errors;

  fHome.WriteFile("events/call.ics", whole);
  EXPECT_TRUE(TipBecomes(21, " 09:00 Moved call | "));
  EXPECT_EQ(TipOf(20), "");
}

TEST_F(LiveReload, ListedFolderThatVanishesShowsNothingAndIsPickedUpWhenItComesBack)
{
  WriteMarkDays("");
  fHome.WriteFile(".config/Calvoria/calendars", "~/calendars/personal\n");
  std::string folder = fHome.Path() + "/calendars/personal";
  fHome.WriteFile("calendars/personal/a.ics", Calendar("a", "20250610T080000Z", "Yoga"));
  StartInJune();
  ASSERT_EQ(TipOf(10), " 08:00 Yoga | ");
  {
    WindowLock lock(fWindow);
    EXPECT_TRUE(MainMenu()->FindItem('sEmd')->IsEnabled()) << "a listed folder is an appointment source";
  }

  std::filesystem::remove_all(fHome.Path() + "/calendars");
  EXPECT_TRUE(TipBecomes(10, ""));

  // Made again from the top, as a sync program does on its next run.
  fHome.WriteFile("calendars/personal/b.ics", Calendar("b", "20250611T080000Z", "Pilates"));
  EXPECT_TRUE(TipBecomes(11, " 08:00 Pilates | "));
}

TEST_F(LiveReload, AFolderAddedToTheCalendarsFileIsReadAndWatched)
{
  WriteMarkDays("");
  fHome.WriteFile("cal/a.ics", Calendar("a", "20250614T180000Z", "Concert"));
  StartInJune();
  ASSERT_EQ(TipOf(14), "");

  fHome.WriteFile(".config/Calvoria/calendars", "~/cal\n");
  EXPECT_TRUE(TipBecomes(14, " 18:00 Concert | "));
  fHome.WriteFile("cal/b.ics", Calendar("b", "20250615T180000Z", "Encore"));
  EXPECT_TRUE(TipBecomes(15, " 18:00 Encore | ")) << "the new folder is watched too";
}

// A file of a listed folder that changed is read alone; the day shows what a full reload
// would show, every other appointment and mark day in its place.
TEST_F(LiveReload, AChangedFileOfAListedFolderIsReadAloneAndTheOthersStay)
{
  WriteMarkDays("[HD][2025/06/09][Holiday][user]\n");
  fHome.WriteFile(".config/Calvoria/calendars", "~/cal\n");
  fHome.WriteFile("cal/a.ics", Calendar("a", "20250609T080000Z", "Early"));
  fHome.WriteFile("cal/c.ics", Calendar("c", "20250609T180000Z", "Late"));
  StartInJune();
  ASSERT_EQ(TipOf(9), "Holiday |  08:00 Early |  18:00 Late | ");
  EXPECT_EQ(LabelOf('sEmd'), " 2 vEvents");

  fHome.WriteFile("cal/b.ics", Calendar("b", "20250609T120000Z", "Noon"));
  EXPECT_TRUE(TipBecomes(9, "Holiday |  08:00 Early |  12:00 Noon |  18:00 Late | "));
  EXPECT_EQ(LabelOf('sEmd'), " 3 vEvents");

  std::filesystem::remove(fHome.Path() + "/cal/a.ics");
  EXPECT_TRUE(TipBecomes(9, "Holiday |  12:00 Noon |  18:00 Late | "));
  EXPECT_EQ(LabelOf('sEmd'), " 2 vEvents");

  // Saved by rename, as editors and sync programs do: the temporary name asks for nothing.
  ReplaceByRename("cal/c.ics", Calendar("c", "20250610T180000Z", "Late, moved"));
  EXPECT_TRUE(TipBecomes(10, " 18:00 Late, moved | "));
  EXPECT_EQ(TipOf(9), "Holiday |  12:00 Noon | ");
}

TEST_F(LiveReload, RecurringAppointmentsFollowTheShownYear)
{
  WriteMarkDays("");
  fHome.WriteFile("events/birthday.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:bd\r\n"
                  "DTSTART;VALUE=DATE:19800612\r\nRRULE:FREQ=YEARLY\r\n"
                  "SUMMARY:Anna's birthday\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  StartInJune();
  EXPECT_EQ(TipOf(12), " Anna's birthday | ");
  EXPECT_EQ(LabelOf('sEmd'), " 1 vEvents") << "one series, however many days it marks";

  // Two picks: into July 2030, then back to June of that year, where the cells are made again.
  for (int32 month : {7, 6}) {
    BMessage picked('NDAY');
    picked.AddInt32("_day", 3);
    picked.AddInt32("_mon", month);
    picked.AddInt32("_year", 2030);
    ToApp(picked);
  }
  ASSERT_EQ(MonthShown("tMon"), std::make_pair(int32(6), int32(2030)));
  EXPECT_EQ(TipOf(12), " Anna's birthday | ");
  {
    WindowLock lock(fWindow);
    EXPECT_FALSE(STMarkups::aMarkupsZgr->IsEventDay(6, 12, 2025, false)) << "2025 is no neighbour of 2030";
  }
}

// The watcher alone, posting to a recording looper.
TEST(SourceWatcherBursts, ABurstOfWritesGivesOneMessageAndALaterChangeAnother)
{
  TestHome home;
  std::filesystem::create_directories(home.Path() + "/cal");
  Requester* target = Requester::Start("watch target");
  {
    SourceWatcher watcher(BMessenger(target), 'rMDf');
    ASSERT_TRUE(watcher.IsWatching());
    watcher.Watch({home.Path() + "/cal", home.Path() + "/people/MarkDays"});
    // A sync program writing a folder full of files at once.
    for (int i = 0; i < 20; i++) home.WriteFile("cal/" + std::to_string(i) + ".ics", "BEGIN:VCALENDAR\r\n");
    ASSERT_TRUE(target->WaitForCount(1));
    EXPECT_EQ(target->Count(), 1u);
    // A file not watched (beside the mark-day file) asks for nothing; the mark-day file does.
    home.WriteFile("people/notes.txt", "x");
    home.WriteFile("people/MarkDays", "[HD][2025/06/12][Dentist][user]\n");
    ASSERT_TRUE(target->WaitForCount(2));
    EXPECT_EQ(target->Count(), 2u) << "the burst was reported more than once";
    EXPECT_EQ(target->At(1).what, uint32('rMDf'));
    // The burst names its files, so that they alone are read again; the mark-day file is no
    // file of a watched folder, so its message names none and everything is read.
    BMessage burst = target->At(0);
    std::set<std::string> named;
    const char* path = nullptr;
    for (int32 i = 0; burst.FindString("changed", i, &path) == B_OK; i++) named.insert(path);
    EXPECT_EQ(named.size(), 20u);
    EXPECT_EQ(named.count(home.Path() + "/cal/7.ics"), 1u);
    EXPECT_FALSE(target->At(1).HasString("changed"));
  }
  target->End();
}

}  // namespace
