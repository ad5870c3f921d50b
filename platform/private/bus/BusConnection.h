#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace bus {

// A target on the bus: a process (its unique or well-known name) and tokens inside it. The
// return address travels inside the flattened message.
struct BusAddress {
  static constexpr int32 kApplication = -1;  // as looper token: the program's application
  static constexpr int32 kPreferred = -2;    // as handler token: the looper's preferred handler
  std::string name;
  int32 looper = kApplication;
  int32 handler = kPreferred;
};

// One flattened message that arrived for this process (the bytes are only valid during the call).
struct Delivery {
  const void* data = nullptr;
  size_t size = 0;
  int32 looper = BusAddress::kApplication;
  int32 handler = BusAddress::kPreferred;
  bool broadcast = false;
  const char* sender = "";  // the sending connection's unique name
};

struct ProgramInfo {
  std::string signature;
  std::string executable;
  int32 team = -1;
  int32 application = -1;  // the application looper's token
  std::string uniqueName;  // who answered
  uint32 flags = 0;        // the launch flags it runs with
};

// A Request call whose caller waits for the answer message; answered once with Answer().
struct PendingAnswer;

// The process's one connection to the session bus. Open() connects and exports the program's
// object; Claim() takes the well-known name; Start() hands the connection to its own thread,
// which from then on is the only one touching sd-bus: other threads queue their calls to it
// and wait for the answer. Hooks run on that thread and must not wait for the bus themselves.
class BusConnection {
 public:
  struct Hooks {
    std::function<status_t(const Delivery&)> deliver;
    // A request whose caller waits for the reply: B_OK means the hook will Answer() it later.
    std::function<status_t(const Delivery&, std::shared_ptr<PendingAnswer>)> request;
    // A second start handed over (argv of that start), or a plain "come forward" (argv empty).
    std::function<void(const std::vector<std::string>& argv)> activate;
    // Whether a looper and handler of this process exist (B_OK, or why not).
    std::function<status_t(int32 looper, int32 handler)> check;
  };

  BusConnection();
  ~BusConnection();

  // Connects to the session bus; an error when there is none (the reason goes to *why).
  status_t Open(const Hooks& hooks, const ProgramInfo& self, std::string* why = nullptr);
  // Takes the well-known name. An exclusive claim finding a live owner asks it to activate
  // (passing argv) and sets *handedOver; a shared claim queues behind the owner. An owner that
  // does not answer within kHandOverTimeout gives B_TIMED_OUT.
  static constexpr bigtime_t kHandOverTimeout = 5000000;
  status_t Claim(const char* busName, bool exclusive, const std::vector<std::string>& argv, bool* handedOver);
  status_t Start();
  // Gives up the claimed names first, so whoever learns of the end afterwards finds them free.
  void Close();

  bool IsConnected() const;
  std::string UniqueName() const;

  // Waits until the target process has taken the message, up to timeout (B_INFINITE_TIMEOUT:
  // no limit; 0 or less: no wait at all). B_BAD_PORT_ID when the process is gone.
  status_t Deliver(const BusAddress& target, const void* data, size_t size, bigtime_t timeout);
  // One signal that every program of the layer receives, except this one.
  status_t Broadcast(const void* data, size_t size);
  // Sends the reply message (flattened) or the error that ends a pending Request.
  status_t Answer(const std::shared_ptr<PendingAnswer>& pending, status_t status, const std::string& reply);
  // The same later, on the bus thread, without waiting for it: answer() runs there and gives the
  // status and the flattened reply. Only queues, so any thread may call it with its locks held.
  void AnswerLater(const std::shared_ptr<PendingAnswer>& pending,
                   std::function<status_t(std::string*)> answer);
  // Asks the program to come forward, as a second start of it does (up to timeout).
  status_t Activate(const char* busName, const std::vector<std::string>& argv,
                    bigtime_t timeout = B_INFINITE_TIMEOUT);
  // B_OK when the target's process has that looper and handler.
  status_t CheckTarget(const BusAddress& target);

  bool HasOwner(const char* busName);
  // The unique names of every program on the layer, one per process.
  status_t ListPrograms(std::vector<std::string>* uniqueNames);
  status_t GetInfo(const char* busName, ProgramInfo* info);
  status_t GetTeam(const char* busName, int32* team);

  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

 private:
  struct Job;

  status_t Run(const std::shared_ptr<Job>& job);
  void RunOnBus(const std::shared_ptr<Job>& job);
  status_t RunNow(Job& job);
  int NewMessage(const Job& job, sd_bus_message** message);
  void Loop();
  void DrainJobs();
  void Disconnected(int error);
  void ReleaseNames();
  void FailPending(status_t status);
  void Wake();

  struct Glue;  // the sd-bus callbacks
  enum class Kind { kDeliver, kRequest, kBroadcast };
  int Receive(sd_bus_message* message, Kind kind);

  sd_bus* fBus = nullptr;
  sd_bus_slot* fObjectSlot = nullptr;
  sd_bus_slot* fMatchSlot = nullptr;
  Hooks fHooks;
  ProgramInfo fSelf;
  std::string fUniqueName;

  std::mutex fSyncLock;  // calls made before the thread runs
  std::thread fThread;
  std::thread::id fThreadId;
  int fWakeFd = -1;
  mutable std::mutex fLock;  // guards the fields below
  std::deque<std::shared_ptr<Job>> fQueue;
  std::map<Job*, std::shared_ptr<Job>> fPending;  // sent, waiting for their answer (bus thread)
  bool fRunning = false;
  bool fStopping = false;
  bool fConnected = false;
  std::vector<std::string> fClaimed;  // well-known names owned or queued for
};

// A readable text for a D-Bus error and the status it stands for on this side.
status_t status_for_bus_error(const char* errorName);
const char* bus_error_for_status(status_t status);

}  // namespace bus
