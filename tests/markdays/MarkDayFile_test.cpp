/*
 * Checks the text format of the mark-day file in both directions. MarkDayFile reads single lines
 * or a whole stream and appends MarkDay records to a list, which Records owns and empties for the
 * test. An "[HD]" line gives one record, while an "[ED]" line is an expansion that gives one for
 * each pair of region and date. The other tests print records as file lines, XML and trace lines,
 * and follow the counters of live objects to see that nothing is left behind.
 */
#include <MarkDay.h>
#include <MarkDayFile.h>
#include <MarkEDay.h>
#include <TestHome.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

// The records a file (or one line) reads into, owned for the test.
class Records {
 public:
  // A BList holds bare pointers and does not delete what they point to. The cast is needed so that
  // the MarkDay destructor runs, which also brings MarkDay::Nr back down.
  ~Records()
  {
    for (int32 i = 0; i < fList.CountItems(); i++) delete static_cast<MarkDay*>(fList.ItemAt(i));
  }
  // Readers append to this list, so a second read into the same Records adds to the first.
  BList* List() { return &fList; }
  int32 Count() const { return fList.CountItems(); }
  // Gives null for an index outside the list, which ExpectRecord catches before it looks at the
  // record.
  MarkDay* At(int32 i) const { return static_cast<MarkDay*>(fList.ItemAt(i)); }

 private:
  BList fList;
};

// The local date in the form a record shows, such as "2010/05/03": ten characters and the zero,
// well within the buffer.
std::string TodayText()
{
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[16];
  strftime(text, sizeof(text), "%Y/%m/%d", &local);
  return text;
}

// Reads a fixture written into a private home; the stdout of the loader comes back in output.
int32 ReadFixture(const std::string& contents, Records* records, std::string* output = nullptr)
{
  // The home and its file are gone when this function returns; the records live on in the caller's
  // list.
  TestHome home;
  std::string path = home.WriteFile("people/MarkDays", contents);
  FILE* file = fopen(path.c_str(), "r");
  EXPECT_NE(file, nullptr);
  // The capture wraps just the loader, so the output holds its messages alone. It is ended even
  // when the caller wants no text, since captures must come in pairs.
  testing::internal::CaptureStdout();
  int32 added = MarkDayFile::ReadStream(file, records->List());
  std::string printed = testing::internal::GetCapturedStdout();
  fclose(file);
  if (output != nullptr)
    *output = printed;
  return added;
}

// The numbers are what the record parsed from its date text: year 0 stands for "ever", and a text
// without numbers leaves all three at 0.
struct Expected {
  const char* date;
  const char* name;
  uint32 code;
  int32 year, month, day;
};

// Returns void because the ASSERT macros need that. It also expects an active record without a
// class, as reading a line does not classify it.
void ExpectRecord(const MarkDay* record, const Expected& e)
{
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->DateText(), e.date);
  EXPECT_STREQ(record->Name(), e.name);
  EXPECT_EQ(record->Code(), e.code) << long2asc(record->Code());
  EXPECT_EQ(record->Year(), e.year);
  EXPECT_EQ(record->Month(), e.month);
  EXPECT_EQ(record->Day(), e.day);
  EXPECT_TRUE(record->IsActive());
  EXPECT_EQ(record->Class(), MDC_NONE);
}

struct LineCase {
  const char* line;
  Expected record;
};

// The parameterized cases run as "Lines/SingleDayLine", so they do not collide with the plain
// tests further down that use SingleDayLine as their suite name.
class SingleDayLine : public testing::TestWithParam<LineCase> {};

TEST_P(SingleDayLine, MakesOneRecord)
{
  Records records;
  EXPECT_EQ(MarkDayFile::ReadLine(GetParam().line, records.List()), 1);
  ASSERT_EQ(records.Count(), 1);
  ExpectRecord(records.At(0), GetParam().record);
}

