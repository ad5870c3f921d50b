/*
 * Checks how appointment files in the events folder of a private home become dated records in the
 * registry. AddEvent writes files whose attributes are raw bytes, Scan runs the search and keeps
 * what it printed, and EventRecords then picks the 'evnt' records out of the registry by name.
 * Time values are built and read in the zone in force, so a test that uses them sets its zone
 * guard first. New event records wait unclassified and inactive until the registry classifies
 * them. The lead time in an alarm text is also checked alone, without a registry.
 */
#include <LookForVEvents.h>
#include <MarkDay.h>
#include <Node.h>
#include <Prefs.h>
#include <RegistryTest.h>
#include <STMarkups.h>
#include <TestHome.h>
#include <TimeZoneGuard.h>
#include <TypeConstants.h>
#include <VEvent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

// Seconds since 1970 of a moment in the zone the guard set.
int32 Local(int year, int month, int day, int hour, int minute)
{
  // A tm counts years from 1900 and months from 0, so 2010/5/3 goes in as 110, 4, 3. The -1 lets
  // mktime decide about daylight saving; the 0 from the initializer would claim standard time.
  struct tm broken = {};
  broken.tm_year = year - 1900;
  broken.tm_mon = month - 1;
  broken.tm_mday = day;
  broken.tm_hour = hour;
  broken.tm_min = minute;
  broken.tm_isdst = -1;
  return static_cast<int32>(mktime(&broken));
}

// The four bytes of a time value as the appointment program stores them.
std::string TimeBytes(int32 seconds)
{
  // The length is passed explicitly because these bytes may include zeros, which would end the
  // value early if it were taken as a C string.
  return std::string(reinterpret_cast<const char*>(&seconds), sizeof(seconds));
}

// Keeps the terminating zero as part of the value: "idle" becomes five bytes. Tests that want a
// value without that zero pass a plain string instead.
std::string Text(const char* text)
{
  return std::string(text, strlen(text) + 1);
}

// A registry over an empty mark-day file in a private home, and an events folder to fill.
class EventScan : public RegistryTest {
 protected:
  // One appointment file with the given attribute values (raw bytes, written as 'CSTR').
  void AddEvent(const std::string& file, const std::map<std::string, std::string>& attributes)
  {
    // The empty file has to exist before the BNode can open it; everything the scan evaluates is
    // put into the attributes.
    std::string path = fHome->WriteFile("events/" + file, "");
    BNode node(path.c_str());
    // An ASSERT leaves only this helper. The calling test is marked as failed but goes on with its
    // next statement.
    ASSERT_EQ(node.InitCheck(), B_OK);
    for (const auto& [name, value] : attributes)
      ASSERT_EQ(node.WriteAttr(name.c_str(), B_STRING_TYPE, 0, value.data(), value.size()),
                static_cast<ssize_t>(value.size()));
  }

  // Returns what the search returns, its number of new records, and replaces fOutput, so the text
  // of an earlier scan is lost.
  int Scan()
  {
    testing::internal::CaptureStdout();
    int found = LookForVEvents();
    fOutput = testing::internal::GetCapturedStdout();
    return found;
  }

  // The event records of the registry, by name.
  std::map<std::string, MarkDay*> EventRecords() const
  {
    // Two events of the same name would share one entry, the later one winning. The pointers are
    // borrowed from the registry and are not deleted here.
    std::map<std::string, MarkDay*> records;
    for (int32 i = 0; i < fMarks->CountMarkDays(); i++) {
      MarkDay* record = fMarks->MarkDayAt(i);
      if (record->Code() == 'evnt')
        records[record->Name()] = record;
    }
    return records;
  }

  std::string fOutput;
};

// Nothing has written to "events/" in this home, so the folder is absent. The scan then prints no
// totals line at all, unlike an empty folder, which reports zeros.
TEST_F(EventScan, MissingFolderMakesNothing)
{
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(fMarks->CountMarkDays(), 0);
  EXPECT_THAT(fOutput, testing::Not(HasSubstr("vEvents")));
  EXPECT_FALSE(fMarks->HasEventsFolder());
}

