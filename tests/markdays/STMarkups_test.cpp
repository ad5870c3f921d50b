/*
 * Checks the registry of mark days from loading through classification to its answers, texts and
 * XML export. Loading appends records; CheckHolidays then gives each one a class from its code and
 * an active flag from the settings. IsMarkDay and the text functions go by that flag, while the
 * questions for a single kind of day read their setting directly. A changed setting therefore
 * needs a new classification before marks and texts follow it. The registry is a singleton that
 * RegistryTest creates in a private home and destroys again, and the last tests cover unusual
 * files at its path and where that path comes from.
 */
#include <MarkDay.h>
#include <Prefs.h>
#include <RegistryTest.h>
#include <STMarkups.h>
#include <TestHome.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Starts with an empty registry, since a fresh home has no mark-day file. Tests bring their
// records in through Load.
class Registry : public RegistryTest {
 protected:
  // Replaces the records by those of a fixture file and classifies them.
  void Load(const std::string& contents)
  {
    std::string path = fHome->WriteFile("people/MarkDays", contents);
    testing::internal::CaptureStdout();
    // The order matters: loading appends, so the old records must go first, and the new ones have
    // no class until CheckHolidays has seen them.
    fMarks->ClearList();
    fMarks->LoadHolidays(path.c_str());
    fMarks->CheckHolidays();
    fLoadOutput = testing::internal::GetCapturedStdout();
  }

  // The start text reveals how the string is treated: the single-line form appends to it, the
  // multi-line form replaces it.
  std::string Text(long month, long day, long year, bool multiLine, const char* start = "")
  {
    BString text(start);
    fMarks->GetMarkText(month, day, year, &text, multiLine);
    return text.String();
  }

  // Starts from an empty string, so an empty result means that no active record matched the day.
  std::string Markup(long month, long day, long year)
  {
    BString text;
    fMarks->GetMarkUpText(month, day, year, &text, false);
    return text.String();
  }

  std::string fLoadOutput;
};

// One record per day, so each question has one possible source. 'user', 'evnt' and 'wfre' name
// their own class, the registry's region 'enUS' makes a local day, and other codes such as 'deDE'
// or 'DE' make global ones.
const char* kMixed =
    "[HD][2010/05/03][Dentist][user]\n"
    "[HD][ever/07/04][Independence Day][enUS]\n"
    "[HD][2010/05/04][Meeting][evnt]\n"
    "[HD][ever/05/05][Yearly event][evnt]\n"
    "[HD][2010/05/06][Feast][deDE]\n"
    "[HD][2010/05/07][Bridge day][wfre]\n"
    "[HD][ever/12/24][Xmas][DE]\n";

TEST_F(Registry, CreationLoadsTheDefaultFileAndReportsIt)
{
  const std::string path = fHome->Path() + "/people/MarkDays";
  EXPECT_EQ(STMarkups::DefaultFilePath(), path.c_str());
  EXPECT_THAT(fCreation, StartsWith(" STMarkups generate:\nFILE: " + path + "\n"));
  // A missing file is reported but does not stop the creation; the registry is simply empty.
  EXPECT_THAT(fCreation, HasSubstr(" Marks load: '" + path + "'\n '" + path + "' Missing !\n"));
  EXPECT_THAT(fCreation, EndsWith(" BUILD-STMarkups-DONE \n"));
  EXPECT_EQ(fMarks->CountMarkDays(), 0);
  // These are the characters of "enUS" packed into one number: 65 6E 55 53.
  EXPECT_EQ(fMarks->Region(), 0x656E5553u);
  EXPECT_EQ(fMarks->TodayKey(), 0);
  EXPECT_EQ(STMarkups::getSTMarkups(), fMarks);
}

