// Single launch: a second start of the program while it runs on the session bus hands over to
// the running one and ends with status 0, without a window of its own.

#include <LaunchProgram.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "AppTestKit.h"
#include "PrivateBus.h"

namespace {

std::string FileText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST_F(CalvoriaTest, SecondStartHandsOverAndEndsWithStatusZero)
{
  PrivateBus bus;
  ASSERT_TRUE(bus.IsUp());
  Start();

  // The program itself, started again as a user would, with its output into a file.
  std::string output = fHome.Path() + "/second.out";
  std::string script = fHome.Path() + "/second.sh";
  // The launcher reaps the program itself; the script keeps its exit status for the test.
  std::ofstream(script) << "#!/bin/sh\n\"$1\" > \"$2\" 2>&1 &\necho $! > \"$2.pid\"\nwait $!\n"
                           "echo $? > \"$2.status\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  team_id second = -1;
  ASSERT_EQ(launch_program(script.c_str(), {BuildPath("Calvoria"), output}, &second), B_OK);
  bool ended = WaitFor([&] { return !FileText(output + ".status").empty(); }, 20000);
  if (!ended) {
    // A second instance that stayed: end it, it is ours.
    pid_t stayed = atoi(FileText(output + ".pid").c_str());
    if (stayed > 0)
      kill(stayed, SIGTERM);
  }
  ASSERT_TRUE(ended) << "the second start did not end: " << FileText(output);
  EXPECT_EQ(FileText(output + ".status"), "0\n") << FileText(output);
  EXPECT_EQ(FileText(output).find("-- StartUp --"), std::string::npos)
      << "the second start built a window: " << FileText(output);

  // The first one runs on, with its one window.
  Sync();
  EXPECT_FALSE(WindowGone());
  EXPECT_EQ(BPrivate::testing::FindWindow("Calvoria"), fWindow);
}