TEST_F(EventScan, EmptyFolderPrintsZeroTotals)
{
  // Writing a file creates its folder, and removing the file again leaves that folder empty.
  fHome->WriteFile("events/.keep-folder", "");
  std::string folder = fHome->Path() + "/events/.keep-folder";
  ASSERT_EQ(remove(folder.c_str()), 0);
  // The folder exists by now, but the answer changes only when a scan has looked.
  EXPECT_FALSE(fMarks->HasEventsFolder());
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(fOutput, "\n - 0 vEvents gfunden (add 0)\n");
  EXPECT_EQ(fMarks->CountMarkDays(), 0);
  EXPECT_TRUE(fMarks->HasEventsFolder());
  // A folder that went away is noticed by the next scan.
  ASSERT_EQ(remove((fHome->Path() + "/events").c_str()), 0);
  EXPECT_EQ(Scan(), 0);
  EXPECT_FALSE(fMarks->HasEventsFolder());
}

TEST_F(EventScan, AlarmsLeadTimesAndWarnings)
{
  TimeZoneGuard zone("UTC0");
  // The sign in front of "PT" does not count backwards: 14:00 with "-PT15M" is expected at 14:15.
  AddEvent("dentist", {{"EVENT:Summary", Text("Dentist")},
                       {"EVENT:NextA", TimeBytes(Local(2010, 5, 3, 14, 0))},
                       {"EVENT:Alarm", Text("-PT15M")}});
  // Half an hour of lead time carries the record into the next day.
  AddEvent("late", {{"EVENT:Summary", Text("Late show")},
                    {"EVENT:NextA", TimeBytes(Local(2010, 12, 31, 23, 50))},
                    {"EVENT:Alarm", Text("PT30M")}});
  // Without "PT" the alarm text adds nothing.
  AddEvent("plain", {{"EVENT:Summary", Text("Plain")},
                     {"EVENT:NextA", TimeBytes(Local(2010, 6, 1, 9, 5))},
                     {"EVENT:Alarm", Text("15M")}});
  // A pending warning dates the record on its start, without lead time.
  AddEvent("warned", {{"EVENT:Summary", Text("Warned")},
                      {"EVENT:Warn", Text("alarm")},
                      {"EVENT:tStart", TimeBytes(Local(2011, 2, 28, 7, 30))},
                      {"EVENT:Alarm", Text("PT1H")}});
  // Nothing pending and no alarm: no time, no record.
  AddEvent("idle", {{"EVENT:Summary", Text("Idle")},
                    {"EVENT:Warn", Text("idle")},
                    {"EVENT:tStart", TimeBytes(Local(2011, 3, 1, 8, 0))}});
  // A pending warning without a start has no time either.
  AddEvent("nostart", {{"EVENT:Summary", Text("No start")}, {"EVENT:Warn", Text("alarm")}});
  AddEvent("nothing", {{"EVENT:Summary", Text("Nothing")}});

  // Seven files give four records: "idle", "nostart" and "nothing" end up without a time.
  EXPECT_EQ(Scan(), 4);
  EXPECT_THAT(fOutput, EndsWith("\n - 4 vEvents gfunden (add 4)\n"));
  std::map<std::string, MarkDay*> records = EventRecords();
  ASSERT_EQ(records.size(), 4u);
  // A name is a blank, the time after lead time, a blank and the summary. 23:50 plus 30 minutes
  // gives 00:20 and moves the date from 2010/12/31 to 2011/01/01, while "Warned" stays at 07:30
  // despite its "PT1H".
  struct {
    const char* name;
    const char* date;
  } expected[] = {{" 14:15 Dentist", "2010/05/03"},
                  {" 00:20 Late show", "2011/01/01"},
                  {" 09:05 Plain", "2010/06/01"},
                  {" 07:30 Warned", "2011/02/28"}};
  for (const auto& e : expected) {
    // Checked before the map is indexed, because operator[] would insert a null pointer for a
    // missing name and the lines below would dereference it.
    ASSERT_EQ(records.count(e.name), 1u) << e.name;
    MarkDay* record = records[e.name];
    EXPECT_STREQ(record->DateText(), e.date) << e.name;
    EXPECT_FALSE(record->IsActive()) << e.name;
    EXPECT_EQ(record->Class(), MDC_NONE) << e.name;
  }
  EXPECT_EQ(records[" 00:20 Late show"]->Year(), 2011);
  EXPECT_EQ(records[" 00:20 Late show"]->Month(), 1);
  EXPECT_EQ(records[" 00:20 Late show"]->Day(), 1);
}

