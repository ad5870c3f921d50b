/*
 * Runs BusConnection against a real dbus-daemon that the fixture starts for each test. Tests open
 * Peer objects, whose hooks record deliveries and activations under a lock, then send through one
 * peer and check what another recorded. Crashes, racing starts and starts by the bus need real
 * processes, so those tests run the bus_raw_peer helper and watch its log and its bus name.
 * Whatever changes in another process or on the bus's side is polled with WaitFor, while results
 * that a call promises on return are checked at once.
 */
#include <LaunchProgram.h>
#include <OS.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "PrivateBus.h"
#include "RawCall.h"
#include "TestHome.h"
#include "bus/BusConnection.h"
#include "bus/BusName.h"
#include "bus/ServiceFile.h"

namespace fs = std::filesystem;

namespace {

// One program's end of the bus, recording what reaches it.
class Peer {
 public:
  struct Received {
    std::string payload;
    bus::Delivery delivery;
  };

  // The answer is what the deliver hook returns, and so the status a sender's Deliver() reports;
  // B_OK means the message was taken.
  explicit Peer(status_t answer = B_OK) : fAnswer(answer) {}
  ~Peer()
  {
    // The answering threads use fConnection, and destroying a std::thread that is still joinable
    // ends the process, so they are joined before any member goes.
    for (std::thread& answerer : fAnswerers) answerer.join();
  }

  status_t Open(const char* signature = "application/x-test-peer")
  {
    bus::BusConnection::Hooks hooks;
    hooks.deliver = [this](const bus::Delivery& d) {
      std::lock_guard<std::mutex> guard(fLock);
      // The bytes are copied into payload so they outlast the hook; the pointer is then cleared so
      // that no test reads the message through it later.
      Received r{std::string(static_cast<const char*>(d.data), d.size), d};
      r.delivery.data = nullptr;
      fReceived.push_back(r);
      return fAnswer;
    };
    // Returning B_OK here only says that an answer will follow through pending. A refusal returns
    // its status before any thread is made, so Answer() is not called for it.
    hooks.request = [this](const bus::Delivery& d, std::shared_ptr<bus::PendingAnswer> pending) {
      std::string question(static_cast<const char*>(d.data), d.size);
      if (question == "refuse")
        return B_BAD_HANDLER;
      // Answered later, from another thread, as a looper would.
      std::lock_guard<std::mutex> guard(fLock);
      // The question and the shared pointer are captured by value, because d and the locals are
      // gone by the time the thread runs.
      fAnswerers.emplace_back(
          [this, question, pending] { fConnection.Answer(pending, B_OK, "re: " + question); });
      return B_OK;
    };
    hooks.activate = [this](const std::vector<std::string>& argv) {
      std::lock_guard<std::mutex> guard(fLock);
      fActivations.push_back(argv);
    };
    // KnowsTheProgramsOnTheLayer expects these same values back, /opt/peer and 42 among them.
    // Start() runs only after a successful Open().
    status_t status = fConnection.Open(hooks, {signature, "/opt/peer", static_cast<int32>(getpid()), 42, ""});
    return status == B_OK ? fConnection.Start() : status;
  }

  // Returns a copy, so a test can walk through it while hooks go on adding.
  std::vector<Received> Received_()
  {
    std::lock_guard<std::mutex> guard(fLock);
    return fReceived;
  }
  size_t Count()
  {
    std::lock_guard<std::mutex> guard(fLock);
    return fReceived.size();
  }
  std::vector<std::vector<std::string>> Activations()
  {
    std::lock_guard<std::mutex> guard(fLock);
    return fActivations;
  }

  bus::BusConnection fConnection;

 private:
  status_t fAnswer;
  std::mutex fLock;
  std::vector<Received> fReceived;
  std::vector<std::vector<std::string>> fActivations;
  std::vector<std::thread> fAnswerers;
};

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BusConnectionTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fBus.IsUp()) << "dbus-daemon did not start"; }

  bool Claim(Peer& peer, const char* name)
  {
    // Starts as true so that a Claim() which succeeds without writing the flag counts as a
    // failure. The helper is true only when the peer itself now owns the name.
    bool handedOver = true;
    return peer.fConnection.Claim(name, true, {}, &handedOver) == B_OK && !handedOver;
  }

  // Members are built in this order, so the home is in place before the daemon starts and outlasts
  // it. Peers are locals of the test bodies and are gone before either.
  TestHome fHome;
  PrivateBus fBus;
};

