#include <Entry.h>
#include <LaunchProgram.h>
#include <MimeType.h>
#include <Roster.h>

#include <cstdlib>
#include <filesystem>

#include "ProgramsFixture.h"

namespace fs = std::filesystem;

namespace {

const char* kHinted = "application/x-vnd.calvoria-test-hinted";

using AppHintTest = ProgramsTest;

TEST_F(AppHintTest, AProgramThatRanOnceIsFoundAndStartedByItsPathWhateverItHolds)
{
  // A quote, a blank and a dollar sign: a shell would have split or expanded this path.
  fs::path folder = fs::path(fHome.Path()) / "it's a $HOME";
  fs::create_directories(folder);
  std::string program = (folder / "layer peer").string();
  fs::copy_file(PeerPath(), program);
  BMimeType type(kHinted);
  ASSERT_EQ(type.InitCheck(), B_OK);
  entry_ref ref;
  EXPECT_EQ(type.GetAppHint(&ref), B_ENTRY_NOT_FOUND);

  pid_t once = StartAt(program, {kHinted, "single"}, {});
  ASSERT_GT(once, 0);
  ASSERT_TRUE(WaitFor([&] { return be_roster->IsRunning(kHinted); }));
  BMessage reply;
  ASSERT_EQ(Ask(BMessenger(kHinted), kQuit, &reply), B_OK);
  EXPECT_EQ(WaitExit(once), 0);
  // The process is gone; the bus lets go of its name as soon as it notices.
  ASSERT_TRUE(WaitFor([&] { return !be_roster->IsRunning(kHinted); }));

  // What a client looks up: the preferred application of the signature, and its hint.
  char preferred[B_MIME_TYPE_LENGTH] = "";
  ASSERT_EQ(type.GetPreferredApp(preferred), B_OK);
  EXPECT_STREQ(preferred, kHinted);
  ASSERT_EQ(BMimeType(preferred).GetAppHint(&ref), B_OK);
  ASSERT_NE(ref.path(), nullptr);
  std::string hint = ref.path();
  EXPECT_EQ(hint, program);

  // Started as a client starts a service: by that path, with nothing else on its command line.
  setenv("LAYER_PEER", (std::string(kHinted) + " single").c_str(), 1);
  team_id team = -1;
  status_t status = launch_program(hint.c_str(), {}, &team);
  unsetenv("LAYER_PEER");
  ASSERT_EQ(status, B_OK);
  EXPECT_TRUE(WaitFor([&] { return be_roster->TeamFor(kHinted) == team; }));
  app_info info;
  ASSERT_EQ(be_roster->GetAppInfo(kHinted, &info), B_OK);
  EXPECT_EQ(std::string(info.ref.path()), program);
  ASSERT_EQ(Ask(BMessenger(kHinted), kQuit, &reply), B_OK);
  EXPECT_TRUE(WaitFor([&] { return !be_roster->IsRunning(kHinted); }));
}

}  // namespace
