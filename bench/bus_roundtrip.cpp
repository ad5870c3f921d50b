// Messages between programs on the session bus: the round trip of a request and its answer
// between two programs, and one broadcast answered by 10 programs. Runs on a session bus of its
// own (a dbus-daemon it starts), with copies of itself as the other programs.
//   ./dev bench bus_roundtrip
// Reported per benchmark: median_us and p99_us over all iterations.

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawn, so the copies inherit the bus address that OwnBus puts into the
// environment.
extern char** environ;

namespace {

enum : uint32 { kPing = 'ping', kPong = 'pong', kCall = 'bcst', kAck = 'ack ' };

const char* kSelf = "application/x-vnd.calvoria-bench-bus";
const int kListeners = 10;

// A signature for each copy lets WaitRunning() and BMessenger pick out a single one.
std::string EchoSignature(int i)
{
  return "application/x-vnd.calvoria-bench-echo" + std::to_string(i);
}

// The other programs: each answers pings and broadcast calls to their return address.
class EchoApp : public BApplication {
 public:
  explicit EchoApp(const char* signature) : BApplication(signature, B_MULTIPLE_LAUNCH, nullptr) {}
  void MessageReceived(BMessage* message) override
  {
    if (message->what == kPing)
      message->SendReply(kPong);
    else if (message->what == kCall)
      message->SendReply(kAck);
    else
      BApplication::MessageReceived(message);
  }
};

// This program's application: counts the answers to broadcasts.
class BenchApp : public BApplication {
 public:
  explicit BenchApp(status_t* status) : BApplication(kSelf, B_MULTIPLE_LAUNCH, status) {}
  // Only broadcast answers are counted here; a kPong goes straight to the SendMessage() call that
  // waits for it.
  void MessageReceived(BMessage* message) override
  {
    if (message->what != kAck)
      return;
    std::lock_guard<std::mutex> guard(fLock);
    fAcks++;
    fArrived.notify_all();
  }
  // Called before each broadcast. The previous round has by then seen all its answers, so none
  // arrives late to be counted twice.
  void Reset()
  {
    std::lock_guard<std::mutex> guard(fLock);
    fAcks = 0;
  }
  // The condition is tested under the lock before sleeping, so answers that came before this call
  // count too. False after ten seconds without enough of them.
  bool WaitForAcks(int count)
  {
    std::unique_lock<std::mutex> guard(fLock);
    return fArrived.wait_for(guard, std::chrono::seconds(10), [&] { return fAcks >= count; });
  }

