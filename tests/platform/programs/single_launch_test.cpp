/*
 * Checks what happens when a program is started while another instance holds its signature. A
 * second single-launch start hands its arguments, or a mere relaunch notice, to the running
 * instance and ends with 0; a multiple-launch one runs beside the first. Two tests take the owner
 * away by killing or stopping it and follow the name to the next start. The first instance's side
 * is read from its statistics: active window, relaunch count and arguments.
 */
#include <Roster.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>

#include "ProgramsFixture.h"

namespace {

const char* kSingle = "application/x-vnd.calvoria-test-single";

using SingleLaunchTest = ProgramsTest;

// Title of the peer's active window, or an empty string while none is active.
std::string Active(const BMessage& stat)
{
  return stat.GetString("active", "");
}

TEST_F(SingleLaunchTest, ASecondStartHandsOverEndsWithZeroAndTheFirstComesForward)
{
  // Both started as a user starts a program: without arguments.
  Launch plain{"", "", {std::string("LAYER_PEER=") + kSingle + " single windows"}};
  pid_t first = StartAt(PeerPath(), {}, plain);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor([&] { return be_roster->TeamFor(kSingle) == first; }));
  BMessenger running(kSingle);
  // "two" has to be active before the second start; otherwise "one" could be active merely because
  // the peer was still opening its windows.
  ASSERT_TRUE(WaitFor([&] { return Active(Stat(running)) == "two"; }));

  pid_t second = StartAt(PeerPath(), {}, plain);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_FALSE(HasEnded(first));
  EXPECT_EQ(be_roster->TeamFor(kSingle), first);
  EXPECT_TRUE(WaitFor([&] { return Active(Stat(running)) == "one"; }));
  BMessage stat = Stat(running);
  // A start without arguments arrives as one B_SILENT_RELAUNCH, and the argument list stays absent
  // because ArgvReceived did not run.
  EXPECT_EQ(stat.GetInt32("relaunches", -1), 1);
  EXPECT_FALSE(stat.HasString("argv"));
}

TEST_F(SingleLaunchTest, TheArgumentsOfASecondStartReachTheRunningOne)
{
  pid_t first = StartPeer(kSingle, "single");
  ASSERT_GT(first, 0);
  // The blank and the dollar sign show that arguments are passed on as they are, neither split nor
  // expanded. The peer's own parsing ignores both words.
  pid_t second = Start({kSingle, "single", "a b", "$HOME"});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second), 0);
  BMessenger running(kSingle);
  ASSERT_TRUE(WaitFor([&] { return Stat(running).HasString("argv"); }));
  BMessage stat = Stat(running);
  const char* arg = nullptr;
  ASSERT_EQ(stat.FindString("argv", 0, &arg), B_OK);
  EXPECT_EQ(std::string(arg), PeerPath());
  std::vector<std::string> rest;
  // Index 0 was the program's path, so the words of the command line begin at 1.
  for (int32 i = 1; stat.FindString("argv", i, &arg) == B_OK; i++) rest.emplace_back(arg);
  EXPECT_EQ(rest, (std::vector<std::string>{kSingle, "single", "a b", "$HOME"}));
  // Arguments take the place of the silent relaunch notice, so its count stays at 0.
  EXPECT_EQ(stat.GetInt32("relaunches", -1), 0);
}

TEST_F(SingleLaunchTest, ACrashedOwnerDoesNotBlockANewStart)
{
  pid_t crashed = StartPeer(kSingle, "single");
  ASSERT_GT(crashed, 0);
  kill(crashed, SIGKILL);
  // WaitExit gives -1 because a signal ended the program, not a normal exit.
  EXPECT_EQ(WaitExit(crashed), -1);
  // The bus lets go of a dead program's name; the next start owns it.
  pid_t next = StartPeer(kSingle, "single");
  ASSERT_GT(next, 0);
  EXPECT_NE(next, crashed);
  EXPECT_FALSE(HasEnded(next));
}

TEST_F(SingleLaunchTest, AFrozenOwnerDoesNotFreezeANewStart)
{
  pid_t frozen = StartPeer(kSingle, "single");
  ASSERT_GT(frozen, 0);
  // A stopped process keeps its bus connection and so its name, but answers nothing; this differs
  // from the killed owner above.
  kill(frozen, SIGSTOP);
  std::string errors = fHome.Path() + "/next.err";
  pid_t next = Start({kSingle, "single"}, errors);
  ASSERT_GT(next, 0);
  // The hand-over gets no answer; the new start says so and runs, queued for the name.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::ifstream in(errors);
        std::string line;
        return std::getline(in, line) && line.find("does not answer") != std::string::npos;
      },
      30000));
  // SIGKILL also ends a stopped process. Its name then passes to the waiting start, which TeamFor
  // shows below.
  kill(frozen, SIGKILL);
  EXPECT_EQ(WaitExit(frozen), -1);
  EXPECT_TRUE(WaitFor([&] { return be_roster->TeamFor(kSingle) == next; }, 30000));
  EXPECT_FALSE(HasEnded(next));
}

TEST_F(SingleLaunchTest, AMultipleLaunchProgramRunsTwice)
{
  pid_t first = StartPeer(kSingle, "multiple");
  ASSERT_GT(first, 0);
  // The first instance already makes the signature count as running, so only a messenger bound to
  // this team can tell when the second is up.
  pid_t second = Start({kSingle, "multiple"});
  ASSERT_GT(second, 0);
  // The second instance queues behind the first for the name; both answer by team.
  ASSERT_TRUE(WaitFor([&] {
    BMessenger byTeam(kSingle, second);
    return byTeam.IsValid();
  }));
  BMessage pong;
  ASSERT_EQ(Ask(BMessenger(kSingle, second), kPing, &pong), B_OK);
  EXPECT_EQ(pong.GetInt32("team", -1), second);
  // Asked by signature alone, the roster still names the first instance, the owner of the name.
  EXPECT_EQ(be_roster->TeamFor(kSingle), first);
  EXPECT_FALSE(HasEnded(first));
}

}  // namespace
