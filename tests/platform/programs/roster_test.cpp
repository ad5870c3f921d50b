/*
 * Checks what the roster reports about running programs and how it broadcasts to them and
 * activates them. Peers with different signatures are started on the private bus; what they
 * received is read back by asking them for their statistics, while the sender's side is read from
 * the recording application. Messages travel between processes, so arrivals are polled for, and
 * checks for exact or zero counts come after the wait that shows the delivery took place.
 */
#include <OS.h>
#include <Roster.h>

#include <algorithm>
#include <set>

#include "ProgramsFixture.h"

namespace {

const char* kPeers[] = {"application/x-vnd.calvoria-test-a", "application/x-vnd.calvoria-test-b",
                        "application/x-vnd.calvoria-test-c"};

using RosterTest = ProgramsTest;

// Counts how often a peer received a code. The peer returns its log as repeated "seen" values, and
// the loop ends at the first index that is not there. It leaves kStat out of that log, so polling
// does not change the result.
int32 CountSeen(const BMessage& stat, uint32 what)
{
  int32 code, count = 0;
  for (int32 i = 0; stat.FindInt32("seen", i, &code) == B_OK; i++)
    count += static_cast<uint32>(code) == what ? 1 : 0;
  return count;
}

TEST_F(RosterTest, IsRunningFollowsAProgramsStartAndEnd)
{
  EXPECT_FALSE(be_roster->IsRunning(kPeers[0]));
  // A signature that nobody runs gives a negative team.
  EXPECT_LT(be_roster->TeamFor(kPeers[0]), 0);
  EXPECT_TRUE(be_roster->IsRunning(RecordingApp::kSignature));
  // Signatures are MIME types: case does not matter.
  EXPECT_TRUE(be_roster->IsRunning("Application/X-Vnd.Calvoria-Test-Programs"));

  pid_t pid = StartPeer(kPeers[0]);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(be_roster->IsRunning(kPeers[0]));
  EXPECT_FALSE(be_roster->IsRunning(kPeers[1]));
  EXPECT_EQ(be_roster->TeamFor(kPeers[0]), pid);

  BMessage reply;
  ASSERT_EQ(Ask(BMessenger(kPeers[0]), kQuit, &reply), B_OK);
  EXPECT_EQ(WaitExit(pid), 0);
  EXPECT_TRUE(WaitFor([&] { return !be_roster->IsRunning(kPeers[0]); }));
}

TEST_F(RosterTest, ABroadcastReachesEveryProgramAndTheSender)
{
  for (const char* peer : kPeers) ASSERT_GT(StartPeer(peer), 0);
  BMessage note(kNote);
  ASSERT_EQ(be_roster->Broadcast(&note), B_OK);

  ASSERT_TRUE(WaitFor([&] { return fApp->CountReceived(kNote) == 1; }));
  // Waits for more than zero, not for exactly one, so that a peer with two copies ends the wait at
  // once and is caught by the exact count below.
  for (const char* peer : kPeers)
    EXPECT_TRUE(WaitFor([&] { return CountSeen(Stat(BMessenger(peer)), kNote) > 0; })) << peer;
  // Once each: the sender's copy did not also come round the bus.
  for (const char* peer : kPeers) EXPECT_EQ(CountSeen(Stat(BMessenger(peer)), kNote), 1) << peer;
  EXPECT_EQ(fApp->CountReceived(kNote), 1u);
}

TEST_F(RosterTest, AnswersToABroadcastRequestComeBackToTheSendersApplication)
{
  std::set<int32> teams;
  for (const char* peer : kPeers) teams.insert(StartPeer(peer));
  // A peer that failed to start returned -1, so one look into the set covers the three starts.
  ASSERT_EQ(teams.count(-1), 0u);
  BMessage ask(kAsk);
  ASSERT_EQ(be_roster->Broadcast(&ask), B_OK);
  // The request itself comes back too (the sender is a running program), then one answer each.
  ASSERT_TRUE(WaitFor([&] { return fApp->CountReceived(kAnswer) == 3; }));
  std::set<int32> answered;
  for (const BMessage& message : fApp->Received()) {
    if (message.what == kAnswer)
      answered.insert(message.GetInt32("team", -1));
  }
  // Comparing sets of teams also catches a peer that answers twice: three answers from only two
  // programs would make a set of two.
  EXPECT_EQ(answered, teams);
  EXPECT_TRUE(WaitFor([&] { return fApp->CountReceived(kAsk) == 1; }));
}

TEST_F(RosterTest, ABroadcastsAnswersGoToTheGivenReplyTarget)
{
  // Both peers answer the request; the answers go to the second peer, none to the sender.
  ASSERT_GT(StartPeer(kPeers[0]), 0);
  ASSERT_GT(StartPeer(kPeers[1]), 0);
  BMessenger target(kPeers[1]);
  BMessage ask(kAsk);
  ASSERT_EQ(be_roster->Broadcast(&ask, target), B_OK);
  // Two answers: the first peer's and the target's own, which it sends to itself. The peer logs a
  // code before its switch, so kAnswer counts although no case handles it.
  EXPECT_TRUE(WaitFor([&] { return CountSeen(Stat(target), kAnswer) == 2; }));
  // These zeros mean something only because both answers have already arrived at the target.
  EXPECT_EQ(CountSeen(Stat(BMessenger(kPeers[0])), kAnswer), 0);
  EXPECT_EQ(fApp->CountReceived(kAnswer), 0u);
  EXPECT_TRUE(WaitFor([&] { return fApp->CountReceived(kAsk) == 1; }));
}

TEST_F(RosterTest, KnowsWhatEachProgramIs)
{
  pid_t pid = StartPeer(kPeers[0], "single");
  ASSERT_GT(pid, 0);
  app_info info;
  ASSERT_EQ(be_roster->GetAppInfo(kPeers[0], &info), B_OK);
  EXPECT_EQ(info.team, pid);
  // The peer's application runs in its main thread, whose id on Linux equals the process id.
  EXPECT_EQ(info.thread, pid);
  EXPECT_STREQ(info.signature, kPeers[0]);
  // The mask leaves only the launch mode, so other flags in the same word do not disturb the
  // comparison.
  EXPECT_EQ(info.flags & B_LAUNCH_MASK, static_cast<uint32>(B_SINGLE_LAUNCH));
  ASSERT_NE(info.ref.path(), nullptr);
  EXPECT_EQ(std::string(info.ref.path()), PeerPath());

  app_info byTeam;
  ASSERT_EQ(be_roster->GetRunningAppInfo(pid, &byTeam), B_OK);
  EXPECT_STREQ(byTeam.signature, kPeers[0]);

  // This program's own entry is its executable, where its language files would lie beside it.
  app_info own;
  ASSERT_EQ(fApp->GetAppInfo(&own), B_OK);
  EXPECT_EQ(own.team, current_team());
  EXPECT_STREQ(own.signature, RecordingApp::kSignature);
  EXPECT_EQ(own.flags & B_LAUNCH_MASK, static_cast<uint32>(B_MULTIPLE_LAUNCH));
  ASSERT_NE(own.ref.path(), nullptr);
  EXPECT_EQ(std::string(own.ref.path()), HelperPath("test_platform_programs"));

  // The two lookups fail differently: B_BAD_VALUE for a signature that is not running,
  // B_BAD_TEAM_ID for an unknown team.
  EXPECT_EQ(be_roster->GetAppInfo(kPeers[1], &info), B_BAD_VALUE);
  EXPECT_EQ(be_roster->GetRunningAppInfo(pid + 100000, &info), B_BAD_TEAM_ID);
}

TEST_F(RosterTest, ActivateAppBringsTheProgramsFirstWindowForward)
{
  pid_t pid = StartPeer(kPeers[0], "multiple", true);
  ASSERT_GT(pid, 0);
  BMessenger peer(kPeers[0]);
  // The window shown last is the active one.
  ASSERT_TRUE(WaitFor([&] { return std::string(Stat(peer).GetString("active", "")) == "two"; }));
  // The peer showed "one" before "two", so the change from "two" back to "one" can be put down to
  // this call.
  ASSERT_EQ(be_roster->ActivateApp(pid), B_OK);
  EXPECT_TRUE(WaitFor([&] { return std::string(Stat(peer).GetString("active", "")) == "one"; }));
  EXPECT_EQ(be_roster->ActivateApp(pid + 100000), B_BAD_TEAM_ID);
}

}  // namespace