 private:
  std::mutex fLock;
  std::condition_variable fArrived;
  int fAcks = 0;
};

// argv borrows the strings of args, which outlive the call, and needs the closing null pointer.
// argv[0] is taken as a path, without a search of PATH. Returns -1 on failure.
pid_t Spawn(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// A dbus-daemon of our own; DBUS_SESSION_BUS_ADDRESS points at it.
class OwnBus {
 public:
  OwnBus()
  {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
      return;
    fPid = fork();
    if (fPid == 0) {
      // The setting survives the exec, so the daemon also ends when this program dies without
      // running the destructor.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(pipeFds[0]);
      std::string fd = "--print-address=" + std::to_string(pipeFds[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(), nullptr);
      _exit(127);
    }
    // With the parent's write end closed, a child that fails to start the daemon leads to end of
    // file in the read below instead of an endless wait, and fUp stays false.
    close(pipeFds[1]);
    char address[512] = {};
    ssize_t length = read(pipeFds[0], address, sizeof address - 1);
    close(pipeFds[0]);
    if (length > 0) {
      address[strcspn(address, "\n")] = '\0';
      setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
      fUp = true;
    }
  }
  ~OwnBus()
  {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
  }
  bool IsUp() const { return fUp; }

 private:
  pid_t fPid = -1;
  bool fUp = false;
};

struct World {
  BenchApp* app = nullptr;
  std::thread appThread;
  std::vector<pid_t> echoes;
};

World* sWorld = nullptr;

// Polls up to 1000 times with 5 ms between, so it gives up after about five seconds.
bool WaitRunning(const std::string& signature)
{
  for (int i = 0; i < 1000; i++) {
    if (be_roster->IsRunning(signature.c_str()))
      return true;
    snooze(5000);
  }
  return false;
}

// Sorts the samples in place and picks by rank: of 2000 samples, index 1000 is the median and
// index 1980 the 99th percentile. Without samples no counter is set.
void Report(benchmark::State& state, std::vector<double>& samples)
{
  if (samples.empty())
    return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

double MicrosecondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_RoundTrip(benchmark::State& state)
{
  BMessenger echo(EchoSignature(0).c_str());
  if (!echo.IsValid()) {
    state.SkipWithError("the echo program is not running");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    BMessage ping(kPing), pong;
    auto start = std::chrono::steady_clock::now();
    // Waits for the reply, so the time covers both directions; the clock is read before the result
    // is checked.
    status_t status = echo.SendMessage(&ping, &pong);
    samples.push_back(MicrosecondsSince(start));
    if (status != B_OK || pong.what != kPong) {
      state.SkipWithError("no answer");
      return;
    }
  }
  Report(state, samples);
}
// A fixed count gives the percentiles a known number of samples.
BENCHMARK(BM_RoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_BroadcastToTen(benchmark::State& state)
{
  std::vector<double> samples;
  for (auto _ : state) {
    sWorld->app->Reset();
    BMessage call(kCall);
    auto start = std::chrono::steady_clock::now();
    be_roster->Broadcast(&call);
    // Every listener has taken it and answered.
    if (!sWorld->app->WaitForAcks(kListeners)) {
      state.SkipWithError("not every program answered");
      return;
    }
    samples.push_back(MicrosecondsSince(start));
  }
  Report(state, samples);
}
BENCHMARK(BM_BroadcastToTen)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  // Tested before OwnBus, so that a copy joins the inherited bus and does not start another.
  if (argc == 3 && strcmp(argv[1], "--echo") == 0) {
    EchoApp echo(argv[2]);
    echo.Run();
    return 0;
  }
  // Must come before any BApplication, which finds the bus through the environment. Declared
  // first, it is also destroyed last.
  OwnBus bus;
  if (!bus.IsUp()) {
    fprintf(stderr, "bench_bus_roundtrip: could not start a dbus-daemon of its own\n");
    return 1;
  }
  World world;
  sWorld = &world;
  std::promise<BenchApp*> ready;
  // Run() occupies its thread until the application quits, so it gets one of its own and leaves
  // this one to the benchmarks. The object lives on that thread's stack: world.app is valid only
  // until Run() returns.
  world.appThread = std::thread([&ready] {
    status_t status = B_ERROR;
    BenchApp app(&status);
    // Set on failure as well, or the get() below would wait forever.
    ready.set_value(status == B_OK ? &app : nullptr);
    if (status == B_OK)
      app.Run();
  });
  world.app = ready.get_future().get();
  std::string self = "/proc/self/exe";
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
  char path[4096] = {};
  if (world.app == nullptr || readlink(self.c_str(), path, sizeof path - 1) <= 0) {
    fprintf(stderr, "bench_bus_roundtrip: the application did not start\n");
    return 1;
  }
  for (int i = 0; i < kListeners; i++) world.echoes.push_back(Spawn({path, "--echo", EchoSignature(i)}));
  bool running = true;
  // After the first program that fails to appear, the others are not waited for.
  for (int i = 0; i < kListeners; i++) running = running && WaitRunning(EchoSignature(i));
  if (running) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } else {
    fprintf(stderr, "bench_bus_roundtrip: the other programs did not come up\n");
  }
  for (pid_t pid : world.echoes) {
    // A failed Spawn() left -1, which kill would take as every process it may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  // The quit request ends Run(); the join must follow before world goes, since destroying a
  // joinable std::thread terminates the program.
  world.app->PostMessage(B_QUIT_REQUESTED);
  world.appThread.join();
  return running ? 0 : 1;
}