TEST_F(Registry, CreationReadsAnExistingFile)
{
  testing::internal::CaptureStdout();
  // DeleteMe resets aMarkupsZgr, so the next getSTMarkups builds a new registry and reads the file
  // again. fMarks dangles until it is assigned below.
  fMarks->DeleteMe();
  std::string destroyed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(destroyed, "\nDESTROY-STMarkups::DeleteMe \nDESTROY-STMarkups done\n");
  EXPECT_EQ(STMarkups::aMarkupsZgr, nullptr);

  fHome->WriteFile("people/MarkDays", kMixed);
  testing::internal::CaptureStdout();
  fMarks = STMarkups::getSTMarkups();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(fMarks->CountMarkDays(), 7);
  // No Classify was called here: creating the registry classifies what it has loaded.
  EXPECT_EQ(fMarks->Users(), 1);
  EXPECT_NE(fMarks->IsMarkDay(5, 3, 2010), nullptr);
}

TEST_F(Registry, ClassifiesAndCountsByCode)
{
  Load(kMixed);
  ASSERT_EQ(fMarks->CountMarkDays(), 7);
  // In file order, which is also the order of MarkDayAt.
  const int32 expected[] = {MDC_USER, MDC_LOCAL, MDC_EVENT, MDC_EVENT, MDC_GLOBAL, MDC_WORKFREE, MDC_GLOBAL};
  for (int32 i = 0; i < 7; i++) EXPECT_EQ(fMarks->MarkDayAt(i)->Class(), expected[i]) << i;
  EXPECT_EQ(fMarks->Users(), 1);
  EXPECT_EQ(fMarks->Locals(), 1);
  EXPECT_EQ(fMarks->Events(), 2);
  EXPECT_EQ(fMarks->Globals(), 2);
  EXPECT_EQ(fMarks->WorkFree(), 1);

  testing::internal::CaptureStdout();
  fMarks->ShowInfo();
  std::string info = testing::internal::GetCapturedStdout();
  // The region is printed as text and as a decimal number: 0x656E5553 is 1701729619.
  EXPECT_THAT(info, StartsWith(" MarkDays info- 7 items - \n region: 'enUS' 1701729619   \n"));
}

struct QueryCase {
  const char* query;
  long month, day, year;
  bool answer;
};

// Registry already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RegistryYearRule : public Registry, public testing::WithParamInterface<QueryCase> {};

TEST_P(RegistryYearRule, AnswersByKindAndYear)
{
  Load(kMixed);
  const QueryCase& q = GetParam();
  std::string query = q.query;
  bool answer;
  // The last branch takes whatever is left as "global", so a new kind of query needs its own
  // branch before it.
  if (query == "mark")
    answer = fMarks->IsMarkDay(q.month, q.day, q.year) != nullptr;
  else if (query == "event")
    answer = fMarks->IsEventDay(q.month, q.day, q.year);
  else if (query == "user")
    answer = fMarks->IsUserDay(q.month, q.day, q.year);
  else if (query == "workfree")
    answer = fMarks->IsWorkFreeDay(q.month, q.day, q.year);
  else if (query == "local")
    answer = fMarks->IsLocalDay(q.month, q.day, q.year);
  else
    answer = fMarks->IsGlobalDay(q.month, q.day, q.year);
  EXPECT_EQ(answer, q.answer) << q.query << " " << q.month << "/" << q.day << "/" << q.year;
}

