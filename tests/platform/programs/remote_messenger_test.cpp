/*
 * Exercises messengers whose target lives in another process, with layer_peer programs on the
 * private bus as the other side. A test starts a peer, addresses it by signature and sends it a
 * command code; the peer's MessageReceived answers with facts about itself, which the test
 * compares with the pid it started. The later tests remove the target program or handler, or put
 * broken bytes on the bus directly, and check which error comes back. A peer has to be running
 * before its messenger is made, so the tests wait for its name first.
 */
#include <Roster.h>

#include <fstream>
#include <sstream>

#include "ProgramsFixture.h"
#include "RawCall.h"
#include "bus/BusName.h"

namespace {

const char* kPeer = "application/x-vnd.calvoria-test-peer";
const char* kOtherPeer = "application/x-vnd.calvoria-test-other";

// Adds a peer whose error output is kept, for the tests that count trace lines and call the peer
// by its bus name instead of through a messenger.
class RemoteMessengerTest : public ProgramsTest {
 protected:
  // The peer program writing its standard error to a file; returns its bus name ("" on failure).
  std::string StartLoggingPeer(const std::string& errors, pid_t* pid)
  {
    *pid = Start({kPeer, "multiple"}, errors);
    std::string busName;
    // The order matters: a failed start skips the wait, and the bus name is looked up only once
    // the signature is running. The caller's pid is set even when the result is empty.
    if (*pid <= 0 || !WaitFor([&] { return be_roster->IsRunning(kPeer); }) ||
        bus::bus_name_for_signature(kPeer, &busName) != B_OK)
      return std::string();
    return busName;
  }
};

TEST_F(RemoteMessengerTest, SendsACopyToAnotherProgramAndGetsItsAnswer)
{
  pid_t peer = StartPeer(kPeer);
  ASSERT_GT(peer, 0);
  status_t status = B_ERROR;
  // Team -1 leaves the instance open, so the signature alone picks the target.
  BMessenger messenger(kPeer, -1, &status);
  ASSERT_EQ(status, B_OK);
  EXPECT_TRUE(messenger.IsValid());
  EXPECT_FALSE(messenger.IsTargetLocal());
  // The peer is a direct child process and its team id is its process id, so the pid from the
  // start can be compared with what the messenger and the pong report.
  EXPECT_EQ(messenger.Team(), peer);

  BMessage ping(kPing);
  ping.AddString("text", "across");
  BMessage pong;
  ASSERT_EQ(Ask(messenger, &ping, &pong), B_OK);
  EXPECT_EQ(pong.what, kPong);
  EXPECT_STREQ(pong.GetString("text", ""), "across");
  EXPECT_EQ(pong.GetInt32("team", -1), peer);
  // The sender's message stays as it was: the other side got a copy.
  EXPECT_EQ(ping.what, kPing);
  EXPECT_FALSE(ping.WasDelivered());

  // The messenger the peer sends of itself names the same target as the one found by signature.
  BMessenger self;
  ASSERT_EQ(pong.FindMessenger("self", &self), B_OK);
  EXPECT_TRUE(self == messenger);
  EXPECT_EQ(self.Team(), peer);
  EXPECT_FALSE(self.IsTargetLocal());
}

TEST_F(RemoteMessengerTest, AMessageTheOtherProgramDropsUnansweredAnswersNoReply)
{
  ASSERT_GT(StartPeer(kPeer), 0);
  // The peer only notes kNote; a sender waiting for an answer still gets one.
  BMessage reply;
  // Ask succeeds because the message was delivered; that nobody answered it shows only in the code
  // of the reply.
  ASSERT_EQ(Ask(BMessenger(kPeer), kNote, &reply), B_OK);
  EXPECT_EQ(reply.what, static_cast<uint32>(B_NO_REPLY));
}

TEST_F(RemoteMessengerTest, MessengersOfTwoProgramsDifferAndOrder)
{
  pid_t first = StartPeer(kPeer);
  pid_t second = StartPeer(kOtherPeer);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  BMessenger a(kPeer), b(kOtherPeer), again(kPeer);
  EXPECT_TRUE(a == again);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  // The two comparisons have to disagree: both false would make different targets equivalent, both
  // true would be no order at all.
  EXPECT_NE(a < b, b < a);
  EXPECT_EQ(b.Team(), second);
  // The team picks the instance: there is one, so any other team finds nothing.
  status_t status = B_OK;
  // The second peer's team is alive but runs under another signature, so this fails only if
  // signature and team are matched together.
  BMessenger wrongTeam(kPeer, second, &status);
  EXPECT_NE(status, B_OK);
  EXPECT_FALSE(wrongTeam.IsValid());
  BMessenger rightTeam(kPeer, first, &status);
  EXPECT_EQ(status, B_OK);
  EXPECT_TRUE(rightTeam == a);
}

TEST_F(RemoteMessengerTest, AnAnswerToARemoteSenderReachesItsApplication)
{
  ASSERT_GT(StartPeer(kPeer), 0);
  BMessenger peer(kPeer);
  BMessage ping(kPing);
  ping.AddString("text", "async");
  // No reply target given: answers go to this program's application.
  ASSERT_EQ(peer.SendMessage(&ping), B_OK);
  // The pong arrives on the application's own thread, some time after SendMessage has returned, so
  // it has to be waited for before the last received message is read.
  ASSERT_TRUE(WaitFor([&] { return fApp->CountReceived(kPong) == 1; }));
  BMessage pong = fApp->Received().back();
  EXPECT_STREQ(pong.GetString("text", ""), "async");
  EXPECT_TRUE(pong.IsReply());
  EXPECT_TRUE(pong.IsSourceRemote());
  EXPECT_EQ(pong.ReturnAddress().Team(), peer.Team());
}

TEST_F(RemoteMessengerTest, AProgramThatQuitFailsTheSendAtOnceAndIsNoLongerValid)
{
  pid_t pid = StartPeer(kPeer);
  ASSERT_GT(pid, 0);
  BMessenger peer(kPeer);
  BMessage reply;
  // The peer replies to kQuit before it posts its own quit request, so this answer arrives
  // although the program is about to end.
  ASSERT_EQ(Ask(peer, kQuit, &reply), B_OK);
  EXPECT_EQ(WaitExit(pid), 0);
  // The process is gone; the bus lets go of its name as soon as it notices.
  ASSERT_TRUE(WaitFor([&] { return !be_roster->IsRunning(kPeer); }));
  // This messenger was made while the peer ran, so its validity has to follow the state of the
  // target, not that of the moment it was made.
  EXPECT_FALSE(peer.IsValid());
  // No time limit, and still no hang: the bus knows at once that nobody is there.
  BMessage note(kNote);
  // The cast selects the overload that takes a reply handler; the call below is the form that
  // waits for a reply, and it has to fail the same way.
  EXPECT_EQ(peer.SendMessage(&note, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT), B_BAD_PORT_ID);
  EXPECT_EQ(peer.SendMessage(&note, &reply), B_BAD_PORT_ID);
}

TEST_F(RemoteMessengerTest, ARemoteProgramSendingToAQuitTargetReportsTheFailure)
{
  ASSERT_GT(StartPeer(kPeer), 0);
  pid_t other = StartPeer(kOtherPeer);
  ASSERT_GT(other, 0);
  // Made while the other program still runs, so that a once good messenger can be handed on after
  // its target has ended.
  BMessenger gone(kOtherPeer);
  BMessage reply;
  ASSERT_EQ(Ask(gone, kQuit, &reply), B_OK);
  EXPECT_EQ(WaitExit(other), 0);
  ASSERT_TRUE(WaitFor([&] { return !be_roster->IsRunning(kOtherPeer); }));
  BMessage request(kSendTo);
  request.AddMessenger("to", gone);
  ASSERT_EQ(Ask(BMessenger(kPeer), &request, &reply), B_OK);
  // The status is that of the peer's own send, carried back as a number. The default of B_OK makes
  // a missing field fail the check.
  EXPECT_EQ(reply.GetInt32("status", B_OK), B_BAD_PORT_ID);
}

TEST_F(RemoteMessengerTest, AHandlerDeletedInAnotherProgramMakesItsMessengerInvalid)
{
  ASSERT_GT(StartPeer(kPeer), 0);
  BMessenger peer(kPeer);
  BMessage reply;
  // For kGone the peer adds a handler, makes a messenger to it, deletes the handler and only then
  // sends the messenger.
  ASSERT_EQ(Ask(peer, kGone, &reply), B_OK);
  BMessenger stale;
  ASSERT_EQ(reply.FindMessenger("stale", &stale), B_OK);
  // The messenger still names the live program, so the failure is B_BAD_HANDLER here, unlike the
  // B_BAD_PORT_ID of a program that has ended.
  EXPECT_EQ(stale.Team(), peer.Team());
  EXPECT_FALSE(stale.IsValid());
  EXPECT_TRUE(peer.IsValid());
  BMessage note(kNote);
  EXPECT_EQ(stale.SendMessage(&note), B_BAD_HANDLER);
}

TEST_F(RemoteMessengerTest, AMalformedPayloadIsRefusedWithOneTraceAndTheReceiverGoesOn)
{
  std::string errors = fHome.Path() + "/peer.err";
  pid_t pid;
  std::string busName = StartLoggingPeer(errors, &pid);
  ASSERT_FALSE(busName.empty());

  std::string flat;
  BMessage real(kPing);
  real.AddString("text", "cut short");
  ASSERT_EQ(real.Flatten(&flat), B_OK);
  // Three ways to be malformed: text that was no message to begin with, a real message short of
  // its last 3 bytes, and no bytes at all.
  for (const std::string& junk :
       {std::string("not a message"), flat.substr(0, flat.size() - 3), std::string()}) {
    std::string error;
    EXPECT_NE(raw_call(busName.c_str(), "Deliver", junk, nullptr, &error), B_OK);
    EXPECT_EQ(error, "org.calvoria.layer.Error.BadData");
  }

  BMessage pong;
  ASSERT_EQ(Ask(BMessenger(kPeer), kPing, &pong), B_OK);
  EXPECT_EQ(pong.what, kPong);
  EXPECT_FALSE(HasEnded(pid));
  std::ifstream in(errors);
  std::string line;
  int refusals = 0;
  while (std::getline(in, line))
    refusals += line.find("refused a malformed message") != std::string::npos ? 1 : 0;
  // One trace line for each of the three payloads.
  EXPECT_EQ(refusals, 3);
}

TEST_F(RemoteMessengerTest, AFloodOfMalformedPayloadsWritesOnlyAFewLines)
{
  std::string errors = fHome.Path() + "/peer.err";
  pid_t pid;
  std::string busName = StartLoggingPeer(errors, &pid);
  ASSERT_FALSE(busName.empty());
  for (int i = 0; i < 200; i++) {
    std::string error;
    EXPECT_NE(raw_call(busName.c_str(), "Deliver", "junk " + std::to_string(i), nullptr, &error), B_OK);
  }
  BMessage pong;
  ASSERT_EQ(Ask(BMessenger(kPeer), kPing, &pong), B_OK);
  std::ifstream in(errors);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) lines += line.rfind("bus: ", 0) == 0 ? 1 : 0;
  // 200 refused calls leave 5 + 1 = 6 lines that begin with the "bus: " prefix.
  EXPECT_EQ(lines, 6) << "five in full and the note that the rest are counted";
}

}  // namespace
