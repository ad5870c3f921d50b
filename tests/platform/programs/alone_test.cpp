#include <Roster.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "ProgramsFixture.h"

namespace {

const char* kLoner = "application/x-vnd.calvoria-test-loner";
const char* kPeer = "application/x-vnd.calvoria-test-peer";

std::vector<std::string> Lines(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using AloneTest = ProgramsTest;

TEST_F(AloneTest, WithoutASessionBusAProgramRunsAloneAndSaysSoOnce)
{
  ASSERT_GT(StartPeer(kPeer), 0);
  std::string out = fHome.Path() + "/loner.out", err = fHome.Path() + "/loner.err";
  // The bus address leads nowhere.
  Launch nowhere{out, err, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + fHome.Path() + "/no-bus-here"}};
  pid_t loner = StartAt(PeerPath(), {kLoner, "alone", kPeer}, nowhere);
  ASSERT_GT(loner, 0);
  EXPECT_EQ(WaitExit(loner), 0);

  // It still runs: others do not exist for it, and its broadcast reaches itself.
  EXPECT_EQ(Lines(out),
            (std::vector<std::string>{"other running: no", "broadcast: sent", "note from: self"}));
  std::vector<std::string> errors = Lines(err);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no session bus"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(kLoner), std::string::npos) << errors[0];
}

TEST_F(AloneTest, ABusThatGoesAwayDoesNotEndTheProgram)
{
  std::string err = fHome.Path() + "/peer.err";
  pid_t pid = Start({kPeer, "multiple", "windows"}, err);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return be_roster->IsRunning(kPeer); }));
  fBus.Stop();
  ASSERT_TRUE(WaitFor([&] {
    std::vector<std::string> lines = Lines(err);
    return !lines.empty() && lines.back().find("session bus went away") != std::string::npos;
  }));
  // Still there; it ends only when told to, and then by that signal, not by a crash of its own.
  EXPECT_FALSE(HasEnded(pid));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