// The year rule depends on the code: the memo of 2010 answers for 1999 as well, while the event
// and the dated holiday fail for 2011. A yearly event never answers IsEventDay, not even for year
// 0, though it does give a mark. The day 3 + 2^32 would become 3 if it were cut to 32 bits and
// would then hit the memo.
INSTANTIATE_TEST_SUITE_P(
    Days, RegistryYearRule,
    testing::Values(
        // a memo marks every year
        QueryCase{"mark", 5, 3, 2010, true}, QueryCase{"mark", 5, 3, 2011, true},
        QueryCase{"user", 5, 3, 1999, true}, QueryCase{"user", 5, 4, 2010, false},
        // an event only its exact date, and a yearly event never
        QueryCase{"event", 5, 4, 2010, true}, QueryCase{"event", 5, 4, 2011, false},
        QueryCase{"mark", 5, 4, 2011, false}, QueryCase{"event", 5, 5, 2010, false},
        QueryCase{"event", 5, 5, 0, false}, QueryCase{"mark", 5, 5, 2010, true},
        // a dated holiday its year, a yearly one every year
        QueryCase{"mark", 5, 6, 2010, true}, QueryCase{"mark", 5, 6, 2011, false},
        QueryCase{"global", 5, 6, 2010, true}, QueryCase{"global", 5, 6, 2011, false},
        QueryCase{"global", 12, 24, 1850, true}, QueryCase{"global", 7, 4, 2010, false},
        QueryCase{"local", 7, 4, 1999, true}, QueryCase{"local", 5, 6, 2010, false},
        // work-free: the 'wfre' days and the local ones
        QueryCase{"workfree", 5, 7, 2010, true}, QueryCase{"workfree", 5, 7, 2011, false},
        QueryCase{"workfree", 7, 4, 2020, true}, QueryCase{"workfree", 5, 6, 2010, false},
        QueryCase{"global", 5, 7, 2010, false}, QueryCase{"local", 5, 7, 2010, false},
        // days that are no days
        QueryCase{"mark", 0, 0, 2010, false}, QueryCase{"mark", 13, 40, 2010, false},
        QueryCase{"mark", -5, 3, 2010, false}, QueryCase{"mark", 5, 3 + (1L << 32), 2010, false}));

// Ties a setting to the question it governs, the class it switches and a day on which kMixed has a
// record of that class.
struct SettingCase {
  // A pointer to a member, so one test body can flip any of the switches through fPrefs->*.
  bool Prefs::*setting;
  bool (*query)(STMarkups*, long month, long day, long year);
  int32 markClass;
  long month, day, year;
};

// Turns a member function into a plain function of a single type, so that the table can hold all
// the questions. The last argument is passed as false because default arguments are not available
// through a member pointer.
template <bool (STMarkups::*Question)(long, long, long, bool)>
bool Query(STMarkups* marks, long month, long day, long year)
{
  return (marks->*Question)(month, day, year, false);
}

class RegistrySetting : public Registry, public testing::WithParamInterface<SettingCase> {};