TEST_F(BusConnectionTest, DeliversBytesTokensAndReplyAddress)
{
  Peer sender, receiver;
  ASSERT_EQ(sender.Open(), B_OK);
  ASSERT_EQ(receiver.Open(), B_OK);
  ASSERT_TRUE(Claim(receiver, "org.calvoria.layer.app.receiver"));

  // The length is given because the text holds a zero byte: without it the string would stop after
  // "flat", 4 bytes instead of 10, and the test would not show that binary data survives.
  const std::string payload("flat\0tened", 10);
  bus::BusAddress target{"org.calvoria.layer.app.receiver", 7, 9};
  ASSERT_EQ(sender.fConnection.Deliver(target, payload.data(), payload.size(), B_INFINITE_TIMEOUT), B_OK);

  // Taken means taken: the receiver has it when the send returns.
  auto received = receiver.Received_();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].payload, payload);
  EXPECT_EQ(received[0].delivery.looper, 7);
  EXPECT_EQ(received[0].delivery.handler, 9);
  EXPECT_FALSE(received[0].delivery.broadcast);
}

TEST_F(BusConnectionTest, ARequestWaitsForTheAnswerGivenLater)
{
  Peer receiver;
  ASSERT_EQ(receiver.Open(), B_OK);
  ASSERT_TRUE(Claim(receiver, "org.calvoria.layer.app.answers"));
  std::string answer, error;
  // This blocks until the answering thread has called Answer(), so a reply of "re: what?" shows
  // that the call was held open after the hook had returned.
  ASSERT_EQ(raw_call("org.calvoria.layer.app.answers", "Request", "what?", &answer, &error), B_OK) << error;
  EXPECT_EQ(answer, "re: what?");

  // A refusal is an error of the layer's own.
  answer.clear();
  // The hook's B_BAD_HANDLER arrives as a named D-Bus error. The answer was cleared first because
  // raw_call() leaves it alone on failure, and the old reply would still be there.
  EXPECT_NE(raw_call("org.calvoria.layer.app.answers", "Request", "refuse", &answer, &error), B_OK);
  EXPECT_EQ(error, "org.calvoria.layer.Error.BadHandler");
  EXPECT_EQ(answer, "");
}

TEST_F(BusConnectionTest, TheReceiversRefusalComesBackAsItsStatus)
{
  // All three peers are alive, gone included: it only answers with B_BAD_HANDLER. The statuses
  // differ so that one fixed error for every refusal would not pass.
  Peer sender, receiver(B_BAD_DATA), gone(B_BAD_HANDLER);
  ASSERT_EQ(sender.Open(), B_OK);
  ASSERT_EQ(receiver.Open(), B_OK);
  ASSERT_EQ(gone.Open(), B_OK);
  const char junk[] = "junk";
  EXPECT_EQ(sender.fConnection.Deliver({receiver.fConnection.UniqueName()}, junk, 4, B_INFINITE_TIMEOUT),
            B_BAD_DATA);
  EXPECT_EQ(sender.fConnection.Deliver({gone.fConnection.UniqueName()}, junk, 4, 1000000), B_BAD_HANDLER);
  // Both receivers go on.
  EXPECT_EQ(receiver.Count(), 1u);
  EXPECT_TRUE(sender.fConnection.HasOwner(receiver.fConnection.UniqueName().c_str()));
}

