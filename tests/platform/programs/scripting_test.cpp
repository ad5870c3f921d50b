/*
 * Checks that another program can read the properties of an application and its windows, first
 * through messengers and then through a Python script run as a separate process. Requests carry
 * specifiers that name a property and, where needed, a window by index; the answer comes back
 * under "result", or under "error" with a code of its own. The peer's windows "one" and "two",
 * shown in that order, are the known values behind the expectations.
 */
#include <Roster.h>

#include <fstream>

#include "ProgramsFixture.h"

namespace {

const char* kPeer = "application/x-vnd.calvoria-test-scripted";

using ScriptingTest = ProgramsTest;

TEST_F(ScriptingTest, AnotherProgramAsksForTheApplicationsAndItsWindowsProperties)
{
  ASSERT_GT(StartPeer(kPeer, "multiple", true), 0);
  BMessenger peer(kPeer);
  struct Case {
    const char* property;
    int32 window;  // -1: the application's own
    const char* result;
  };
  const Case cases[] = {{"Name", -1, kPeer}, {"Title", 0, "one"}, {"Title", 1, "two"}};
  for (const Case& c : cases) {
    BMessage get(B_GET_PROPERTY);
    // The property goes in first and the window after it: the specifier added last is resolved
    // first, so the request finds the window and then asks it for its title.
    get.AddSpecifier(c.property);
    if (c.window >= 0)
      get.AddSpecifier("Window", c.window);
    BMessage reply;
    ASSERT_EQ(Ask(peer, &get, &reply), B_OK) << c.property;
    EXPECT_EQ(reply.what, static_cast<uint32>(B_REPLY)) << c.property;
    EXPECT_STREQ(reply.GetString("result", ""), c.result) << c.property;
  }

  BMessage count(B_COUNT_PROPERTIES);
  count.AddSpecifier("Window");
  BMessage reply;
  ASSERT_EQ(Ask(peer, &count, &reply), B_OK);
  EXPECT_EQ(reply.GetInt32("result", -1), 2);

  // A window that is not there is an error in the answer, not silence.
  BMessage missing(B_GET_PROPERTY);
  missing.AddSpecifier("Title");
  missing.AddSpecifier("Window", 5);
  // The request itself succeeds, since index 5 is beyond the two windows but the program does
  // answer; the failure is inside the reply.
  ASSERT_EQ(Ask(peer, &missing, &reply), B_OK);
  EXPECT_EQ(reply.what, static_cast<uint32>(B_MESSAGE_NOT_UNDERSTOOD));
  EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_INDEX);
}

TEST_F(ScriptingTest, TheApplicationsOwnPropertiesAnswerEvenWhenTheProgramKeepsEveryMessage)
{
  // A program's MessageReceived that never calls the platform's still leaves its name and its
  // windows reachable by scripting.
  ASSERT_GT(Start({kPeer, "multiple", "windows", "greedy"}), 0);
  // Start returns without waiting for the peer to appear on the bus, as StartPeer would, and
  // StartPeer has no way to pass "greedy".
  ASSERT_TRUE(WaitFor([&] { return be_roster->IsRunning(kPeer); }));
  BMessenger peer(kPeer);
  BMessage get(B_GET_PROPERTY);
  get.AddSpecifier("Name");
  BMessage reply;
  ASSERT_EQ(Ask(peer, &get, &reply), B_OK);
  EXPECT_STREQ(reply.GetString("result", ""), kPeer);
  BMessage count(B_COUNT_PROPERTIES);
  count.AddSpecifier("Window");
  // Polled because the peer opens its windows in ReadyToRun, which may come after its signature is
  // already known to be running.
  ASSERT_TRUE(
      WaitFor([&] { return Ask(peer, &count, &reply) == B_OK && reply.GetInt32("result", -1) == 2; }));
}

// Gives an empty string when the file is missing or empty.
std::string FirstLine(const std::string& path)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST_F(ScriptingTest, AScriptWithBusctlAsksAndReadsTheAnswer)
{
  // env ends with a status other than zero when it cannot find python3, which turns into a skip
  // instead of a failure.
  pid_t probe = StartAt("/usr/bin/env", {"python3", "-c", ""}, {});
  if (probe < 0 || WaitExit(probe) != 0)
    GTEST_SKIP() << "python3 is not installed";
  ASSERT_GT(StartPeer(kPeer, "multiple", true), 0);
  const std::string script = SourcePath("tests/platform/programs/scripts/layer_ask.py");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* output;
  };
  // The peer has windows 0 and 1, so index 7 makes the script fail. A successful case compares the
  // whole first line, a failing one only how the line begins.
  const Case cases[] = {
      {{"Name"}, 0, kPeer},
      {{"Title", "1"}, 0, "two"},
      {{"Hidden", "0"}, 0, "false"},
      {{"Title", "7"}, 1, "error"},
  };
  int run = 0;
  for (const Case& c : cases) {
    // Each run writes to a file of its own, so an earlier answer cannot be taken for this one.
    std::string out = fHome.Path() + "/ask" + std::to_string(run++) + ".out";
    std::vector<std::string> args{"python3", script, kPeer};
    args.insert(args.end(), c.args.begin(), c.args.end());
    pid_t pid = StartAt("/usr/bin/env", args, {out, "", {}});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), c.status) << c.args[0];
    // Read only after the script has ended, when its output is complete.
    std::string line = FirstLine(out);
    if (c.status == 0)
      EXPECT_EQ(line, c.output) << c.args[0];
    else
      EXPECT_EQ(line.rfind(c.output, 0), 0u) << line;
  }
}

}  // namespace