TEST_F(EventScan, RecordsJoinTheRegistryAsInactiveEventsUntilClassified)
{
  TimeZoneGuard zone("UTC0");
  AddEvent("meeting",
           {{"EVENT:Summary", Text("Meeting")}, {"EVENT:NextA", TimeBytes(Local(2010, 5, 4, 10, 0))}});
  ASSERT_EQ(Scan(), 1);
  // The record is in the registry, but IsMarkDay passes over inactive records, so it answers null
  // until Classify has run.
  EXPECT_EQ(fMarks->IsMarkDay(5, 4, 2010), nullptr);
  // The day question follows the setting, not the flag.
  EXPECT_TRUE(fMarks->IsEventDay(5, 4, 2010));

  Classify();
  EXPECT_EQ(fMarks->Events(), 1);
  MarkDay* found = fMarks->IsMarkDay(5, 4, 2010);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Class(), MDC_EVENT);
  EXPECT_EQ(fMarks->IsMarkDay(5, 4, 2011), nullptr);
  EXPECT_FALSE(fMarks->IsEventDay(5, 4, 2011));

  // IsEventDay would follow this at once; IsMarkDay needs the new classification, which clears the
  // record's active flag.
  fPrefs->days_event = false;
  Classify();
  EXPECT_EQ(fMarks->IsMarkDay(5, 4, 2010), nullptr);
  EXPECT_FALSE(fMarks->IsEventDay(5, 4, 2010));
}

TEST_F(EventScan, MissingSummaryNegativeTimesAndShortValues)
{
  TimeZoneGuard zone("UTC0");
  AddEvent("nosummary", {{"EVENT:NextA", TimeBytes(Local(2010, 7, 1, 8, 0))}});
  // One byte is too little to count as a summary.
  AddEvent("short", {{"EVENT:Summary", "x"}, {"EVENT:NextA", TimeBytes(Local(2010, 7, 2, 8, 30))}});
  // Time values whose bytes read as a negative number mean "no time".
  AddEvent("negative", {{"EVENT:Summary", Text("Negative")}, {"EVENT:NextA", Text("  -1")}});
  AddEvent("negstart", {{"EVENT:Summary", Text("Negative start")},
                        {"EVENT:Warn", Text("alarm")},
                        {"EVENT:tStart", Text("-3600")}});
  // Four files, two records: the two without a usable summary still count because they have a
  // time, and the two with negative times drop out.
  EXPECT_EQ(Scan(), 2);
  std::map<std::string, MarkDay*> records = EventRecords();
  ASSERT_EQ(records.size(), 2u);
  // The substitute text brings its own leading blank, hence two blanks after the time.
  ASSERT_EQ(records.count(" 08:00  - no info -"), 1u);
  EXPECT_STREQ(records[" 08:00  - no info -"]->DateText(), "2010/07/01");
  ASSERT_EQ(records.count(" 08:30  - no info -"), 1u);
  EXPECT_STREQ(records[" 08:30  - no info -"]->DateText(), "2010/07/02");
}