// A field is taken as the date when its fifth character is '/', as in "2010/05/03" and
// "ever/12/24", which is how the two fields may change places. An empty code field leaves the
// default 'deDE', and the two letters of "DE" pack to 0x4445 without padding.
INSTANTIATE_TEST_SUITE_P(
    Lines, SingleDayLine,
    testing::Values(
        LineCase{"[HD][2010/05/03][Dentist][user]\n", {"2010/05/03", "Dentist", 'user', 2010, 5, 3}},
        // fields in either order
        LineCase{"[HD][Dentist][2010/05/03][user]\n", {"2010/05/03", "Dentist", 'user', 2010, 5, 3}},
        LineCase{"[MD][Dentist][2010/05/03][user]", {"2010/05/03", "Dentist", 'user', 2010, 5, 3}},
        LineCase{"[HD][ever/12/24][Xmas][]\n", {"ever/12/24", "Xmas", 'deDE', 0, 12, 24}},
        // codes cut to four characters, short codes packed as they are
        LineCase{"[HD][ever/12/24][Xmas][deDEx]", {"ever/12/24", "Xmas", 'deDE', 0, 12, 24}},
        LineCase{"[HD][ever/12/24][Xmas][DE]", {"ever/12/24", "Xmas", 0x4445, 0, 12, 24}},
        // both fields dates: the second wins
        LineCase{"[HD][2010/05/03][2011/06/04][user]", {"2011/06/04", "--no-name--", 'user', 2011, 6, 4}},
        // the widest date text a record holds
        LineCase{"[HD][2010/05/03x][Old][user]", {"2010/05/03x", "Old", 'user', 2010, 5, 3}},
        // a name whose fifth character is '/' reads as a date
        LineCase{"[HD][abcd/ef][x][user]", {"abcd/ef", "x", 'user', 0, 0, 0}},
        // text after the last field is ignored
        LineCase{"[HD][2010/05/03][Dentist][user] and more ]]\n",
                 {"2010/05/03", "Dentist", 'user', 2010, 5, 3}}));

// A field whose ']' is missing ends the line's parsing; the fields from there keep their
// initial values, and a record without a date stays unparsed.
TEST(SingleDayLine, MissingBracketAtEachField)
{
  const std::string today = TodayText();
  Records records;
  testing::internal::CaptureStdout();
  // The three lines lose their bracket one field later each time, so the records keep all
  // defaults, then the date, then the date and the name.
  MarkDayFile::ReadLine("[HD][2010/05/03\n", records.List());
  MarkDayFile::ReadLine("[HD][2010/05/03][Dentist\n", records.List());
  MarkDayFile::ReadLine("[HD][2010/05/03][Dentist][user\n", records.List());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(records.Count(), 3);
  EXPECT_EQ(records.At(0)->DateText(), today);
  EXPECT_STREQ(records.At(0)->Name(), "--no-name--");
  // The text shows today, yet the numbers stay 0, because the default text was never parsed.
  EXPECT_EQ(records.At(0)->Month(), 0);
  EXPECT_EQ(records.At(0)->Code(), MarkDay::kDefaultCode);
  ExpectRecord(records.At(1), {"2010/05/03", "--no-name--", 'deDE', 2010, 5, 3});
  ExpectRecord(records.At(2), {"2010/05/03", "Dentist", 'deDE', 2010, 5, 3});
  // Without a date the record keeps today's text, unparsed, and matches no real day.
  EXPECT_FALSE(records.At(0)->Matches(1, 1, 2010));
  // Both fields names: the second wins.
  Records names;
  ASSERT_EQ(MarkDayFile::ReadLine("[HD][One][Two][wfre]", names.List()), 1);
  EXPECT_STREQ(names.At(0)->Name(), "Two");
  EXPECT_EQ(names.At(0)->DateText(), today);
  EXPECT_EQ(names.At(0)->Code(), static_cast<uint32>('wfre'));
  EXPECT_EQ(names.At(0)->Month(), 0);
}

TEST(SingleDayLine, DateLongerThanARecordHoldsIsRefused)
{
  Records records;
  testing::internal::CaptureStdout();
  // The date may hold eleven characters, as "2010/05/03x" shows above. "2010/05/0300" has twelve
  // and is refused, wherever the field stands in the line.
  EXPECT_EQ(MarkDayFile::ReadLine("[HD][2010/05/03 and a long tail][Dentist][user]\n", records.List()), 0);
  EXPECT_EQ(MarkDayFile::ReadLine("[HD][Dentist][2010/05/0300][user]\n", records.List()), 0);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(output,
            "MD can't Add: tDatum too long {2010/05/03 and a long tail}\n"
            "MD can't Add: tDatum too long {2010/05/0300}\n");
  // A date text handed to a record directly is refused the same way.
  MarkDay record;
  EXPECT_TRUE(record.NewDate("2010/05/03"));
  // A refused text changes nothing: the earlier date text and its numbers stay in place.
  EXPECT_FALSE(record.NewDate("2010/05/03/04/05"));
  EXPECT_STREQ(record.DateText(), "2010/05/03");
  EXPECT_EQ(record.Day(), 3);
}

