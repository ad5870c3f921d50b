/*
 * Feeds refusals to bus::RefusalLog and reads back the lines it wrote, with time moved by hand
 * instead of waited for. The log writes to the fixture's memory stream and asks a lambda over fNow
 * for the time, so adding to fNow is how a test lets a minute pass. Lines() returns the output
 * since SetUp, so the line counts grow through a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bus/RefusalLog.h"

namespace {

// The log on a memory stream with a clock the test moves.
class RefusalLogTest : public testing::Test {
 protected:
  void SetUp() override { fOut = open_memstream(&fBuffer, &fSize); }
  void TearDown() override
  {
    // Closing comes first because the stream still updates fBuffer and fSize on close; the buffer
    // is then the caller's to free.
    fclose(fOut);
    free(fBuffer);
  }
  std::vector<std::string> Lines()
  {
    // A memory stream brings fBuffer and fSize up to date only on a flush or close.
    fflush(fOut);
    std::vector<std::string> lines;
    std::string text(fBuffer, fSize);
    // Only text ended by a newline becomes a line, so an unfinished tail is left out.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  FILE* fOut = nullptr;
  char* fBuffer = nullptr;
  size_t fSize = 0;
  bigtime_t fNow = 1000;
};

TEST_F(RefusalLogTest, AFloodGivesTheFirstFewInFullThenOneLineAMinute)
{
  bus::RefusalLog log(fOut, [this] { return fNow; });
  for (int i = 0; i < 6000; i++) log.Refused("bus: refused " + std::to_string(i));
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), size_t(bus::RefusalLog::kInFull) + 1);
  for (int i = 0; i < bus::RefusalLog::kInFull; i++) EXPECT_EQ(lines[i], "bus: refused " + std::to_string(i));
  EXPECT_EQ(lines.back(), "bus: further refusals are counted, one line a minute at most");

  // One tick short of the interval: this refusal is counted but adds no line.
  fNow += bus::RefusalLog::kSummaryInterval - 1;
  log.Refused("bus: refused late");
  EXPECT_EQ(Lines().size(), lines.size()) << "not yet a minute";

  fNow += 1;
  log.Refused("bus: refused last");
  lines = Lines();
  ASSERT_EQ(lines.size(), size_t(bus::RefusalLog::kInFull) + 2);
  // 6000 from the loop plus "late" and "last" make 6002; less the 5 written in full, 5997 remain.
  // The refusal that triggers the summary is thus part of its own count.
  EXPECT_EQ(lines.back(), "bus: 5997 more malformed messages refused, the last: bus: refused last");

  // The count starts again after each summary.
  fNow += bus::RefusalLog::kSummaryInterval;
  log.Refused("bus: refused again");
  EXPECT_EQ(Lines().back(), "bus: 1 more malformed messages refused, the last: bus: refused again");
}

TEST_F(RefusalLogTest, AFewRefusalsAreAllWrittenInFull)
{
  bus::RefusalLog log(fOut, [this] { return fNow; });
  log.Refused("one");
  log.Refused("two");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