TEST_F(EventScan, DatesOnTheLocalDay)
{
  // "EST5" is five hours behind UTC with no daylight saving rule, so 22:00 here is 03:00 UTC on
  // the next day.
  TimeZoneGuard zone("EST5");
  // 03:00 UTC on 3 May is still 2 May in New York.
  int32 utc = Local(2010, 5, 2, 22, 0);
  AddEvent("evening", {{"EVENT:Summary", Text("Evening")}, {"EVENT:NextA", TimeBytes(utc)}});
  ASSERT_EQ(Scan(), 1);
  MarkDay* record = fMarks->MarkDayAt(0);
  EXPECT_STREQ(record->Name(), " 22:00 Evening");
  EXPECT_STREQ(record->DateText(), "2010/05/02");
  // Confirms the moment itself: 10800 seconds into the UTC day is 03:00, so a record dated by UTC
  // would have shown 3 May.
  EXPECT_EQ(utc % 86400, 3 * 3600);
}

TEST_F(EventScan, LongSummaryIsCutWithoutOverrun)
{
  TimeZoneGuard zone("UTC0");
  // Neither value ends in a zero byte; the longer one exceeds what is read.
  AddEvent("full", {{"EVENT:Summary", std::string(VEventAttributes::kMaxValue, 'a')},
                    {"EVENT:NextA", TimeBytes(Local(2010, 1, 1, 1, 0))}});
  AddEvent("over",
           {{"EVENT:Summary", std::string(3000, 'b')}, {"EVENT:NextA", TimeBytes(Local(2010, 1, 2, 1, 0))}});
  ASSERT_EQ(Scan(), 2);
  std::map<std::string, MarkDay*> records = EventRecords();
  ASSERT_EQ(records.size(), 2u);
  // The map sorts by name, so the 'a' summary comes first and the 'b' summary last. Both keep
  // exactly kMaxValue characters after the time.
  EXPECT_EQ(records.begin()->first, " 01:00 " + std::string(VEventAttributes::kMaxValue, 'a'));
  EXPECT_EQ(records.rbegin()->first, " 01:00 " + std::string(VEventAttributes::kMaxValue, 'b'));
}

struct LeadCase {
  const char* alarm;
  long seconds;
};

// Needs no home or registry, since EventLeadSeconds works on the text alone.
class LeadTime : public testing::TestWithParam<LeadCase> {};

TEST_P(LeadTime, AddsEveryCodeFound)
{
  EXPECT_EQ(EventLeadSeconds(GetParam().alarm), GetParam().seconds) << GetParam().alarm;
}

// The codes add up, even when a unit repeats: "PT5M15M" is 300 + 900 = 1200 and "PT1D6H" is 86400
// + 21600 = 108000. Without "PT" the result is 0, as it is for an empty or null text.
INSTANTIATE_TEST_SUITE_P(Alarms, LeadTime,
                         testing::Values(LeadCase{"PT15M", 900}, LeadCase{"-PT5M", 300},
                                         LeadCase{"PT1H30M", 5400}, LeadCase{"PT10M", 600},
                                         LeadCase{"PT5M15M", 1200}, LeadCase{"PT2H", 7200},
                                         LeadCase{"PT3H", 10800}, LeadCase{"PT6H", 21600},
                                         LeadCase{"PT1D", 86400}, LeadCase{"PT2D", 172800},
                                         LeadCase{"PT1D6H", 108000}, LeadCase{"15M", 0}, LeadCase{"P1D", 0},
                                         LeadCase{"PT", 0}, LeadCase{"", 0}, LeadCase{nullptr, 0}));

}  // namespace

TEST_F(EventScan, SpecialFilesAmongTheEventsAreSkippedWithoutBlocking)
{
  TimeZoneGuard zone("UTC0");
  AddEvent("dentist",
           {{"EVENT:Summary", Text("Dentist")}, {"EVENT:NextA", TimeBytes(Local(2010, 5, 3, 14, 0))}});
  std::string folder = fHome->Path() + "/events/";
  // Opening a FIFO for reading waits for a writer, and the two devices linked below never reach an
  // end, so a scan that read them like ordinary files would hang here.
  ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder + "zeros").c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", (folder + "noise").c_str()), 0);
  EXPECT_EQ(Scan(), 1);
  EXPECT_TRUE(fMarks->IsEventDay(5, 3, 2010)) << "the real appointment is still found";
}