TEST(ExpansionLine, MakesOneRecordPerRegionAndDate)
{
  Records records;
  // Dates in an expansion are eight digits, year first. The year 0000 turns into "ever", so
  // "00000101" is read as a yearly 1 January.
  EXPECT_EQ(MarkDayFile::ReadLine("[ED][New Year][enUS deDE][00000101]\n", records.List()), 2);
  ASSERT_EQ(records.Count(), 2);
  ExpectRecord(records.At(0), {"ever/01/01", "New Year", 'enUS', 0, 1, 1});
  ExpectRecord(records.At(1), {"ever/01/01", "New Year", 'deDE', 0, 1, 1});
}

TEST(ExpansionLine, OrdersRegionByRegionThenDateByDate)
{
  Records records;
  // Regions form the outer loop and dates the inner one: records 0 and 1 belong to 'deDE', 2 and 3
  // to 'enUS'.
  EXPECT_EQ(MarkDayFile::ReadLine("[ED][Feast][deDE xxenUS][20100503 20110603]", records.List()), 4);
  ASSERT_EQ(records.Count(), 4);
  ExpectRecord(records.At(0), {"2010/05/03", "Feast", 'deDE', 2010, 5, 3});
  ExpectRecord(records.At(1), {"2011/06/03", "Feast", 'deDE', 2011, 6, 3});
  // a region item counts by its last four characters
  ExpectRecord(records.At(2), {"2010/05/03", "Feast", 'enUS', 2010, 5, 3});
  ExpectRecord(records.At(3), {"2011/06/03", "Feast", 'enUS', 2011, 6, 3});
}

TEST(ExpansionLine, SkipsEmptyItemsAndReadsYearlyDates)
{
  Records records;
  // Blanks, tabs and other control characters separate items, and a run of them makes no empty
  // item. Two regions times two dates leaves four records, and "ever1224" is accepted as a yearly
  // date.
  EXPECT_EQ(MarkDayFile::ReadLine("[ED][X][\t enUS \x01 deDE ][  ever1224\t20100503  ]\n", records.List()),
            4);
  ASSERT_EQ(records.Count(), 4);
  ExpectRecord(records.At(0), {"ever/12/24", "X", 'enUS', 0, 12, 24});
  ExpectRecord(records.At(1), {"2010/05/03", "X", 'enUS', 2010, 5, 3});
  ExpectRecord(records.At(3), {"2010/05/03", "X", 'deDE', 2010, 5, 3});
}

TEST(ExpansionLine, CutsItsFields)
{
  MarkEDay expansion;
  std::string name(100, 'n');
  std::string regions(100, 'r');
  std::string dates(200, '1');
  // Overlong fields are cut and the line is still accepted; the texts are stored without being
  // checked, since a hundred 'r' pass as regions here. Name and regions keep 63 characters, dates
  // 127.
  ASSERT_TRUE(expansion.SetFromLine(("[ED][" + name + "][" + regions + "][" + dates + "]\n").c_str()));
  EXPECT_EQ(std::string(expansion.Name()), name.substr(0, 63));
  EXPECT_EQ(std::string(expansion.Regions()), regions.substr(0, 63));
  EXPECT_EQ(std::string(expansion.Dates()), dates.substr(0, 127));
}

// With a null list nobody would take over the records, so each one is made, counted and deleted
// again. The result is still 2 x 2 = 4, and the unchanged MarkDay::Nr shows that none survives.
TEST(ExpansionLine, WithoutAListDeletesWhatItMakes)
{
  MarkEDay expansion("[ED][Feast][deDE enUS][20100503 20110603]");
  int32 before = MarkDay::Nr;
  EXPECT_EQ(expansion.AddToMarkDayList(nullptr), 4);
  EXPECT_EQ(expansion.Count(), 4);
  EXPECT_EQ(MarkDay::Nr, before);
  testing::internal::CaptureStdout();
  expansion.PrintToStream();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_THAT(printed, EndsWith("|   4) [ED][Feast][deDE enUS][20100503 20110603]\n"));
}

