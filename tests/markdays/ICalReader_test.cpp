/*
 * Tests the way from iCalendar text to the day records of the registry: parsing, expanding
 * recurrence rules, and reading calendar folders again after a change. The folder tests write
 * files into a test home, let an ICalSources refresh and add its records to fMarks, and compare
 * the result as "date|name" strings in list order. The parser tests call ICalCalendar directly and
 * look at occurrences or at the reported error. Times are shown in the local zone, so tests that
 * depend on an hour set a TimeZoneGuard before they load or expand anything.
 */
#include <CalendarFolders.h>
#include <ICalReader.h>
#include <ICalSources.h>
#include <MarkDay.h>
#include <RegistryTest.h>
#include <STMarkups.h>
#include <TestHome.h>
#include <TimeZoneGuard.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Binary mode hands over line ends and invalid UTF-8 bytes exactly as they are stored. A file that
// cannot be opened gives an empty string.
std::string Fixture(const std::string& name)
{
  std::ifstream in(SourcePath("tests/markdays/ical/" + name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A calendar of the given VEVENT lines.
std::string Calendar(const std::vector<std::string>& lines)
{
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Calvoria tests//EN\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "END:VCALENDAR\r\n";
}

// The registry's appointment records as "date|name", in list order.
std::vector<std::string> EventRecords(STMarkups* marks)
{
  std::vector<std::string> records;
  for (int32 i = 0; i < marks->CountMarkDays(); i++) {
    MarkDay* record = marks->MarkDayAt(i);
    // Other mark days, such as the "Holiday" added by a test below, are left out. The names of
    // event records start with a space, followed by the hour if the event has one, hence
    // "2025/01/02| 08:00 Kept".
    if (record->Code() == 'evnt')
      records.push_back(std::string(record->DateText()) + "|" + record->Name());
  }
  return records;
}

class ICalFolders : public RegistryTest {
 protected:
  // The records the calendar files of the home make for a shown year.
  std::vector<std::string> Load(int32 year)
  {
    // Starting from an empty list makes the result the records of this one load. fSources is not
    // reset, so what it remembers of earlier file versions carries over from one Load to the next
    // within a test.
    fMarks->ClearList();
    testing::internal::CaptureStderr();
    fSources.Refresh();
    fSources.AddRecords(fMarks, year);
    fErrors = testing::internal::GetCapturedStderr();
    return EventRecords(fMarks);
  }

  ICalSources fSources;
  // Holds the stderr text of the latest Load only; an earlier message is overwritten.
  std::string fErrors;
};

// One fixture file read in one local zone. The series count is not the record count: the weekly
// meeting yields six records from a single series, moved and added dates included.
struct FixtureCase {
  const char* file;
  const char* zone;
  int32 year;
  std::vector<std::string> records;
  int32 series;
};

class FixtureRecords : public ICalFolders, public testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureRecords, AreNamedAndDatedAsTheUserMeantThem)
{
  const FixtureCase& c = GetParam();
  // The zone has to be in place before loading, since the hour becomes part of the record's name:
  // the same meeting reads 10:00 in Berlin and 04:00 in New York.
  TimeZoneGuard zone(c.zone);
  fHome->WriteFile(std::string("events/") + c.file, Fixture(c.file));
  // The comparison includes the order, which is not by date: the weekly meeting lists 10 February
  // before the added 22 January.
  EXPECT_THAT(Load(c.year), ElementsAreArray(c.records));
  EXPECT_EQ(fSources.CountSeries(), c.series);
  EXPECT_EQ(fErrors, "");
}

// The weekly meeting: EXDATE removes 20 January, the RDATE's TZID (New York) is read as such
// and not as UTC, the moved 27 January shows only at its new day and hour.
// The daylight-saving day: 30 March 2025 starts summer time in Berlin; the zone comes from the
// file's own VTIMEZONE; a floating rule keeps its wall-clock hour in every zone.
INSTANTIATE_TEST_SUITE_P(
    Calendars, FixtureRecords,
    testing::Values(
        FixtureCase{"weekly_meeting.ics",
                    "Europe/Berlin",
                    2025,
                    {"2025/01/06| 10:00 Team sync", "2025/01/13| 10:00 Team sync",
                     "2025/02/03| 10:00 Team sync", "2025/02/10| 10:00 Team sync",
                     "2025/01/22| 15:00 Team sync", "2025/01/28| 11:00 Team sync (moved)"},
                    1},
        FixtureCase{"weekly_meeting.ics",
                    "America/New_York",
                    2025,
                    {"2025/01/06| 04:00 Team sync", "2025/01/13| 04:00 Team sync",
                     "2025/02/03| 04:00 Team sync", "2025/02/10| 04:00 Team sync",
                     "2025/01/22| 09:00 Team sync", "2025/01/28| 05:00 Team sync (moved)"},
                    1},
        FixtureCase{
            "birthday.ics",
            "Europe/Berlin",
            2025,
            {"2024/03/15| Anna's birthday", "2025/03/15| Anna's birthday", "2026/03/15| Anna's birthday"},
            1},
        FixtureCase{
            "month_end_trip.ics", "Asia/Tokyo", 2025, {"2025/01/31| Ski trip", "2025/02/01| Ski trip"}, 1},
        FixtureCase{"daylight_saving.ics",
                    "Europe/Berlin",
                    2025,
                    {"2025/03/30| 14:00 Board call", "2025/03/30| 14:00 UTC check",
                     "2025/03/30| 09:00 Morning run", "2025/03/31| 09:00 Morning run"},
                    3},
        FixtureCase{"daylight_saving.ics",
                    "America/New_York",
                    2025,
                    {"2025/03/30| 08:00 Board call", "2025/03/30| 08:00 UTC check",
                     "2025/03/30| 09:00 Morning run", "2025/03/31| 09:00 Morning run"},
                    3},
        FixtureCase{"cancelled.ics", "UTC", 2025, {"2025/05/01| Stand-up", "2025/05/03| Stand-up"}, 1},
        FixtureCase{"two_events.ics",
                    "UTC",
                    2025,
                    {"2025/06/12| 07:30 Dentist <Dr. A&B>", "2025/06/12| Caf\xef\xbf\xbd fair"},
                    2}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
      // The file alone would not be unique, as some fixtures run in two zones. GoogleTest accepts
      // only letters, digits and underscores in such names, so "weekly_meeting.ics" in Berlin
      // becomes weekly_meeting_ics_Europe_Berlin.
      std::string name = std::string(info.param.file) + "_" + info.param.zone;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
          c = '_';
      return name;
    });

// A summary is outside input: the exported HTML escapes it, invalid UTF-8 shows as U+FFFD.
TEST_F(ICalFolders, SummariesReachTheTextsOfADayEscaped)
{
  TimeZoneGuard zone("UTC");
  fHome->WriteFile("events/two.ics", Fixture("two_events.ics"));
  Load(2025);
  fPrefs->days_event = true;
  Classify();
  BString tip;
  // The day is passed as month, day, year: 6, 12, 2025 is the 2025/06/12 of the records.
  fMarks->GetMarkText(6, 12, 2025, &tip, false);
  // The plain text keeps < and & as they are and puts "| " after each entry, the last one
  // included; only the markup below is escaped.
  EXPECT_STREQ(tip.String(), " 07:30 Dentist <Dr. A&B> |  Caf\xef\xbf\xbd fair | ");
  BString html;
  fMarks->GetMarkUpText(6, 12, 2025, &html);
  EXPECT_THAT(html.String(), HasSubstr(" 07:30 Dentist &lt;Dr. A&amp;B&gt;</font>"));
  EXPECT_THAT(html.String(), HasSubstr(" Caf\xef\xbf\xbd fair</font>"));
  EXPECT_TRUE(fMarks->IsEventDay(6, 12, 2025));
  EXPECT_FALSE(fMarks->IsEventDay(6, 12, 2026)) << "a single appointment marks its own year only";
}

// Records cover the shown year and one year on either side, so 2031 gives 2030 to 2032. Showing
// 1979 covers 1978 to 1980, of which the series contributes only 1980.
TEST_F(ICalFolders, ShownYearDecidesWhichOccurrencesAreRecords)
{
  TimeZoneGuard zone("UTC");
  fHome->WriteFile("events/birthday.ics", Fixture("birthday.ics"));
  EXPECT_THAT(Load(2031), ElementsAreArray({"2030/03/15| Anna's birthday", "2031/03/15| Anna's birthday",
                                            "2032/03/15| Anna's birthday"}));
  // A day in the past: the series' start year is no neighbour of the shown one.
  EXPECT_THAT(Load(1979), ElementsAreArray({"1980/03/15| Anna's birthday"}));
}

TEST_F(ICalFolders, ListedFoldersAreReadAndMissingOnesSkipped)
{
  TimeZoneGuard zone("UTC");
  // Mixes a comment, a blank line, a padded entry, a folder that does not exist and a relative
  // path; only ~/cal/office can deliver a record.
  fHome->WriteFile(".config/Calvoria/calendars",
                   "# synced by vdirsyncer\n\n  ~/cal/office  \n~/cal/gone\nrelative/folder\n");
  fHome->WriteFile("cal/office/a.ics", Calendar({"BEGIN:VEVENT", "UID:a", "DTSTART:20250102T080000Z",
                                                 "SUMMARY:From work", "END:VEVENT"}));
  fHome->WriteFile("cal/office/notes.txt", "not a calendar");
  // This name and the directory below both end in .ics, so the suffix alone must not be enough to
  // have an entry read as a calendar.
  fHome->WriteFile("cal/office/.#a.ics", "an editor's lock");
  std::filesystem::create_directories(fHome->Path() + "/cal/office/sub.ics");
  // The note about the relative folder goes to stdout, while Load captures stderr. The two
  // captures may overlap because they are for different streams.
  testing::internal::CaptureStdout();
  std::vector<std::string> records = Load(2025);
  std::string traces = testing::internal::GetCapturedStdout();
  EXPECT_THAT(records, ElementsAreArray({"2025/01/02| 08:00 From work"}));
  EXPECT_TRUE(fSources.HasSources());
  EXPECT_THAT(traces, HasSubstr("relative/folder"));
  EXPECT_EQ(fErrors, "");
}

TEST(CalendarList, LinesCommentsBlanksAndHome)
{
  // The blanks around "~" and the carriage return after "/abs/x" are trimmed, but the blank inside
  // "a b" stays. "~user/x" is dropped: only the reader's own home is expanded.
  EXPECT_THAT(ParseCalendarList("#c\n\n ~ \n~/a b\n/abs/x\r\n~user/x\n", "/home/u"),
              ElementsAreArray({"/home/u", "/home/u/a b", "/abs/x"}));
}

TEST_F(ICalFolders, BrokenFileIsNamedOnceAndKeepsItsLastGoodAppointments)
{
  TimeZoneGuard zone("UTC");
  std::string good =
      Calendar({"BEGIN:VEVENT", "UID:a", "DTSTART:20250102T080000Z", "SUMMARY:Kept", "END:VEVENT"});
  std::string path = fHome->WriteFile("events/a.ics", good);
  // The later steps need a good version to fall back on, so the test stops if this first load
  // fails.
  ASSERT_THAT(Load(2025), ElementsAreArray({"2025/01/02| 08:00 Kept"}));
  // Half written: the writer stopped in the middle of the event.
  fHome->WriteFile("events/a.ics", good.substr(0, good.find("SUMMARY")) + "SUMM");
  EXPECT_THAT(Load(2025), ElementsAreArray({"2025/01/02| 08:00 Kept"}));
  EXPECT_THAT(fErrors, HasSubstr(path + ":7: "));
  // The same broken version again says nothing more.
  EXPECT_THAT(Load(2025), ElementsAreArray({"2025/01/02| 08:00 Kept"}));
  EXPECT_EQ(fErrors, "");
  fHome->WriteFile("events/a.ics", Calendar({"BEGIN:VEVENT", "UID:a", "DTSTART:20250103T080000Z",
                                             "SUMMARY:New", "END:VEVENT"}));
  EXPECT_THAT(Load(2025), ElementsAreArray({"2025/01/03| 08:00 New"}));
  // A deleted file loses its appointments at once, unlike a broken one, which keeps them.
  std::filesystem::remove(path);
  EXPECT_THAT(Load(2025), IsEmpty());
}

// An appointment on 2 January 2025 at the hour, as one file of a calendar folder.
std::string Meeting(const std::string& uid, int hour, const std::string& summary)
{
  char start[32];
  // The two-digit format keeps the time valid for early hours: 9 becomes 090000. With the monthly
  // rule of COUNT=3 below, each such file gives three records in 2025, on the 2nd of January,
  // February and March.
  snprintf(start, sizeof(start), "DTSTART:20250102T%02d0000Z", hour);
  return Calendar({"BEGIN:VEVENT", "UID:" + uid, start, "RRULE:FREQ=MONTHLY;COUNT=3", "SUMMARY:" + summary,
                   "END:VEVENT"});
}

// One change to the prepared folders. The flag recordsChange selects the checks, not whether
// records really differ: "Unchanged" sets it too, because there a fresh read must also give the
// same list.
struct FileChange {
  const char* what;
  std::function<std::string(TestHome&)> change;  // the path the watcher would name
  bool recordsChange;
};

class OneFileChanged : public ICalFolders, public testing::WithParamInterface<FileChange> {};

// Reading the one file a change names leaves the registry as a full reload leaves it: the
// other files' records and the mark day before them stay, in the same order.
TEST_P(OneFileChanged, ReplacesOnlyItsRecordsAsAFullReloadWould)
{
  TimeZoneGuard zone("UTC");
  fHome->WriteFile(".config/Calvoria/calendars", "~/cal\n");
  fHome->WriteFile("cal/b.ics", Meeting("b", 9, "Bravo"));
  fHome->WriteFile("cal/d.ics", Meeting("d", 8, "Delta"));
  fHome->WriteFile("events/f.ics", Meeting("f", 7, "Foxtrot"));
  fMarks->ClearList();
  kz_calday day = {2025, 1, 2, 0};
  // A mark day that comes from no calendar file, put in first so the test can see that it survives
  // at index 0.
  fMarks->AddMarkDay(new MarkDay("Holiday", &day));
  fSources.Refresh();
  fSources.AddRecords(fMarks, 2025);
  int32 before = fMarks->CountMarkDays();

  // The change is made only after the first load, so fSources still holds the old state when it is
  // told the path.
  std::string path = GetParam().change(*fHome);
  testing::internal::CaptureStderr();
  // The return value is the change in the number of records. As every file here makes three,
  // removing one must give -3, adding one 3, and an edit 0.
  int32 delta = fSources.RefreshFiles({path}, fMarks, 2025);
  std::string errors = testing::internal::GetCapturedStderr();
  std::vector<std::string> replaced = EventRecords(fMarks);
  EXPECT_EQ(fMarks->CountMarkDays(), before + delta);
  EXPECT_STREQ(fMarks->MarkDayAt(0)->Name(), "Holiday");

  // The reference result comes from a reader without any memory of earlier versions, filled into
  // the same registry. That is why the records to compare were copied into replaced before the
  // list is cleared here.
  ICalSources fresh;
  fMarks->ClearList();
  testing::internal::CaptureStderr();
  fresh.Refresh();
  fresh.AddRecords(fMarks, 2025);
  // The text is dropped on purpose of the comparison: for the half-written file the messages that
  // count are those of RefreshFiles.
  testing::internal::GetCapturedStderr();
  if (GetParam().recordsChange) {
    EXPECT_THAT(replaced, ElementsAreArray(EventRecords(fMarks)));
    EXPECT_EQ(fSources.CountSeries(), fresh.CountSeries());
    EXPECT_EQ(errors, "");
  } else {
    // A broken file keeps its last good appointments; the fresh reader never had them.
    EXPECT_EQ(delta, 0);
    // Three files with three monthly records each.
    EXPECT_EQ(replaced.size(), 9u);
    EXPECT_THAT(errors, HasSubstr(path + ":"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OneFileChanged,
    testing::Values(
        FileChange{"Edited",
                   [](TestHome& h) { return h.WriteFile("cal/d.ics", Meeting("d", 10, "Delta moved")); },
                   true},
        FileChange{"AddedBetweenTwo",
                   [](TestHome& h) { return h.WriteFile("cal/c.ics", Meeting("c", 6, "Charlie")); }, true},
        FileChange{"AddedFirst",
                   [](TestHome& h) { return h.WriteFile("cal/a.ics", Meeting("a", 5, "Alpha")); }, true},
        FileChange{"Removed",
                   [](TestHome& h) {
                     // The path handed back names a file that is already gone, so RefreshFiles has
                     // to take its absence as a removal.
                     std::filesystem::remove(h.Path() + "/cal/b.ics");
                     return h.Path() + "/cal/b.ics";
                   },
                   true},
        FileChange{"EventsFolderFileEdited",
                   [](TestHome& h) { return h.WriteFile("events/f.ics", Meeting("f", 7, "Foxtrot later")); },
                   true},
        FileChange{"Unchanged", [](TestHome& h) { return h.Path() + "/cal/b.ics"; }, true},
        FileChange{"HalfWritten",
                   [](TestHome& h) { return h.WriteFile("cal/d.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEV"); },
                   false}),
    [](const testing::TestParamInfo<FileChange>& info) { return std::string(info.param.what); });

TEST_F(ICalFolders, ChangedPathsAskForTheFileAloneOrForEverything)
{
  fHome->WriteFile(".config/Calvoria/calendars", "~/cal\n");
  std::filesystem::create_directories(fHome->Path() + "/cal");
  std::filesystem::create_directories(fHome->Path() + "/events");
  // Loading first makes fSources read the list that names ~/cal before it is asked about paths in
  // that folder.
  Load(2025);
  using Change = ICalSources::Change;
  const std::string home = fHome->Path();
  // The folder decides as much as the name: .a.ics is ignored in the listed folder but asks for
  // everything in events. A subfolder, another folder or a bare file name also leads to a full
  // reload.
  const std::pair<std::string, Change> cases[] = {
      {home + "/cal/a.ics", Change::kCalendarFile},
      {home + "/cal/b.ICS", Change::kCalendarFile},
      // A writer's temporary copy, renamed over a calendar file later.
      {home + "/cal/a.ics.tmp", Change::kNothing},
      {home + "/cal/.a.ics", Change::kNothing},
      // Any file of the events folder may hold an appointment in its attributes.
      {home + "/events/a.ics", Change::kEverything},
      {home + "/events/Dentist", Change::kEverything},
      {home + "/events/.a.ics", Change::kEverything},
      {home + "/people/MarkDays", Change::kEverything},
      {home + "/cal/sub/a.ics", Change::kEverything},
      {"a.ics", Change::kEverything},
  };
  for (const auto& [path, change] : cases) EXPECT_EQ(fSources.ChangeOf(path), change) << path;
}

// Files read and expanded on several threads give what one thread gives, broken files named
// in the same order.
TEST_F(ICalFolders, WorkersGiveWhatOneThreadGives)
{
  TimeZoneGuard zone("Europe/Berlin");
  for (int i = 0; i < 60; i++) {
    // Counting from 100 gives all names three digits, so their alphabetical order is the order of
    // i.
    std::string name = "events/e" + std::to_string(100 + i) + ".ics";
    // True for i = 5, 18, 31, 44 and 57, the five broken files.
    if (i % 13 == 5) {
      fHome->WriteFile(name, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:2025");
      continue;
    }
    const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Mars/Olympus"};
    // Days run from 10 to 27 and hours from 0 to 9, so each start is a valid time. For i = 7 the
    // value is 20250317T073000 in the zone Mars/Olympus. All occurrences fall within 2024 to 2026,
    // the years loaded for 2025, so none is missing from the total below.
    std::string start = "DTSTART;TZID=" + std::string(zones[i % 4]) + ":2025" + (i % 2 ? "03" : "10") +
                        std::to_string(10 + i % 18) + "T0" + std::to_string(i % 10) + "3000";
    fHome->WriteFile(name, Calendar({"BEGIN:VEVENT", "UID:e" + std::to_string(i), start,
                                     i % 3 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=20" : "RRULE:FREQ=YEARLY;COUNT=2",
                                     "SUMMARY:Event " + std::to_string(i), "END:VEVENT"}));
  }
  auto load = [this](int32 workers, std::string* errors) {
    // A new ICalSources for each run makes it read the files again instead of reusing what the run
    // before had parsed.
    ICalSources sources(workers);
    fMarks->ClearList();
    testing::internal::CaptureStderr();
    sources.Refresh();
    sources.AddRecords(fMarks, 2025);
    *errors = testing::internal::GetCapturedStderr();
    return EventRecords(fMarks);
  };
  std::string alone;
  std::string shared;
  std::vector<std::string> one = load(1, &alone);
  std::vector<std::string> four = load(4, &shared);
  // 18 weekly series of 20 and 37 yearly ones of 2; five files broken.
  EXPECT_EQ(one.size(), 18u * 20 + 37 * 2);
  // Compares the order too, so results must be put together by file and not by which worker
  // finished first.
  EXPECT_THAT(four, ElementsAreArray(one));
  EXPECT_EQ(shared, alone);
  // Equal error texts could both be empty; this shows that the first broken file, i = 5, was
  // really reported.
  EXPECT_THAT(alone, HasSubstr("e105.ics"));
}

// A text that must not parse, with the line, counted from 1, at which the reader is expected to
// give up.
struct BadCase {
  const char* what;
  std::string text;
  int line;
};

class BadCalendar : public testing::TestWithParam<BadCase> {};

TEST_P(BadCalendar, IsRefusedWithTheLineWhereReadingStopped)
{
  ICalError error;
  // Failure is a null result together with a filled error: both the line and a reason are
  // required.
  EXPECT_EQ(ICalCalendar::Parse(GetParam().text, &error), nullptr);
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_FALSE(error.reason.empty());
}

std::string Nested(int depth)
{
  std::string text = "BEGIN:VCALENDAR\n";
  for (int i = 0; i < depth; i++) text += "BEGIN:X-DEEP\n";
  return text;
}

// The junk text is given a length because it contains a zero byte, at which a plain C string would
// end. Its literal is split so that the E of ELF is not read as another digit of \x7f. The
// truncated text fails on its last line, as nothing closes the event.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadCalendar,
    testing::Values(
        BadCase{"empty", "", 1},
        BadCase{"junk",
                std::string("\x7f"
                            "ELF\x01\x02\x00\xff garbage\n",
                            18),
                1},
        BadCase{"truncated", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20250101T100000Z\nSUMMARY:x", 4},
        BadCase{"broken start",
                "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:x\nDTSTART:2025010\nEND:VEVENT\nEND:VCALENDAR\n", 4},
        BadCase{"nested too deep", Nested(100), 33}),
    [](const testing::TestParamInfo<BadCase>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ')
          c = '_';
      return name;
    });

// The bounds for the number of occurrences from 2024 to 2026. They are equal where the count is
// exact; the daily rule gives 366 + 365 + 365 = 1096, between 3 * 365 = 1095 and 3 * 366 = 1098.
struct LimitCase {
  const char* what;
  std::vector<std::string> event;
  size_t most;
  size_t least;
};

class RuleLimit : public testing::TestWithParam<LimitCase> {};

// Huge and endless rules stop at the cap (or the shown years) and return at once.
TEST_P(RuleLimit, ExpandsAtMostTheCap)
{
  ICalError error;
  std::unique_ptr<ICalCalendar> calendar = ICalCalendar::Parse(Calendar(GetParam().event), &error);
  // A null calendar would be dereferenced by the next line, so this check ends the test and prints
  // the parser's reason.
  ASSERT_NE(calendar, nullptr) << error.reason;
  size_t count = calendar->Occurrences(2024, 2026).size();
  EXPECT_LE(count, GetParam().most);
  EXPECT_GE(count, GetParam().least);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleLimit,
    testing::Values(
        LimitCase{"CountMillion",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART:20240101T000000Z", "RRULE:FREQ=MINUTELY;COUNT=1000000",
                   "END:VEVENT"},
                  ICalCalendar::kMaxInstances,
                  ICalCalendar::kMaxInstances},
        // 10,000 seconds are 167 minutes begun, each one name on its day.
        LimitCase{"SecondlyEndless",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART:20250101T000000", "RRULE:FREQ=SECONDLY", "END:VEVENT"},
                  167,
                  167},
        // libical would step minute by minute for ever looking for an April 31st.
        LimitCase{"NeverMatchingMinutely",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART:20250101T000000Z",
                   "RRULE:FREQ=MINUTELY;BYMONTH=4;BYMONTHDAY=31", "END:VEVENT"},
                  1,
                  1},
        // A daily rule that began decades ago still reaches the shown years.
        LimitCase{"DailySince1990",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART;VALUE=DATE:19900101", "RRULE:FREQ=DAILY", "END:VEVENT"},
                  3 * 366,
                  3 * 365},
        LimitCase{"YearOne",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART;VALUE=DATE:00010101", "RRULE:FREQ=YEARLY", "END:VEVENT"},
                  3,
                  3},
        LimitCase{"UnknownZoneIsLocal",
                  {"BEGIN:VEVENT", "UID:a", "DTSTART;TZID=Mars/Olympus:20250101T100000", "END:VEVENT"},
                  1,
                  1}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.what); });

// The start is appended directly to "DTSTART", so it brings its own ":" or its parameters, as in
// ";VALUE=DATE:20230131".
struct PlainCase {
  const char* start;
  const char* rule;
  const char* sameSet;  // the rule with a BY part that selects nothing less: libical expands it
};

class PlainRule : public testing::TestWithParam<PlainCase> {};

// Rules without BY parts are stepped without libical's iterator; they must give exactly what
// the iterator gives for the same set of instances.
TEST_P(PlainRule, GivesWhatLibicalGives)
{
  TimeZoneGuard zone("America/New_York");
  // Returns the occurrences as comparable strings: an all-day 31 January 2023 becomes 20230131, a
  // timed one its seconds since 1970. A text that does not parse gives an empty list.
  auto starts = [](const char* start, const std::string& rule) {
    ICalError error;
    std::unique_ptr<ICalCalendar> calendar = ICalCalendar::Parse(
        Calendar({"BEGIN:VEVENT", "UID:a", std::string("DTSTART") + start, "RRULE:" + rule, "END:VEVENT"}),
        &error);
    std::vector<std::string> shown;
    if (calendar == nullptr)
      return shown;
    for (const ICalOccurrence& o : calendar->Occurrences(2023, 2025))
      shown.push_back(o.allDay ? std::to_string(o.year * 10000 + o.month * 100 + o.day)
                               : std::to_string(o.start));
    return shown;
  };
  std::vector<std::string> plain = starts(GetParam().start, GetParam().rule);
  // Without this check, two failed parses would compare as equal below.
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(plain, starts(GetParam().start, std::string(GetParam().rule) + ";" + GetParam().sameSet));
}

// Selects nothing less for daily, weekly and monthly rules. In a yearly rule BYMONTH expands
// instead, to one instance for each month listed, so those cases name only the month of their
// start.
constexpr const char* kAllMonths = "BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12";

// Starts on the 31st or on 29 February test dates that some months or years lack: of the shown
// years 2023 to 2025, only 2024 has the leap day.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlainRule,
    testing::Values(
        PlainCase{";TZID=Europe/Berlin:20230105T233000", "FREQ=DAILY;INTERVAL=3", kAllMonths},
        PlainCase{":20230320T090000", "FREQ=WEEKLY;INTERVAL=2;COUNT=40", kAllMonths},
        PlainCase{";VALUE=DATE:20230131", "FREQ=MONTHLY", kAllMonths},
        PlainCase{";VALUE=DATE:19960229", "FREQ=YEARLY", "BYMONTH=2"},
        PlainCase{":19991231T220000Z", "FREQ=YEARLY;INTERVAL=2", "BYMONTH=12"},
        PlainCase{";TZID=Europe/Berlin:20200101T100000", "FREQ=WEEKLY;UNTIL=20240310T090000Z", kAllMonths},
        PlainCase{";VALUE=DATE:20230101", "FREQ=DAILY;UNTIL=20230301", kAllMonths},
        PlainCase{";TZID=Europe/Berlin:20230131T100000", "FREQ=MONTHLY;INTERVAL=5;COUNT=9", kAllMonths},
        // Days counted across 1970 (a day number below zero).
        PlainCase{";VALUE=DATE:19650105", "FREQ=WEEKLY", kAllMonths},
        PlainCase{";TZID=Europe/Berlin:19691231T080000", "FREQ=DAILY;INTERVAL=7", kAllMonths}));

TEST(ICalCalendarYears, FarYearsAreRealDays)
{
  ICalError error;
  std::unique_ptr<ICalCalendar> calendar = ICalCalendar::Parse(
      Calendar({"BEGIN:VEVENT", "UID:a", "DTSTART;VALUE=DATE:99991231", "SUMMARY:Last", "END:VEVENT",
                "BEGIN:VEVENT", "UID:b", "DTSTART:00010101T120000", "SUMMARY:First", "END:VEVENT"}),
      &error);
  ASSERT_NE(calendar, nullptr) << error.reason;
  // No zone guard is needed yet, because an all-day occurrence is compared by its year, month and
  // day: 9999 * 10000 + 12 * 100 + 31 = 99991231.
  std::vector<ICalOccurrence> last = calendar->Occurrences(9998, 9999);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].year * 10000 + last[0].month * 100 + last[0].day, 99991231);
  // The start of the second event names no zone and is read as local time. gmtime_r below shows
  // UTC, so hour 12 comes back only if the local zone is UTC during the expansion.
  TimeZoneGuard zone("UTC");
  std::vector<ICalOccurrence> first = calendar->Occurrences(1, 2);
  ASSERT_EQ(first.size(), 1u);
  struct tm shown;
  gmtime_r(&first[0].start, &shown);
  // tm_year counts from 1900, so year 1 is stored as -1899.
  EXPECT_EQ(shown.tm_year + 1900, 1);
  EXPECT_EQ(shown.tm_hour, 12);
}

}  // namespace