// A class switched off gives no mark and no text and fails its question, but keeps its count.
TEST_P(RegistrySetting, SwitchesItsClassOff)
{
  Load(kMixed);
  const SettingCase& c = GetParam();
  // The day must answer before the switch, or the empty answers further down would prove nothing.
  ASSERT_NE(fMarks->IsMarkDay(c.month, c.day, c.year), nullptr);
  ASSERT_TRUE(c.query(fMarks, c.month, c.day, c.year));
  // Taken while every class is on, to compare with the counts after one is off.
  int32 counts[] = {fMarks->Users(), fMarks->Locals(), fMarks->Events(), fMarks->Globals(),
                    fMarks->WorkFree()};

  // The question would change with this line alone; marks and texts change with the classification
  // that follows.
  fPrefs->*c.setting = false;
  Classify();

  EXPECT_EQ(fMarks->IsMarkDay(c.month, c.day, c.year), nullptr);
  EXPECT_EQ(Text(c.month, c.day, c.year, false), "");
  EXPECT_EQ(Markup(c.month, c.day, c.year), "");
  EXPECT_FALSE(c.query(fMarks, c.month, c.day, c.year));
  int32 after[] = {fMarks->Users(), fMarks->Locals(), fMarks->Events(), fMarks->Globals(),
                   fMarks->WorkFree()};
  for (int i = 0; i < 5; i++) EXPECT_EQ(after[i], counts[i]) << i;
  // Exactly that class is off.
  for (int32 i = 0; i < fMarks->CountMarkDays(); i++)
    EXPECT_EQ(fMarks->MarkDayAt(i)->IsActive(), fMarks->MarkDayAt(i)->Class() != c.markClass) << i;

  // Records are only hidden by the switch, so turning it on and classifying again brings mark and
  // text back without a reload.
  fPrefs->*c.setting = true;
  Classify();
  EXPECT_NE(fMarks->IsMarkDay(c.month, c.day, c.year), nullptr);
  EXPECT_NE(Text(c.month, c.day, c.year, false), "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RegistrySetting,
    testing::Values(SettingCase{&Prefs::days_user, Query<&STMarkups::IsUserDay>, MDC_USER, 5, 3, 2010},
                    SettingCase{&Prefs::days_local, Query<&STMarkups::IsLocalDay>, MDC_LOCAL, 7, 4, 2010},
                    SettingCase{&Prefs::days_event, Query<&STMarkups::IsEventDay>, MDC_EVENT, 5, 4, 2010},
                    SettingCase{&Prefs::days_global, Query<&STMarkups::IsGlobalDay>, MDC_GLOBAL, 5, 6, 2010},
                    SettingCase{&Prefs::days_workfree, Query<&STMarkups::IsWorkFreeDay>, MDC_WORKFREE, 5, 7,
                                2010}));

// Classify is left out here on purpose of the check: the answers must change with the setting
// alone.
TEST_F(Registry, BooleanQuestionsFollowTheSettingAtOnce)
{
  Load(kMixed);
  fPrefs->days_event = false;
  EXPECT_FALSE(fMarks->IsEventDay(5, 4, 2010));
  fPrefs->days_event = true;
  EXPECT_TRUE(fMarks->IsEventDay(5, 4, 2010));
  fPrefs->days_local = false;
  EXPECT_FALSE(fMarks->IsLocalDay(7, 4, 2010));
  // 4 July is a local day, and local days also count as work-free. Switching days_local off does
  // not take that away.
  EXPECT_TRUE(fMarks->IsWorkFreeDay(7, 4, 2010));
}

TEST_F(Registry, PrintsTheRecordAnswered)
{
  Load(kMixed);
  testing::internal::CaptureStdout();
  // The last argument asks for the matching record to be printed; the second call passes false and
  // must stay silent.
  EXPECT_TRUE(fMarks->IsUserDay(5, 3, 2010, true));
  EXPECT_TRUE(fMarks->IsGlobalDay(5, 6, 2010, false));
  std::string printed = testing::internal::GetCapturedStdout();
  // The line starts with the record's number, which depends on the records alive, so only the rest
  // is compared.
  EXPECT_THAT(printed, EndsWith("][2010/05/03][Dentist][user]\n"));
  EXPECT_THAT(printed, testing::Not(HasSubstr("Feast")));
}

// Four records on 3 May: the memo counts in every year, two are yearly, and "Other year" belongs
// to 2011 alone.
const char* kOneDay =
    "[HD][2010/05/03][Memo][user]\n"
    "[HD][ever/05/03][Holiday][deDE]\n"
    "[HD][2011/05/03][Other year][deDE]\n"
    "[HD][ever/05/03][Off][wfre]\n";

TEST_F(Registry, TextsListTheDayInOrder)
{
  Load(kOneDay);
  MarkDay* first = fMarks->IsMarkDay(5, 3, 2010);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Name(), "Memo");
  // Entries follow the order of the file, each closed by " | ". Only global days carry their code
  // in front, here "deDE : ".
  EXPECT_EQ(Text(5, 3, 2010, false), "Memo | deDE : Holiday | Off | ");
  EXPECT_EQ(Text(5, 3, 2010, false, "kept "), "kept Memo | deDE : Holiday | Off | ");
  // The multi-line form drops the old text, opens with a date line and puts each entry on a line
  // of its own.
  EXPECT_EQ(Text(5, 3, 2010, true, "replaced"), "2010/05/03\nMemo\ndeDE : Holiday\nOff\n");
  // In 2011 the memo still counts, the dated holiday of that year joins.
  EXPECT_EQ(Text(5, 3, 2011, false), "Memo | deDE : Holiday | deDE : Other year | Off | ");
  // Without a match the string is left alone, even in the form that otherwise replaces it.
  EXPECT_EQ(Text(5, 4, 2010, true, "untouched"), "untouched");
}