struct RejectCase {
  const char* line;
  const char* message;
};

class ExpansionRejected : public testing::TestWithParam<RejectCase> {};

TEST_P(ExpansionRejected, ReportsAndMakesNoRecord)
{
  Records records;
  std::string output;
  // A record of an earlier line stays.
  std::string contents = std::string("[HD][2010/05/03][Dentist][user]\n") + GetParam().line;
  // Only the valid first line counts, so the result 1 means that the rejected line added nothing.
  EXPECT_EQ(ReadFixture(contents, &records, &output), 1);
  ASSERT_EQ(records.Count(), 1);
  EXPECT_STREQ(records.At(0)->Name(), "Dentist");
  EXPECT_THAT(output, EndsWith(GetParam().message));
}

// An invalid character is reported together with the rest of the text from there on: "2010.05.03"
// gives ".05.03". One bad item refuses the whole line, even when a valid date stands before it.
// ERROR(1) means the dates lack their ']', ERROR(2) that the dates are missing, and ERROR(3) that
// the regions are missing too.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpansionRejected,
    testing::Values(RejectCase{"[ED][Feast][deDE][2010.05.03]\n",
                               "MED can't Add: tDatum ungueltiges Zeichen {.05.03}\n"},
                    RejectCase{"[ED][Feast][deDE][20100503,20110603]",
                               "MED can't Add: tDatum ungueltiges Zeichen {,20110603}\n"},
                    RejectCase{"[ED][Feast][deDE][20100503 2011/0603]",
                               "MED can't Add: tDatum ungueltiges Zeichen {/0603}\n"},
                    RejectCase{"[ED][Feast][DE][20100503]\n", "MED can't Add: tRegions Bad {DE}\n"},
                    RejectCase{"[ED][Feast][deDE][2010050]\n", "MED can't Add: tDatum Bad {2010050}\n"},
                    RejectCase{"[ED][Feast][deDE][20100503\n", "-ERROR(1): '[ED][Feast][deDE][20100503'\n"},
                    RejectCase{"[ED][Feast][deDE]\n", "-ERROR(2): '[ED][Feast][deDE]'\n"},
                    RejectCase{"[ED][Feast]\n", "-ERROR(3): '[ED][Feast]'\n"}));

TEST(MarkDayFile, ReadsTheLastLineOnceWithOrWithoutNewline)
{
  // A loop that looks for the end of the file before reading could take the last line twice or
  // lose it when there is no newline; both endings must give two records.
  for (const char* ending : {"", "\n"}) {
    Records records;
    std::string file =
        std::string("[HD][ever/01/01][New Year][enUS]\n[HD][2010/05/03][Dentist][user]") + ending;
    EXPECT_EQ(ReadFixture(file, &records), 2);
    ASSERT_EQ(records.Count(), 2);
    EXPECT_STREQ(records.At(1)->Name(), "Dentist");
  }
  Records expansion;
  EXPECT_EQ(ReadFixture("[HD][ever/01/01][New Year][enUS]\n[ED][Feast][deDE][20100503]", &expansion), 2);
  ASSERT_EQ(expansion.Count(), 2);
  EXPECT_STREQ(expansion.At(1)->Name(), "Feast");
}

TEST(MarkDayFile, IgnoresCommentsAndOtherLines)
{
  Records records;
  // A line counts only when it starts with a known tag, so ';' in front switches it off. A known
  // tag without fields makes no record either.
  EXPECT_EQ(ReadFixture(";[HD][2010/05/03][Dentist][user]\n"
                        ";[ED][Feast][deDE][20100503]\n"
                        "\n"
                        "plain text ][ without a tag\n"
                        "[HD] no brackets\n"
                        "[XX][2010/05/03][Dentist][user]\n"
                        "[HD][2010/05/04][Kept][user]\n",
                        &records),
            1);
  ASSERT_EQ(records.Count(), 1);
  EXPECT_STREQ(records.At(0)->Name(), "Kept");
}