TEST_F(BusConnectionTest, SendingToAProgramThatQuitFailsAtOnceAndStartsNothing)
{
  // A service file for the name: the send must not have the bus start the program again.
  std::string marker = fBus.Folder() + "/started";
  // If the bus ever started this service, touch would create the marker file, which the last check
  // looks for.
  std::ofstream(fBus.ServicesFolder() + "/org.calvoria.layer.app.gone.service")
      << "[D-BUS Service]\nName=org.calvoria.layer.app.gone\nExec=/usr/bin/touch '" << marker << "'\n";

  Peer sender;
  ASSERT_EQ(sender.Open(), B_OK);
  std::string uniqueOfQuitter;
  {
    // Leaving this block destroys the quitter and with it its connection. The unique name is
    // copied out first so it can still be tried afterwards.
    Peer quitter;
    ASSERT_EQ(quitter.Open(), B_OK);
    ASSERT_TRUE(Claim(quitter, "org.calvoria.layer.app.gone"));
    uniqueOfQuitter = quitter.fConnection.UniqueName();
    EXPECT_TRUE(sender.fConnection.HasOwner("org.calvoria.layer.app.gone"));
  }
  // The bus notices the closed connection in its own time, so the sends below must wait until the
  // name has really lost its owner.
  EXPECT_TRUE(WaitFor([&] { return !sender.fConnection.HasOwner("org.calvoria.layer.app.gone"); }));
  const char text[] = "hello";
  // No time limit, yet no hang: the bus answers for a name without owner straight away.
  EXPECT_EQ(sender.fConnection.Deliver({"org.calvoria.layer.app.gone"}, text, 5, B_INFINITE_TIMEOUT),
            B_BAD_PORT_ID);
  // A unique name is not given out again while the bus runs, so this cannot reach some later
  // program by accident.
  EXPECT_EQ(sender.fConnection.Deliver({uniqueOfQuitter}, text, 5, B_INFINITE_TIMEOUT), B_BAD_PORT_ID);
  // Had the bus started the service file's program, it would have waited for it to end first.
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(BusConnectionTest, ABroadcastReachesEveryOtherProgramOnce)
{
  Peer sender, first, second;
  ASSERT_EQ(sender.Open(), B_OK);
  ASSERT_EQ(first.Open(), B_OK);
  ASSERT_EQ(second.Open(), B_OK);
  const char text[] = "to all";
  ASSERT_EQ(sender.fConnection.Broadcast(text, 6), B_OK);
  // A broadcast returns without waiting for receivers, unlike Deliver(), hence the polling. It
  // also makes received[0] below valid.
  ASSERT_TRUE(WaitFor([&] { return first.Count() == 1 && second.Count() == 1; }));
  for (Peer* peer : {&first, &second}) {
    auto received = peer->Received_();
    EXPECT_EQ(received[0].payload, "to all");
    EXPECT_TRUE(received[0].delivery.broadcast);
  }
  // The sender hands its own copy over itself, without the bus. A call to itself comes back
  // through the bus after the signal, so once it is taken the signal has been seen and dropped.
  ASSERT_EQ(sender.fConnection.Deliver({sender.fConnection.UniqueName()}, "self", 4, B_INFINITE_TIMEOUT),
            B_OK);
  auto own = sender.Received_();
  // Had the sender's own broadcast come back, there would be two records here, with "to all" ahead
  // of "self".
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].payload, "self");
  EXPECT_EQ(first.Count(), 1u);
}

TEST_F(BusConnectionTest, AnExclusiveClaimOnALiveOwnerHandsOverWithArguments)
{
  Peer running, second;
  ASSERT_EQ(running.Open(), B_OK);
  ASSERT_TRUE(Claim(running, "org.calvoria.layer.app.single"));
  // The second program has empty hooks and is never started: handing over needs only an open
  // connection, as its process would end right after.
  ASSERT_EQ(second.fConnection.Open({}, {"application/single", "", 0, 1, ""}), B_OK);
  bool handedOver = false;
  // B_OK covers both outcomes, so only handedOver tells the caller whether it owns the name or has
  // passed its arguments to the running owner.
  ASSERT_EQ(second.fConnection.Claim("org.calvoria.layer.app.single", true, {"a b", "$c"}, &handedOver),
            B_OK);
  EXPECT_TRUE(handedOver);
  // Read without waiting: the owner's activate hook must have recorded the arguments by the time
  // Claim() returns. The blank and the dollar sign check that they are neither split nor expanded.
  auto activations = running.Activations();
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0], (std::vector<std::string>{"a b", "$c"}));
}

TEST_F(BusConnectionTest, ANameFreedByAnOwnerThatDiedCanBeClaimedAgain)
{
  std::string log = fBus.Folder() + "/peer.log";
  pid_t pid = -1;
  ASSERT_EQ(
      launch_program(HelperPath("bus_raw_peer").c_str(), {"org.calvoria.layer.app.crashy", "1", log}, &pid),
      B_OK);
  Peer watcher;
  ASSERT_EQ(watcher.Open(), B_OK);
  ASSERT_TRUE(WaitFor([&] { return watcher.fConnection.HasOwner("org.calvoria.layer.app.crashy"); }));
  kill(pid, SIGKILL);  // a crash: nobody gives the name back
  Peer next;
  ASSERT_EQ(next.Open(), B_OK);
  // Until the bus has dropped the dead connection a claim may still fail or meet the old owner.
  // Claim() is false in both cases, so it is simply tried again.
  ASSERT_TRUE(WaitFor([&] { return Claim(next, "org.calvoria.layer.app.crashy"); }));
  EXPECT_EQ(ReadAll(log).find("handed over"), std::string::npos);
}