TEST_F(Registry, YearlyMultiLineTextStartsWithEver)
{
  // The heading is the date text of the first matching record and not the day asked for, so a
  // yearly record in first place gives "ever/12/24".
  Load("[HD][ever/12/24][Xmas][enUS]\n[HD][2010/12/24][Party][user]\n");
  EXPECT_EQ(Text(12, 24, 2010, true), "ever/12/24\nXmas\nParty\n");
}

TEST_F(Registry, HtmlTextColoursEachClass)
{
  Load(kOneDay);
  // The first entry has no line break in front, and each later one starts with <br> and an indent.
  // Global days show their code in parentheses after the name.
  EXPECT_EQ(Markup(5, 3, 2010),
            "\t<b><font color='317f31'>Memo</font></b>\n"
            "<br>&#160; &#160; &#160; &#160;\t<b><font color='7f6161'>Holiday (deDE)</font></b>\n"
            "<br>&#160; &#160; &#160; &#160;\t<b><font color='929292'>Off</font></b>\n");
  // Replaces the records above and adds the two remaining classes, local and event. The markup
  // inside the name must come out escaped, as the text itself is markup.
  Load("[HD][ever/07/04][Fourth][enUS]\n[HD][2010/07/04][<i>Tom & Jerry</i>][evnt]\n");
  EXPECT_EQ(Markup(7, 4, 2010),
            "\t<b><font color='6161ff'>Fourth</font></b>\n"
            "<br>&#160; &#160; &#160; &#160;\t<b><font color='12c3c3'>&lt;i&gt;Tom &amp; "
            "Jerry&lt;/i&gt;</font></b>\n");
}

TEST_F(Registry, NullStringIsReported)
{
  Load(kOneDay);
  testing::internal::CaptureStdout();
  // Each of the two calls reports the null pointer once and returns without writing, although the
  // day has records.
  fMarks->GetMarkText(5, 3, 2010, nullptr, false);
  fMarks->GetMarkUpText(5, 3, 2010, nullptr, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " >BStringPtr is NULL\n >BStringPtr is NULL\n");
}

TEST_F(Registry, EmptyRegistryAnswersNothing)
{
  EXPECT_EQ(fMarks->IsMarkDay(5, 3, 2010), nullptr);
  EXPECT_FALSE(fMarks->IsUserDay(5, 3, 2010));
  EXPECT_EQ(Text(5, 3, 2010, true, "same"), "same");
  EXPECT_EQ(Markup(5, 3, 2010), "");
}

TEST_F(Registry, LoadingAppendsAndAMissingFileKeepsTheRecords)
{
  std::string path = fHome->WriteFile("marks", kOneDay);
  testing::internal::CaptureStdout();
  // Loading the same file twice gives 2 x 4 = 8 records, as duplicates are not filtered out. The
  // missing file adds nothing and removes nothing.
  fMarks->LoadHolidays(path.c_str());
  fMarks->LoadHolidays(path.c_str());
  fMarks->LoadHolidays((fHome->Path() + "/nothing").c_str());
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fMarks->CountMarkDays(), 8);
  EXPECT_THAT(output, EndsWith(" Marks load: '" + fHome->Path() + "/nothing'\n '" + fHome->Path() +
                               "/nothing' Missing !\n"));
  // Loaded records are active before any classification.
  EXPECT_NE(fMarks->IsMarkDay(5, 3, 2010), nullptr);
  fMarks->ClearList();
  EXPECT_EQ(fMarks->CountMarkDays(), 0);
  EXPECT_EQ(fMarks->IsMarkDay(5, 3, 2010), nullptr);
}