TEST(MarkDayFile, SplitsOverlongLinesWithoutOverrun)
{
  Records records;
  std::string longName(3000, 'x');
  std::string file = "[HD][2010/05/03][" + longName + "][user]\n[HD][2010/05/04][After][user]\n";
  // The count is left open and only bounded below, because the pieces after the first are read as
  // lines of their own. What matters is that the next real line is still found.
  ReadFixture(file, &records);
  ASSERT_GE(records.Count(), 2);
  // The first piece keeps 1023 bytes of the line: its name field is cut, so it has no ']'.
  EXPECT_STREQ(records.At(0)->Name(), "--no-name--");
  EXPECT_STREQ(records.At(records.Count() - 1)->Name(), "After");
  // A line of exactly 1022 characters and its newline is one line.
  Records exact;
  // The frame around the name takes 24 characters, which leaves 998 for the name. With its newline
  // the line is 1023 bytes, the most that one piece holds.
  std::string name(1022 - std::string("[HD][2010/05/03][][user]").size(), 'y');
  std::string line = "[HD][2010/05/03][" + name + "][user]";
  ASSERT_EQ(line.size(), 1022u);
  EXPECT_EQ(ReadFixture(line + "\n", &exact), 1);
  ASSERT_EQ(exact.Count(), 1);
  EXPECT_EQ(std::string(exact.At(0)->Name()), name);
}

TEST(MarkDayRecord, CountsLiveRecords)
{
  // The counter is shared by all records alive in the process, so the checks compare with its
  // value here and not with zero.
  int32 before = MarkDay::Nr;
  {
    MarkDay first;
    EXPECT_EQ(first.Number(), before + 1);
    kz_calday day{2010, 5, 3, 0};
    MarkDay second("Named", &day);
    EXPECT_EQ(second.Number(), before + 2);
    EXPECT_EQ(MarkDay::Nr, before + 2);
    EXPECT_STREQ(second.DateText(), "2010/05/03");
    EXPECT_EQ(second.Month(), 5);
    EXPECT_EQ(second.Code(), MarkDay::kDefaultCode);
  }
  EXPECT_EQ(MarkDay::Nr, before);
  // Expansions have a counter of their own, independent of MarkDay::Nr.
  int32 expansions = MarkEDay::Nr;
  {
    MarkEDay expansion;
    EXPECT_EQ(MarkEDay::Nr, expansions + 1);
    // The default name contains the object's own number, so it differs between expansions that are
    // alive together.
    EXPECT_EQ(std::string(expansion.Name()), "-MED-n/a-" + std::to_string(expansion.Number()) + "-");
    EXPECT_STREQ(expansion.Regions(), "-n/a-");
    EXPECT_STREQ(expansion.Dates(), "-n/a-");
  }
  EXPECT_EQ(MarkEDay::Nr, expansions);
}

// A record gets usable numbers only from a day given to its constructor or from a date text that
// was accepted; until then it shows today but holds 0/0/0.
TEST(MarkDayRecord, FreshRecordHasTodayUnparsed)
{
  MarkDay record;
  EXPECT_EQ(record.DateText(), TodayText());
  EXPECT_STREQ(record.Name(), "--no-name--");
  EXPECT_EQ(record.Month(), 0);
  EXPECT_EQ(record.Day(), 0);
  EXPECT_EQ(record.Year(), 0);
}

std::string PrintedLine(MarkDay* record, bool xml)
{
  TestHome home;
  std::string path = home.Path() + "/out";
  FILE* file = fopen(path.c_str(), "w");
  if (xml)
    record->PrintToXML(file);
  else
    record->PrintToFile(file);
  // Closing comes before reading, as the text may still sit in the stream's buffer. The content is
  // returned as a copy because the home disappears with this function.
  fclose(file);
  return home.ReadFile("out");
}

