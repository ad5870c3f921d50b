// The broadcast answer reaching other programs: Calvoria and a listener program on a private
// session bus; the listener reads what "Broadcast" sends to every running program.

#include <LaunchProgram.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <map>

#include "AppTestKit.h"
#include "PrivateBus.h"

namespace {

// The listener's file as name -> value; empty until it has written one.
std::map<std::string, std::string> ReadAnswer(const std::string& path)
{
  std::map<std::string, std::string> fields;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // A line without a blank is skipped, so a file holding just "ready" gives an empty map, as a
    // missing file does; "_year 2024" gives "_year" -> "2024".
    size_t blank = line.find(' ');
    if (blank != std::string::npos)
      fields[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return fields;
}

}  // namespace

class BroadcastTest : public CalvoriaTest {
 protected:
  void SetUp() override
  {
    // Has to come first: the base saves and unsets the session bus address, which would undo one
    // set before it.
    CalvoriaTest::SetUp();
    fBus = std::make_unique<PrivateBus>();
    ASSERT_TRUE(fBus->IsUp());
    fFile = fHome.Path() + "/listener.txt";
    ASSERT_EQ(launch_program(HelperPath("broadcast_listener").c_str(), {fFile}, &fListener), B_OK);
    // A successful launch means only that the process exists; "ready" is written from its
    // ReadyToRun, so a broadcast sent earlier could miss it.
    ASSERT_TRUE(WaitFor([this] {
      std::ifstream in(fFile);
      std::string line;
      return std::getline(in, line) && line == "ready";
    })) << "the listener did not come up";
  }

  void TearDown() override
  {
    // Calvoria and the requesters end first, while the bus is still up; the bus goes last.
    CalvoriaTest::TearDown();
    // TearDown also runs after a failed SetUp, and kill with the initial -1 would signal every
    // process this user may signal.
    if (fListener > 0)
      kill(fListener, SIGTERM);
    fBus.reset();
  }

  std::map<std::string, std::string> WaitForAnswer()
  {
    std::map<std::string, std::string> answer;
    // Each poll rereads the file; on timeout the map stays empty. The listener renames a finished
    // file into place, so no half-written answer is read.
    WaitFor([&] { return !(answer = ReadAnswer(fFile)).empty(); });
    return answer;
  }

  std::unique_ptr<PrivateBus> fBus;
  std::string fFile;
  team_id fListener = -1;
};

TEST_F(BroadcastTest, BroadcastReachesOtherProgramsWithTheSixNumbersAndTheLastRequestsTargets)
{
  Start();
  // A request with target fields, answered; the kept copy marks later broadcasts.
  Requester* client = NewRequester();
  BMessage request = DateRequest(2024, 2, 29, 13, 5);
  // Just a number to carry through, never dereferenced; the listener prints it in decimal, 43968.
  request.AddPointer("_TargetWin", reinterpret_cast<void*>(0xabc0));
  request.AddInt32("_TargetMsg", 7);
  Ask(client, request);
  Press("done");
  ASSERT_TRUE(client->WaitForCount(1));
  // Whatever the listener wrote before is removed, so the next answer read must come from the
  // broadcast.
  std::filesystem::remove(fFile);

  ShownDate shown = Shown();
  ASSERT_TRUE(ButtonEnabled("bcast"));
  Press("bcast");
  std::map<std::string, std::string> answer = WaitForAnswer();
  ASSERT_FALSE(answer.empty()) << "the listener got no broadcast";
  EXPECT_EQ(answer[">stype"], "-1");
  EXPECT_EQ(answer[">state"], "2all");
  EXPECT_EQ(answer["_year"], std::to_string(shown.year));
  EXPECT_EQ(answer["_month"], std::to_string(shown.month));
  EXPECT_EQ(answer["_day"], std::to_string(shown.day));
  EXPECT_EQ(answer["_hour"], std::to_string(shown.hour));
  EXPECT_EQ(answer["_min"], std::to_string(shown.minute));
  EXPECT_EQ(answer["_sec"], "0");
  EXPECT_EQ(answer[">time"],
            std::to_string(LocalTime(shown.year, shown.month, shown.day, shown.hour, shown.minute)));
  EXPECT_EQ(answer["_TargetMsg"], "7");
  EXPECT_EQ(answer["_TargetWin"], std::to_string(0xabc0));

  Sync();
  // The one message is the answer to "done".
  EXPECT_EQ(client->Count(), 1u) << "no request waits: the earlier requester gets nothing";
  EXPECT_FALSE(ButtonEnabled("done")) << "Calvoria does not take its own broadcast for a request";
}