TEST_F(Registry, RecordsAddedLaterAreFoundBeforeTheNextClassification)
{
  Load(kOneDay);
  kz_calday day{2010, 5, 3, 0};
  // Handed over to the registry below, so the test does not delete it.
  MarkDay* late = new MarkDay("Late", &day);
  late->SetCode('user');
  ASSERT_TRUE(fMarks->AddMarkDay(late));
  EXPECT_FALSE(fMarks->AddMarkDay(nullptr));
  // The new record is found at once and listed last, behind the loaded ones. It is active from the
  // start and has no class yet; classifying keeps its place and makes it MDC_USER.
  EXPECT_EQ(Text(5, 3, 2010, false), "Memo | deDE : Holiday | Off | Late | ");
  fMarks->CheckHolidays();
  EXPECT_EQ(Text(5, 3, 2010, false), "Memo | deDE : Holiday | Off | Late | ");
  EXPECT_EQ(late->Class(), MDC_USER);
}

TEST_F(Registry, XmlExportWritesLastToFirst)
{
  Load("[HD][2010/05/03][A & B][user]\n[HD][ever/12/24][<Xmas>][deDE]\n");
  // Xmas is second in the file but first in the export, and the names are escaped on the way out.
  fMarks->SaveHolidaysAsXML();
  EXPECT_EQ(STMarkups::ExportFilePath(), (fHome->Path() + "/clv_export.xml").c_str());
  EXPECT_EQ(fHome->ReadFile("clv_export.xml"),
            "<MarkDay><hd_r>deDE</hd_r><hd_d>ever/12/24</hd_d><hd_c>&lt;Xmas&gt;</hd_c></MarkDay>\n"
            "<MarkDay><hd_r>user</hd_r><hd_d>2010/05/03</hd_d><hd_c>A &amp; B</hd_c></MarkDay>\n");
}

TEST_F(Registry, XmlExportThatCannotBeCreatedWritesNothing)
{
  Load("[HD][2010/05/03][Memo][user]\n");
  // Writing a file below that name turns clv_export.xml into a folder, so the export cannot open
  // it for writing.
  std::string blocker = fHome->WriteFile("clv_export.xml/inside", "kept");
  fMarks->SaveHolidaysAsXML();
  EXPECT_EQ(fHome->ReadFile("clv_export.xml/inside"), "kept");
  EXPECT_EQ(fMarks->CountMarkDays(), 1);
}

// The day index must answer exactly what reading every record in order answers.
TEST_F(Registry, IndexAgreesWithAScanOfEveryRecord)
{
  // The constant seed gives the same records on every run. Plain remainders are used because the
  // generator's numbers are set by the standard, while those of the library distributions are not.
  std::mt19937 random(7);
  const char* codes[] = {"user", "enUS", "deDE", "wfre", "evnt", "frFR"};
  std::string file;
  // 400 records share 3 x 5 = 15 days, so each day gets a long mix of codes and years, in which a
  // wrong order or a lost record shows up.
  for (int i = 0; i < 400; i++) {
    char line[96];
    // About a third are yearly; the others fall into 2009, 2010 or 2011.
    int year = random() % 3 == 0 ? 0 : 2009 + static_cast<int>(random() % 3);
    int month = 1 + static_cast<int>(random() % 3);
    int day = 1 + static_cast<int>(random() % 5);
    if (year == 0)
      snprintf(line, sizeof(line), "[HD][ever/%02d/%02d][n%d][%s]\n", month, day, i, codes[random() % 6]);
    else
      snprintf(line, sizeof(line), "[HD][%04d/%02d/%02d][n%d][%s]\n", year, month, day, i,
               codes[random() % 6]);
    file += line;
  }
  Load(file);
  // With one class off, the index must also leave out inactive records, not just pick the right
  // day.
  fPrefs->days_workfree = false;
  fMarks->CheckHolidays();
  // No record is dated 2012, so only yearly ones and 'user' memos may answer there.
  for (long year : {2009L, 2010L, 2011L, 2012L}) {
    for (long month = 1; month <= 3; month++) {
      for (long day = 1; day <= 5; day++) {
        std::string expected;
        MarkDay* first = nullptr;
        for (int32 i = 0; i < fMarks->CountMarkDays(); i++) {
          MarkDay* r = fMarks->MarkDayAt(i);
          // The rule written out without the index: an active record on that month and day counts
          // if it is yearly, of the year asked for, or a 'user' memo.
          bool matches = r->IsActive() && r->Month() == month && r->Day() == day &&
                         (r->Year() == 0 || r->Year() == year || r->Code() == 'user');
          if (!matches)
            continue;
          if (first == nullptr)
            first = r;
          if (r->Class() == MDC_GLOBAL)
            expected += std::string(long2asc(r->Code())) + " : ";
          expected += std::string(r->Name()) + " | ";
        }
        // Compares pointers, so it must be the very first match in list order, or null when there
        // is none.
        EXPECT_EQ(fMarks->IsMarkDay(month, day, year), first);
        EXPECT_EQ(Text(month, day, year, false), expected);
      }
    }
  }
}

}  // namespace