TEST(MarkDayRecord, FileLineReadsBackEqual)
{
  for (const char* line :
       {"[HD][2010/05/03][Dentist][user]", "[HD][ever/12/24][Xmas][DE]", "[HD][  12/01/02][Early][enUS]"}) {
    Records original;
    ASSERT_EQ(MarkDayFile::ReadLine(line, original.List()), 1);
    std::string written = PrintedLine(original.At(0), false);
    // The line must come back character for character, including the two-letter code and the year
    // padded with blanks, which keeps the '/' in fifth place.
    EXPECT_EQ(written, std::string(line) + "\n");
    Records again;
    ASSERT_EQ(MarkDayFile::ReadLine(written.c_str(), again.List()), 1);
    EXPECT_STREQ(again.At(0)->DateText(), original.At(0)->DateText());
    EXPECT_STREQ(again.At(0)->Name(), original.At(0)->Name());
    EXPECT_EQ(again.At(0)->Code(), original.At(0)->Code());
  }
  // A name whose fifth character is '/' comes back as a date text.
  kz_calday day{2010, 5, 3, 0};
  // Written out, this record has two fields that look like dates, and the second one wins when it
  // is read: the name becomes the date and 2010/05/03 is lost.
  MarkDay slashed("abcd/name", &day);
  Records again;
  ASSERT_EQ(MarkDayFile::ReadLine(PrintedLine(&slashed, false).c_str(), again.List()), 1);
  EXPECT_STREQ(again.At(0)->DateText(), "abcd/name");
}

TEST(MarkDayRecord, XmlLineEscapesEveryText)
{
  kz_calday day{2010, 5, 3, 0};
  MarkDay plain("Dentist", &day);
  plain.SetCode('user');
  EXPECT_EQ(PrintedLine(&plain, true),
            "<MarkDay><hd_r>user</hd_r><hd_d>2010/05/03</hd_d><hd_c>Dentist</hd_c></MarkDay>\n");
  // Covers the five characters with XML entities, two bytes that come out as a single replacement
  // character U+FFFD, and a valid two-byte character that must pass unchanged.
  MarkDay markup("<b>Tom & \"Jerry's\"</b>\x01\xff\xc3\xa4", &day);
  // The code is escaped as well, after it has been unpacked into its four characters.
  markup.SetCode('<&>x');
  EXPECT_EQ(
      PrintedLine(&markup, true),
      "<MarkDay><hd_r>&lt;&amp;&gt;x</hd_r><hd_d>2010/05/03</hd_d>"
      "<hd_c>&lt;b&gt;Tom &amp; &quot;Jerry&apos;s&quot;&lt;/b&gt;\xef\xbf\xbd\xc3\xa4</hd_c></MarkDay>\n");
}

TEST(MarkDayRecord, TraceLine)
{
  // Year 0 makes a yearly date, printed as "ever".
  kz_calday day{0, 12, 24, 0};
  MarkDay record("Xmas", &day);
  testing::internal::CaptureStdout();
  record.PrintToStream();
  std::string printed = testing::internal::GetCapturedStdout();
  char expected[64];
  snprintf(expected, sizeof(expected), "[%3ld][ever/12/24][Xmas][deDE]\n",
           static_cast<long>(record.Number()));
  EXPECT_EQ(printed, expected);
}

TEST(ExpansionDiagnostics, PrintsCombinationsAndMakesNoRecords)
{
  MarkEDay expansion;
  int32 before = MarkDay::Nr;
  testing::internal::CaptureStdout();
  // A dry run: the 2 x 2 combinations are printed and counted, but no MarkDay is created, as the
  // counter shows below. "00001224" appears as ever/12/24.
  EXPECT_EQ(expansion.InListAsMarkDay("[ED][Feast][deDE enUS][20100503 00001224]\n", nullptr), 4);
  // A missing dates field is reported as a C error and a dates field without its ']' as a D error.
  // The newline of the line is not repeated inside the quotes.
  EXPECT_FALSE(expansion.ListAsMarkDay("[ED][Feast][deDE]\n"));
  EXPECT_FALSE(expansion.ListAsMarkDay("[ED][Feast][deDE][20100503"));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(MarkDay::Nr, before);
  EXPECT_THAT(printed, HasSubstr("(Feast, enUS, ever/12/24)"));
  EXPECT_THAT(printed, HasSubstr("C ERROR: '[ED][Feast][deDE]'\n"));
  EXPECT_THAT(printed, EndsWith("D ERROR: '[ED][Feast][deDE][20100503'\n"));
}

}  // namespace