TEST_F(BusConnectionTest, TwoStartsAtOnceLeaveOneRunningAndOneHandedOver)
{
  std::string log = fBus.Folder() + "/race.log";
  pid_t a = -1, b = -1;
  std::string helper = HelperPath("bus_raw_peer");
  ASSERT_EQ(launch_program(helper.c_str(), {"org.calvoria.layer.app.race", "1", log}, &a), B_OK);
  ASSERT_EQ(launch_program(helper.c_str(), {"org.calvoria.layer.app.race", "1", log}, &b), B_OK);
  // Either process may win, and both write to the same log, so the test waits for the loser's line
  // and the winner's line in whatever order they come.
  ASSERT_TRUE(WaitFor([&] {
    std::string text = ReadAll(log);
    return text.find("handed over") != std::string::npos &&
           text.find("activate second start") != std::string::npos;
  }));
  std::string text = ReadAll(log);
  // First and last occurrence are the same place, so exactly one process handed over; two would
  // mean that nobody kept the name.
  EXPECT_EQ(text.find("handed over"), text.rfind("handed over"));
  EXPECT_NE(text.find("ready"), std::string::npos);
  Peer closer;
  ASSERT_EQ(closer.Open(), B_OK);
  const char quit[] = "quit";
  // Sent to the claimed name rather than to a process, so it reaches whichever of the two won.
  EXPECT_EQ(closer.fConnection.Deliver({"org.calvoria.layer.app.race"}, quit, 4, B_INFINITE_TIMEOUT), B_OK);
}

TEST_F(BusConnectionTest, KnowsTheProgramsOnTheLayer)
{
  Peer me, other;
  ASSERT_EQ(me.Open("application/x-me"), B_OK);
  ASSERT_EQ(other.Open("application/x-other"), B_OK);
  // These are the names the signatures map to: the hyphen is byte 0x2d, so "x-me" becomes
  // "x_2dme".
  ASSERT_TRUE(Claim(me, "org.calvoria.layer.app.x_2dme"));
  ASSERT_TRUE(Claim(other, "org.calvoria.layer.app.x_2dother"));
  std::vector<std::string> names;
  ASSERT_EQ(me.fConnection.ListPrograms(&names), B_OK);
  // The caller is in its own list, and a program counts once although it has both a unique and a
  // claimed name. The entries are unique names, as the next check shows.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_NE(std::find(names.begin(), names.end(), other.fConnection.UniqueName()), names.end());

  bus::ProgramInfo info;
  ASSERT_EQ(me.fConnection.GetInfo("org.calvoria.layer.app.x_2dother", &info), B_OK);
  EXPECT_EQ(info.signature, "application/x-other");
  EXPECT_EQ(info.executable, "/opt/peer");
  // Both peers live in this test process, so the team is the same for each and only the signature
  // and unique name tell them apart.
  EXPECT_EQ(info.team, getpid());
  EXPECT_EQ(info.application, 42);
  EXPECT_EQ(info.uniqueName, other.fConnection.UniqueName());
  int32 team = -1;
  ASSERT_EQ(me.fConnection.GetTeam(other.fConnection.UniqueName().c_str(), &team), B_OK);
  EXPECT_EQ(team, getpid());
}

TEST_F(BusConnectionTest, ABusThatGoesAwayLeavesTheProgramAlone)
{
  Peer sender, receiver;
  ASSERT_EQ(sender.Open(), B_OK);
  ASSERT_EQ(receiver.Open(), B_OK);
  fBus.Stop();
  // Stop() has already waited for the daemon to exit; what remains is for the connection to notice
  // its closed socket.
  ASSERT_TRUE(WaitFor([&] { return !sender.fConnection.IsConnected(); }));
  const char text[] = "late";
  EXPECT_EQ(sender.fConnection.Deliver({receiver.fConnection.UniqueName()}, text, 4, B_INFINITE_TIMEOUT),
            B_BAD_PORT_ID);
  EXPECT_EQ(sender.fConnection.Broadcast(text, 4), B_BAD_PORT_ID);
  // With no bus to ask, the answer is a plain false, not an error the caller must handle.
  EXPECT_FALSE(sender.fConnection.HasOwner("org.calvoria.layer.app.x"));
}