namespace {

// What may stand at the mark-day file's place instead of a file; each must leave the registry
// empty at once (a FIFO nobody writes would block a plain open forever).
struct SpecialMarkDayFile {
  const char* name;
  // Puts the special entry at the path, which must be free by then. It returns void, so the ASSERT
  // macros can be used inside.
  std::function<void(const std::string& path)> make;
  // The part of the error message that follows "not read: ".
  const char* reason;
};

const SpecialMarkDayFile kSpecialFiles[] = {
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     "not a regular file"},
    {"a link to /dev/zero",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "not a regular file"},
    {"a link to /dev/urandom",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/urandom", path); },
     "not a regular file"},
    {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "not a regular file"},
    {"larger than 64 MiB",
     [](const std::string& path) {
       FILE* file = fopen(path.c_str(), "w");
       ASSERT_NE(file, nullptr);
       // Sets the size without writing the data: 64 x 1048576 + 1 = 67108865 bytes, one more than
       // the limit.
       ASSERT_EQ(ftruncate(fileno(file), (off_t(64) << 20) + 1), 0);
       fclose(file);
     },
     "67108865 bytes, more than the 67108864"},
};

}  // namespace

TEST_F(Registry, SpecialFilesInPlaceOfTheMarkDayFileAreRefusedAtOnce)
{
  for (const SpecialMarkDayFile& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    // A sound file first, then swapped for the special one before the reload.
    std::string path = fHome->WriteFile("people/MarkDays", kMixed);
    fMarks->ClearList();
    testing::internal::CaptureStdout();
    fMarks->LoadHolidays(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(fMarks->CountMarkDays(), 7);

    // The name must be free, since a FIFO, link or folder cannot be made over an existing file.
    std::filesystem::remove(path);
    c.make(path);
    // Loading would leave the seven records in place, so they are cleared to make a count of 0
    // meaningful.
    fMarks->ClearList();
    testing::internal::CaptureStdout();
    // The two streams are checked apart: the reason goes to stderr, while stdout reports the file
    // as missing.
    testing::internal::CaptureStderr();
    fMarks->LoadHolidays(path.c_str());
    std::string errors = testing::internal::GetCapturedStderr();
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fMarks->CountMarkDays(), 0);
    EXPECT_NE(errors.find("'" + path + "' not read: " + c.reason), std::string::npos) << errors;
    EXPECT_NE(trace.find("Missing !"), std::string::npos) << trace;
    // Also takes away the folder case, and for a link it removes the link itself and not its
    // target. The next round writes an ordinary file to the same path.
    std::filesystem::remove_all(path);
  }
}

TEST(MarkDayFilePath, ComesFromTheHomeEvenWhenItDoesNotExist)
{
  TestHome home;
  std::string nowhere = home.Path() + "/gone";
  // Points HOME to a folder that was never made: the path is put together from the variable
  // without asking whether it exists.
  setenv("HOME", nowhere.c_str(), 1);
  EXPECT_EQ(std::string(STMarkups::DefaultFilePath().String()), nowhere + "/people/MarkDays");
  // Without HOME the path falls back on the home folder in the user's password entry.
  unsetenv("HOME");
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(STMarkups::DefaultFilePath().String()),
            std::string(entry->pw_dir) + "/people/MarkDays");
  // TestHome puts HOME back as it was.
}
