// The example mark-day file that is installed for users to copy: every line of it is read as
// meant, its holidays fall on the days their rules give, and the registry classifies it as the
// guide says.

#include <CalendarMath.h>
#include <List.h>
#include <MarkDay.h>
#include <MarkDayFile.h>
#include <STMarkups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestHome.h"

namespace {

namespace chr = std::chrono;

// Copies the whole file into one string. A file that can't be opened gives an empty string and no
// error here; the entry count in the first test is what then fails.
std::string ExampleText()
{
  std::ifstream in(SourcePath("data/examples/MarkDays"));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Blank and comment lines are kept, so a caller that wants entries only has to skip them itself.
std::vector<std::string> ExampleLines()
{
  std::istringstream in(ExampleText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The records one line makes, owned here.
class Records {
 public:
  // One line can add several records to the list, or none, so callers loop up to Count() instead
  // of expecting a single record.
  explicit Records(const std::string& line) { MarkDayFile::ReadLine(line.c_str(), &fList); }
  ~Records()
  {
    // BList holds bare pointers and doesn't delete its items, so the records are freed here. A
    // pointer from At() is dead once its Records object goes out of scope.
    for (int32 i = 0; i < fList.CountItems(); i++) delete static_cast<MarkDay*>(fList.ItemAt(i));
  }
  int32 Count() const { return fList.CountItems(); }
  const MarkDay* At(int32 i) const { return static_cast<const MarkDay*>(fList.ItemAt(i)); }

 private:
  BList fList;
};

// Gregorian Easter Sunday (the anonymous computus).
chr::sys_days Easter(int year)
{
  // The order matters, as each value feeds the later ones, and all divisions drop the remainder.
  // For 2024: a=10, b=20, c=24, d=5, e=0, f=1, g=6, h=4, i=6, k=0, l=5, m=0. Then h+l-7m+114 is
  // 123, so the month is 123/31=3 and the day 123%31+1=31, March 31.
  int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return chr::sys_days(chr::year(year) / month / day);
}

// The n-th (1-based; 0 the last) weekday of a month.
chr::sys_days NthWeekday(int year, unsigned month, chr::weekday weekday, unsigned n)
{
  // The last weekday needs its own case because a month has four or five of each: the last Monday
  // of May 2027 is the fifth, the 31st.
  if (n == 0)
    return chr::sys_days(chr::year(year) / month / chr::weekday_last(weekday));
  // The rules pass 1 to 4 here, which every month has. A fifth weekday that the month lacks would
  // land in the next month.
  return chr::sys_days(chr::year(year) / month / chr::weekday_indexed(weekday, n));
}

using Rule = chr::sys_days (*)(int year);

std::string DateText(chr::sys_days day)
{
  chr::year_month_day date(day);
  char text[16];
  // The text is compared with MarkDay::DateText() as a string, so slashes and zero padding must
  // match exactly, as in 2026/08/31.
  snprintf(text, sizeof(text), "%04d/%02u/%02u", static_cast<int>(date.year()),
           static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// Every dated holiday of the example by its name: the day its rule gives in that year.
const std::map<std::string, Rule>& Rules()
{
  using chr::Monday, chr::Thursday;
  // Built on the first call and kept, so the returned reference stays valid. Keys must equal the
  // record names letter for letter, and each key added here must also occur in the example, since
  // the test walks this map afterwards. Offsets count from Easter Sunday, which is day 0.
  static const std::map<std::string, Rule> rules = {
      {"Martin Luther King Jr. Day", [](int y) { return NthWeekday(y, 1, Monday, 3); }},
      {"Presidents' Day", [](int y) { return NthWeekday(y, 2, Monday, 3); }},
      {"Memorial Day", [](int y) { return NthWeekday(y, 5, Monday, 0); }},
      {"Labor Day", [](int y) { return NthWeekday(y, 9, Monday, 1); }},
      {"Columbus Day", [](int y) { return NthWeekday(y, 10, Monday, 2); }},
      {"Thanksgiving Day", [](int y) { return NthWeekday(y, 11, Thursday, 4); }},
      {"Early May Bank Holiday", [](int y) { return NthWeekday(y, 5, Monday, 1); }},
      {"Spring Bank Holiday", [](int y) { return NthWeekday(y, 5, Monday, 0); }},
      {"Summer Bank Holiday", [](int y) { return NthWeekday(y, 8, Monday, 0); }},
      {"Good Friday", [](int y) { return Easter(y) - chr::days(2); }},
      {"Karfreitag", [](int y) { return Easter(y) - chr::days(2); }},
      {"Easter Monday", [](int y) { return Easter(y) + chr::days(1); }},
      {"Ostermontag", [](int y) { return Easter(y) + chr::days(1); }},
      {"Lundi de Pâques", [](int y) { return Easter(y) + chr::days(1); }},
      {"Christi Himmelfahrt", [](int y) { return Easter(y) + chr::days(39); }},
      {"Ascension", [](int y) { return Easter(y) + chr::days(39); }},
      {"Pfingstmontag", [](int y) { return Easter(y) + chr::days(50); }},
      {"Lundi de Pentecôte", [](int y) { return Easter(y) + chr::days(50); }},
      // A fixed day that falls on a weekend moves to the next working day.
      {"Christmas Day (substitute day)",
       [](int y) {
         // Christmas 2027 is a Saturday, so the loop steps over the 25th and 26th and stops on
         // Monday the 27th. A Christmas on a working day is returned unchanged.
         chr::sys_days day(chr::year(y) / 12 / 25);
         while (chr::weekday(day) == chr::Saturday || chr::weekday(day) == chr::Sunday) day += chr::days(1);
         return day;
       }},
      {"Boxing Day (substitute day)",
       [](int y) {
         // Christmas itself is kept unmoved, because the loop tests its own weekday. In 2027 it is
         // a Saturday: Boxing Day starts on Sunday the 26th, passes Monday the 27th and ends on
         // Tuesday the 28th. In 2026 Christmas is a Friday, so Saturday the 26th moves just to
         // Monday the 28th.
         chr::sys_days christmas(chr::year(y) / 12 / 25);
         chr::sys_days day = christmas + chr::days(1);
         // Christmas on a Saturday takes the Monday, so Boxing Day takes the Tuesday.
         while (chr::weekday(day) == chr::Saturday || chr::weekday(day) == chr::Sunday ||
                (chr::weekday(christmas) == chr::Saturday && chr::weekday(day) == chr::Monday))
           day += chr::days(1);
         return day;
       }},
  };
  return rules;
}

TEST(ExampleMarkDays, EveryEntryLineMakesRecords)
{
  // Counted so that an empty or unreadable example can't pass by running the loop zero times.
  int entries = 0;
  for (const std::string& line : ExampleLines()) {
    if (line.empty() || MarkDayFile::IsComment(line.c_str()))
      continue;
    entries++;
    // The reader's complaints are looked for on stdout, so capture starts before the line is read.
    // It ends right after, so that the test's own failure messages are not swallowed. A line that
    // makes records can still fail on its trace.
    testing::internal::CaptureStdout();
    Records records(line);
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_GT(records.Count(), 0) << "not read: " << line;
    EXPECT_EQ(trace.find("ERROR"), std::string::npos) << line << "\n" << trace;
    EXPECT_EQ(trace.find("can't Add"), std::string::npos) << line << "\n" << trace;
    for (int32 i = 0; i < records.Count(); i++) {
      const MarkDay* record = records.At(i);
      EXPECT_GE(record->Month(), 1) << line;
      EXPECT_LE(record->Month(), 12) << line;
      EXPECT_GE(record->Day(), 1) << line;
      EXPECT_LE(record->Day(), 31) << line;
      EXPECT_STRNE(record->Name(), "--no-name--") << line;
    }
  }
  EXPECT_GT(entries, 40) << "the example holds a few regions' years";
}

TEST(ExampleMarkDays, HolidaysFallOnTheDaysTheirRulesGive)
{
  // Collects the years seen for each rule's name, for the check of completeness after the loop.
  std::map<std::string, std::vector<int>> years;
  for (const std::string& line : ExampleLines()) {
    Records records(line);
    for (int32 i = 0; i < records.Count(); i++) {
      const MarkDay* record = records.At(i);
      // Without a year there is no date for a rule to work out.
      if (record->Year() == 0)
        continue;
      // Names that have no rule are passed over; their dates are not checked here.
      auto rule = Rules().find(record->Name());
      if (rule == Rules().end())
        continue;
      EXPECT_EQ(std::string(record->DateText()), DateText(rule->second(record->Year())))
          << record->Name() << ": " << line;
      years[record->Name()].push_back(record->Year());
    }
  }
  // Each movable day is given for two years in a row.
  for (const auto& [name, rule] : Rules()) {
    auto found = years.find(name);
    // Must be an ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(found, years.end()) << name << " is not in the example";
    std::vector<int> seen = found->second;
    std::sort(seen.begin(), seen.end());
    // A name may come up more than once for the same year. unique() drops only adjacent equals,
    // hence the sort: 2026, 2027, 2026 becomes 2026, 2027.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    if (name == "Christmas Day (substitute day)")
      continue;  // only in a year whose Christmas is on a weekend
    EXPECT_EQ(seen.size(), 2u) << name;
    // EXPECT_EQ doesn't stop the test, so this guard keeps seen[1] from being read when there are
    // fewer than two years.
    if (seen.size() == 2) {
      EXPECT_EQ(seen[1], seen[0] + 1) << name;
    }
  }
}

// What the guide promises for the example, as Calvoria's registry reads it from ~/people.
TEST(ExampleMarkDays, TheRegistryClassifiesItAsTheGuideSays)
{
  TestHome home;
  // The file has to be in place before LoadHolidays() runs.
  home.WriteFile("people/MarkDays", ExampleText());
  STMarkups* registry = STMarkups::getSTMarkups();
  registry->ClearList();
  registry->LoadHolidays();
  registry->CheckHolidays();

  // These two counts are exact, so adding or removing such an entry in the example means changing
  // them too.
  EXPECT_EQ(registry->Users(), 3);
  EXPECT_EQ(registry->WorkFree(), 3);
  EXPECT_GT(registry->Locals(), 10);
  EXPECT_GT(registry->Globals(), registry->Locals());

  EXPECT_TRUE(registry->IsLocalDay(7, 4, 2031)) << "Independence Day, every year, own region";
  EXPECT_FALSE(registry->IsLocalDay(10, 3, 2027)) << "German Unity Day is another region's";
  EXPECT_TRUE(registry->IsGlobalDay(10, 3, 2027));
  // The last Monday of August is the 31st in 2026 but the 30th in 2027, so the dated line must not
  // mark the 31st again a year later.
  EXPECT_TRUE(registry->IsGlobalDay(8, 31, 2026)) << "a UK bank holiday from a single-day line";
  EXPECT_FALSE(registry->IsGlobalDay(8, 31, 2027));
  EXPECT_TRUE(registry->IsUserDay(2, 14, 2040)) << "a memo comes back every year";
  EXPECT_TRUE(registry->IsUserDay(1, 15, 2030)) << "also one written with a year";
  EXPECT_TRUE(registry->IsWorkFreeDay(12, 24, 2026));
  EXPECT_FALSE(registry->IsWorkFreeDay(12, 24, 2027));

  BString text;
  // Searched for as a part of the text, so other wording around the name doesn't matter.
  registry->GetMarkText(12, 25, 2026, &text, false);
  EXPECT_NE(std::string(text.String()).find("Christmas Day"), std::string::npos) << text.String();
  registry->DeleteMe();
}

}  // namespace