TEST(BusConnectionAlone, NoSessionBusIsAnErrorWithAReason)
{
  TestHome home;
  PrivateBus bus;  // restores the address afterwards
  // The address still names the private socket, where nobody listens now, so Open() cannot reach
  // the user's real session bus instead.
  bus.Stop();
  bus::BusConnection connection;
  std::string why;
  EXPECT_NE(connection.Open({}, {}, &why), B_OK);
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(connection.IsConnected());
  // On a live bus this name always has an owner, so false can only come from the missing
  // connection.
  EXPECT_FALSE(connection.HasOwner("org.freedesktop.DBus"));
}

// The hint's Exec= is read by the bus itself when it starts a program: a path with a quote,
// a blank and a dollar sign must come out whole.
TEST_F(BusConnectionTest, TheBusStartsAProgramFromItsHintWhateverThePathHolds)
{
  fs::path folder = fs::path(fBus.Folder()) / "it's a $dir";
  fs::create_directories(folder);
  // The file name ends in a single backslash, which would swallow the closing quote if the quoting
  // did not escape it for the bus.
  fs::path program = folder / "peer $1 \\";
  fs::copy_file(HelperPath("bus_raw_peer"), program);
  // The service file's Exec= passes no arguments, so the name to claim is left in a file next to
  // the copied helper.
  std::ofstream(program.string() + ".name") << "org.calvoria.layer.app.hinted";
  std::string text;
  ASSERT_EQ(bus::service_file_text("org.calvoria.layer.app.hinted", program.c_str(), &text), B_OK);
  std::ofstream(fBus.ServicesFolder() + "/org.calvoria.layer.app.hinted.service") << text;

  sd_bus* raw = nullptr;
  ASSERT_GE(sd_bus_open_user(&raw), 0);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The service file was written after the daemon started, so the bus is told to read its folders
  // again before the start is asked for.
  int r = sd_bus_call_method(raw, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "ReloadConfig", &error, nullptr, "");
  EXPECT_GE(r, 0) << error.message;
  // Freeing also resets the error to empty, which lets the second call use the same variable.
  sd_bus_error_free(&error);
  r = sd_bus_call_method(raw, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "StartServiceByName", &error, &reply, "su", "org.calvoria.layer.app.hinted", 0u);
  EXPECT_GE(r, 0) << error.name << ": " << error.message;
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(raw);
  EXPECT_TRUE(WaitFor([&] { return ReadAll(program.string() + ".log").find("ready") != std::string::npos; }));

  Peer closer;
  ASSERT_EQ(closer.Open(), B_OK);
  EXPECT_EQ(closer.fConnection.Deliver({"org.calvoria.layer.app.hinted"}, "quit", 4, B_INFINITE_TIMEOUT),
            B_OK);
}

TEST_F(BusConnectionTest, TheLaunchHelperStartsAPathAsOneArgumentAndLeavesNoZombie)
{
  fs::path folder = fs::path(fBus.Folder()) / "it's a $dir";
  fs::create_directories(folder);
  // Through a shell this path would run "peer" and then "touch x"; the last check looks for that x
  // in the working folder.
  fs::path program = folder / "peer; touch x";
  fs::copy_file(HelperPath("bus_raw_peer"), program);
  std::ofstream(program.string() + ".name") << "org.calvoria.layer.app.spawned";

  team_id team = -1;
  ASSERT_EQ(launch_program(program.c_str(), {}, &team), B_OK);
  Peer closer;
  ASSERT_EQ(closer.Open(), B_OK);
  ASSERT_TRUE(WaitFor([&] { return closer.fConnection.HasOwner("org.calvoria.layer.app.spawned"); }));
  int32 owner = -1;
  ASSERT_EQ(closer.fConnection.GetTeam("org.calvoria.layer.app.spawned", &owner), B_OK);
  // The process that owns the name is the very one launch_program() reported, so no shell or other
  // go-between stands in front of it.
  EXPECT_EQ(owner, team);
  EXPECT_EQ(closer.fConnection.Deliver({"org.calvoria.layer.app.spawned"}, "quit", 4, B_INFINITE_TIMEOUT),
            B_OK);
  // Reaped: a zombie would keep its /proc entry.
  std::string proc = "/proc/" + std::to_string(team);
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(proc); }));
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST(LaunchProgram, RefusesWhatCannotBeRun)
{
  // The caller gets the reason as a status from the call itself: no such file, an empty path, and
  // a file that may not be executed are told apart.
  EXPECT_EQ(launch_program("/nonexistent/program"), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(launch_program(""), B_BAD_VALUE);
  TestHome home;
  std::string plain = home.WriteFile("not-a-program", "text");
  EXPECT_EQ(launch_program(plain.c_str()), B_PERMISSION_DENIED);
}

}  // namespace
