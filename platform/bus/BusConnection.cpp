/*
 * Runs a program's connection to the user's session bus, sending messages and questions to other
 * programs and passing incoming ones to the hooks. Most operations fill in a Job and give it to
 * Run, which queues it for the bus thread and waits, or carries it out directly before Start or
 * inside a hook. Loop drains the queue, lets sd-bus process traffic and sleeps until something
 * stirs. fLock guards the queue and state, while fSyncLock keeps direct uses of sd-bus apart. Open
 * comes first, then Start; Close ends both.
 */
#include "bus/BusConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bus/BusName.h"

namespace bus {

namespace {

const char* kDBusName = "org.freedesktop.DBus";
// Five seconds, the limit a Job starts with unless its maker sets another.
const uint64_t kQueryTimeout = 5000000;  // microseconds
const char* kDBusPath = "/org/freedesktop/DBus";
const char* kDBusInterface = "org.freedesktop.DBus";

// One row of the table that both translations scan from the top. Each name occurs once but a
// status may occur several times, and its first row decides which name is sent, so our own errors
// must stay above the bus's.
struct ErrorName {
  status_t status;
  const char* name;
};

// Our own errors carry the status across; the bus's own ones map to what they mean here.
const ErrorName kErrors[] = {
    {B_BAD_DATA, "org.calvoria.layer.Error.BadData"},
    {B_BAD_VALUE, "org.calvoria.layer.Error.BadValue"},
    {B_BAD_HANDLER, "org.calvoria.layer.Error.BadHandler"},
    {B_BAD_PORT_ID, "org.calvoria.layer.Error.BadPort"},
    {B_NO_MEMORY, "org.calvoria.layer.Error.NoMemory"},
    {B_NOT_ALLOWED, "org.calvoria.layer.Error.NotAllowed"},
    {B_TIMED_OUT, "org.calvoria.layer.Error.TimedOut"},
    {B_WOULD_BLOCK, "org.calvoria.layer.Error.WouldBlock"},
    {B_NO_INIT, "org.calvoria.layer.Error.NotReady"},
    {B_ERROR, "org.calvoria.layer.Error.Failed"},
    {B_BAD_PORT_ID, SD_BUS_ERROR_SERVICE_UNKNOWN},
    {B_BAD_PORT_ID, SD_BUS_ERROR_NAME_HAS_NO_OWNER},
    {B_BAD_PORT_ID, SD_BUS_ERROR_DISCONNECTED},
    {B_TIMED_OUT, SD_BUS_ERROR_NO_REPLY},
    {B_TIMED_OUT, SD_BUS_ERROR_TIMEOUT},
    {B_NO_MEMORY, SD_BUS_ERROR_NO_MEMORY},
    {B_NOT_ALLOWED, SD_BUS_ERROR_ACCESS_DENIED},
    {B_MISMATCHED_PROTOCOL, SD_BUS_ERROR_UNKNOWN_METHOD},
    {B_MISMATCHED_PROTOCOL, SD_BUS_ERROR_UNKNOWN_OBJECT},
    {B_MISMATCHED_PROTOCOL, SD_BUS_ERROR_UNKNOWN_INTERFACE},
    {B_BAD_VALUE, SD_BUS_ERROR_INVALID_ARGS},
};

// Both sides count in microseconds, but sd-bus reads 0 as its default timeout. Zero and negative
// limits therefore become 1, while 250000 stays 250000.
uint64_t bus_timeout(bigtime_t timeout)
{
  if (timeout == B_INFINITE_TIMEOUT)
    return UINT64_MAX;  // sd-bus: no limit
  return timeout > 0 ? static_cast<uint64_t>(timeout) : 1;
}

status_t status_for_failure(int result, const sd_bus_error& error)
{
  // An error named by the other side says more than the errno, so it goes first.
  if (sd_bus_error_is_set(&error))
    return status_for_bus_error(error.name);
  // A lost connection looks to callers like a target that is gone.
  if (result == -ENOTCONN || result == -ECONNRESET || result == -EPIPE)
    return B_BAD_PORT_ID;
  return status_from_errno(-result);
}

}  // namespace

// No name means no error. A name missing from the table becomes B_ERROR, and several bus errors
// may share a status: an unknown service and a name without an owner both give B_BAD_PORT_ID.
status_t status_for_bus_error(const char* errorName)
{
  if (errorName == nullptr)
    return B_OK;
  for (const ErrorName& entry : kErrors) {
    if (strcmp(entry.name, errorName) == 0)
      return entry.status;
  }
  return B_ERROR;
}

// B_TIMED_OUT finds our own name before the bus's two, and the receiver's table turns it back into
// B_TIMED_OUT. A status without a row arrives as B_ERROR.
const char* bus_error_for_status(status_t status)
{
  for (const ErrorName& entry : kErrors) {
    if (entry.status == status)
      return entry.name;
  }
  return "org.calvoria.layer.Error.Failed";
}

// One message to send, and the answer once it came. Built and sent on the bus thread (or on the
// caller's before the thread runs); the caller waits for Finish.
struct BusConnection::Job {
  std::string destination;
  std::string path = kObjectPath;
  std::string interface = kInterface;
  std::string member;
  bool signal = false;
  bool wantAnswer = true;
  // Questions to the bus or a program are bounded, so a frozen program cannot freeze the asker;
  // deliveries set their own limit.
  uint64_t timeout = kQueryTimeout;
  // Writes the arguments once the message exists. What it captures by reference must live until
  // Run returns.
  std::function<int(sd_bus_message*)> append;
  std::function<status_t(sd_bus_message*)> read;  // the answer; may be empty
  std::function<status_t(sd_bus*)> custom;        // instead of a new message: done on the bus
  std::function<void()> abandon;                  // on the bus thread, when dropped unsent

  BusConnection* owner = nullptr;
  // Stands for an open asynchronous call; letting go of it cancels the callback.
  sd_bus_slot* slot = nullptr;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  status_t result = B_ERROR;

  // The first result counts and later ones are ignored. Notifying under the lock keeps the waiter
  // from returning, and perhaps freeing the job, before notify_all is through.
  void Finish(status_t status)
  {
    std::lock_guard<std::mutex> guard(lock);
    if (done)
      return;
    done = true;
    result = status;
    finished.notify_all();
  }

  // Has no time limit of its own. It relies on each queued job being finished, be it by an answer,
  // by sd-bus's timeout, by a disconnection or by Close.
  status_t Wait()
  {
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [this] { return done; });
    return result;
  }
};

// Carries an incoming Request from the hook to a later Answer or AnswerLater. A null call means it
// was answered or let go, and both then refuse it.
struct PendingAnswer {
  sd_bus_message* call = nullptr;  // referenced until answered, released on the bus thread
};

// Callbacks for sd-bus, which passes back a bare pointer: the connection, or for OnReply the job.
// Loop's sd_bus_process calls them, so they run on the bus thread, and a slow hook holds up all
// other traffic.
struct BusConnection::Glue {
  static int OnDeliver(sd_bus_message* message, void* self, sd_bus_error*)
  {
    return static_cast<BusConnection*>(self)->Receive(message, Kind::kDeliver);
  }

  static int OnRequest(sd_bus_message* message, void* self, sd_bus_error*)
  {
    return static_cast<BusConnection*>(self)->Receive(message, Kind::kRequest);
  }

  static int OnBroadcast(sd_bus_message* message, void* self, sd_bus_error*)
  {
    return static_cast<BusConnection*>(self)->Receive(message, Kind::kBroadcast);
  }

  static int OnActivate(sd_bus_message* message, void* self, sd_bus_error*)
  {
    auto* connection = static_cast<BusConnection*>(self);
    char** list = nullptr;
    int r = sd_bus_message_read_strv(message, &list);
    if (r < 0)
      return r;
    std::vector<std::string> argv;
    // The array and its strings belong to us after the read, so each string is freed once copied
    // and the array last.
    for (char** p = list; p != nullptr && *p != nullptr; p++) {
      argv.emplace_back(*p);
      free(*p);
    }
    free(list);
    if (connection->fHooks.activate)
      connection->fHooks.activate(argv);
    // The reply goes out after the hook has returned, so a program waiting in Claim learns of the
    // handover only then.
    return sd_bus_reply_method_return(message, "");
  }

  static int OnInfo(sd_bus_message* message, void* self, sd_bus_error*)
  {
    auto* connection = static_cast<BusConnection*>(self);
    // The values must follow the order of the type string, which GetInfo reads back in the same
    // way.
    return sd_bus_reply_method_return(message, "ssuiu", connection->fSelf.signature.c_str(),
                                      connection->fSelf.executable.c_str(), static_cast<uint32_t>(getpid()),
                                      connection->fSelf.application, connection->fSelf.flags);
  }

  static int OnCheck(sd_bus_message* message, void* self, sd_bus_error*)
  {
    auto* connection = static_cast<BusConnection*>(self);
    int32_t looper = 0, handler = 0;
    int r = sd_bus_message_read(message, "ii", &looper, &handler);
    if (r < 0)
      return r;
    // Success is an empty reply and failure a named error, so CheckTarget gets its whole answer
    // from the status and reads nothing.
    status_t status = connection->fHooks.check ? connection->fHooks.check(looper, handler) : B_NO_INIT;
    if (status != B_OK)
      return sd_bus_reply_method_errorf(message, bus_error_for_status(status), "%s", status_string(status));
    return sd_bus_reply_method_return(message, "");
  }

  // The table is static because sd-bus goes on using it after registration. Its type strings must
  // agree with what the callbacks read and the senders append: "ayii" is a byte array followed by
  // the looper and handler tokens.
  static const sd_bus_vtable* Vtable()
  {
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD_WITH_NAMES("Deliver", "ayii",
                                 SD_BUS_PARAM(message) SD_BUS_PARAM(looper) SD_BUS_PARAM(handler), "", ,
                                 OnDeliver, 0),
        SD_BUS_METHOD_WITH_NAMES("Request", "ayii",
                                 SD_BUS_PARAM(message) SD_BUS_PARAM(looper) SD_BUS_PARAM(handler), "ay",
                                 SD_BUS_PARAM(reply), OnRequest, 0),
        SD_BUS_METHOD_WITH_NAMES("Activate", "as", SD_BUS_PARAM(argv), "", , OnActivate, 0),
        SD_BUS_METHOD_WITH_NAMES("Info", "", , "ssuiu",
                                 SD_BUS_PARAM(signature) SD_BUS_PARAM(executable) SD_BUS_PARAM(pid)
                                     SD_BUS_PARAM(application) SD_BUS_PARAM(flags),
                                 OnInfo, 0),
        SD_BUS_METHOD_WITH_NAMES("Check", "ii", SD_BUS_PARAM(looper) SD_BUS_PARAM(handler), "", , OnCheck, 0),
        SD_BUS_SIGNAL_WITH_NAMES("Broadcast", "ay", SD_BUS_PARAM(message), 0),
        SD_BUS_VTABLE_END,
    };
    return kVtable;
  }

  // Called for a real answer, for an error, and for the error sd-bus makes up when the time limit
  // passes, so a job waiting in fPending does not wait forever.
  static int OnReply(sd_bus_message* reply, void* userdata, sd_bus_error*)
  {
    auto* job = static_cast<Job*>(userdata);
    BusConnection* connection = job->owner;
    auto found = connection->fPending.find(job);
    if (found == connection->fPending.end())
      return 0;  // already failed by a disconnection
    // The map's reference is about to go and the waiter may drop its own as soon as it wakes, so
    // this one keeps the job alive until Finish has returned.
    std::shared_ptr<Job> keep = found->second;
    connection->fPending.erase(found);
    status_t status = B_OK;
    if (sd_bus_message_is_method_error(reply, nullptr))
      status = status_for_bus_error(sd_bus_message_get_error(reply)->name);
    else if (job->read)
      status = job->read(reply);
    // Released before Finish, while the waiter is still held back and the bus thread has the job
    // to itself.
    job->slot = sd_bus_slot_unref(job->slot);
    job->Finish(status);
    return 0;
  }
};

BusConnection::BusConnection() = default;

BusConnection::~BusConnection()
{
  Close();
}

status_t BusConnection::Open(const Hooks& hooks, const ProgramInfo& self, std::string* why)
{
  if (fBus != nullptr)
    return B_NOT_ALLOWED;
  fHooks = hooks;
  fSelf = self;
  // r carries the first failure down the chain: once it is negative the later steps are skipped,
  // and a single block undoes what was done.
  int r = sd_bus_open_user(&fBus);
  const char* unique = nullptr;
  if (r >= 0)
    r = sd_bus_get_unique_name(fBus, &unique);
  if (r >= 0)
    r = sd_bus_add_object_vtable(fBus, &fObjectSlot, kObjectPath, kInterface, Glue::Vtable(), this);
  if (r >= 0)
    r = sd_bus_match_signal(fBus, &fMatchSlot, nullptr, kObjectPath, kInterface, "Broadcast",
                            Glue::OnBroadcast, this);
  if (r >= 0) {
    // Non-blocking, so that Loop can read until nothing is left without getting stuck on the last
    // read.
    fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fWakeFd < 0)
      r = -errno;
  }
  if (r < 0) {
    if (why != nullptr)
      *why = strerror(-r);
    // The slots go before the bus they belong to. Unref accepts null and returns null, so steps
    // that were not reached need no test, and fBus is null again for another Open.
    fMatchSlot = sd_bus_slot_unref(fMatchSlot);
    fObjectSlot = sd_bus_slot_unref(fObjectSlot);
    fBus = sd_bus_flush_close_unref(fBus);
    return status_from_errno(-r);
  }
  // Set last, since Run turns jobs away until fConnected is true. The name is copied because
  // unique points into the bus object.
  std::lock_guard<std::mutex> guard(fLock);
  fUniqueName = unique;
  fConnected = true;
  return B_OK;
}

status_t BusConnection::Claim(const char* busName, bool exclusive, const std::vector<std::string>& argv,
                              bool* handedOver)
{
  enum { kPrimaryOwner = 1, kInQueue = 2, kExists = 3, kAlreadyOwner = 4 };
  const uint32_t kDoNotQueue = 4;
  *handedOver = false;
  // The owner may die between our request and our call to it; then the name is free again.
  for (int attempt = 0; attempt < 5; attempt++) {
    uint32_t answer = 0;
    auto job = std::make_shared<Job>();
    job->destination = kDBusName;
    job->path = kDBusPath;
    job->interface = kDBusInterface;
    job->member = "RequestName";
    std::string name = busName;
    // With kDoNotQueue a taken name is answered with kExists. Without it this program lines up
    // behind the owner, and kInQueue then counts as success.
    uint32_t flags = exclusive ? kDoNotQueue : 0;
    job->append = [name, flags](sd_bus_message* m) {
      return sd_bus_message_append(m, "su", name.c_str(), flags);
    };
    job->read = [&answer](sd_bus_message* m) {
      return sd_bus_message_read(m, "u", &answer) < 0 ? B_BAD_DATA : B_OK;
    };
    status_t status = Run(job);
    if (status != B_OK)
      return status;
    if (answer == kPrimaryOwner || answer == kAlreadyOwner || answer == kInQueue) {
      std::lock_guard<std::mutex> guard(fLock);
      // Remembered so that ReleaseNames can give it back, whether we own it or are still in the
      // queue.
      fClaimed.push_back(name);
      return B_OK;
    }
    // A frozen owner must not freeze this start too.
    status = Activate(busName, argv, kHandOverTimeout);
    // The owner took our arguments. B_OK with handedOver set tells the caller that the name was
    // not claimed.
    if (status == B_OK) {
      *handedOver = true;
      return B_OK;
    }
    // B_BAD_PORT_ID means the owner vanished between the two calls, so the name is tried again, up
    // to five times in all. Other failures end the attempt, such as B_TIMED_OUT from a frozen
    // owner.
    if (status != B_BAD_PORT_ID)
      return status;
  }
  return B_BUSY;
}

status_t BusConnection::Start()
{
  // The new thread needs this lock for its first DrainJobs, so it cannot reach a hook before
  // fThreadId is stored. Run depends on that id to recognize the bus thread.
  std::lock_guard<std::mutex> guard(fLock);
  if (fBus == nullptr || fRunning)
    return B_NOT_ALLOWED;
  fRunning = true;
  fThread = std::thread([this] { Loop(); });
  fThreadId = fThread.get_id();
  return B_OK;
}

// Must not be called on the bus thread, which cannot join itself. Names are released first, while
// the connection and the thread still work. The destructor may follow an explicit Close, since
// everything released here is left null, empty or -1.
void BusConnection::Close()
{
  ReleaseNames();
  {
    std::lock_guard<std::mutex> guard(fLock);
    fStopping = true;
  }
  Wake();
  if (fThread.joinable())
    fThread.join();
  std::deque<std::shared_ptr<Job>> queued;
  {
    // Emptying the queue and clearing fConnected in one locked step leaves no gap: a job is either
    // in queued and finished below, or refused by Run.
    std::lock_guard<std::mutex> guard(fLock);
    queued.swap(fQueue);
    fConnected = false;
    fRunning = false;
  }
  for (auto& job : queued) {
    // The bus thread has ended: this thread is the only one left touching sd-bus.
    if (job->abandon)
      job->abandon();
    job->Finish(B_BAD_PORT_ID);
  }
  // These calls were sent but not answered. Their slots have to go before the bus does, and their
  // waiters must be woken.
  FailPending(B_BAD_PORT_ID);
  fMatchSlot = sd_bus_slot_unref(fMatchSlot);
  fObjectSlot = sd_bus_slot_unref(fObjectSlot);
  if (fBus != nullptr)
    fBus = sd_bus_flush_close_unref(fBus);
  if (fWakeFd >= 0) {
    close(fWakeFd);
    fWakeFd = -1;
  }
}

// The bus drops the names of a closed connection only once it notices the closed socket, some
// time after the process ended; a program that quit would look running a little longer, and a
// quick second start would try to hand over to it. Releasing them is answered once they are free.
void BusConnection::ReleaseNames()
{
  // Taken out under the lock and used after it, because Run locks fLock itself. A second Close
  // finds the list empty.
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> guard(fLock);
    names.swap(fClaimed);
  }
  for (const std::string& name : names) {
    auto job = std::make_shared<Job>();
    job->destination = kDBusName;
    job->path = kDBusPath;
    job->interface = kDBusInterface;
    job->member = "ReleaseName";
    job->append = [name](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); };
    Run(job);
  }
}

bool BusConnection::IsConnected() const
{
  std::lock_guard<std::mutex> guard(fLock);
  return fConnected;
}

std::string BusConnection::UniqueName() const
{
  std::lock_guard<std::mutex> guard(fLock);
  return fUniqueName;
}

// With a positive timeout the receiver's verdict comes back as the status. With zero or less no
// answer is asked for, so B_OK says no more than that the message was handed to sd-bus.
status_t BusConnection::Deliver(const BusAddress& target, const void* data, size_t size, bigtime_t timeout)
{
  if (target.name.empty() || (data == nullptr && size > 0))
    return B_BAD_VALUE;
  auto job = std::make_shared<Job>();
  job->destination = target.name;
  job->member = "Deliver";
  job->wantAnswer = timeout > 0;
  job->timeout = bus_timeout(timeout);
  // Capturing by reference works because Run returns only after the arguments were written or the
  // job was dropped.
  job->append = [&target, data, size](sd_bus_message* m) {
    int r = sd_bus_message_append_array(m, 'y', data, size);
    if (r >= 0)
      r = sd_bus_message_append(m, "ii", target.looper, target.handler);
    return r;
  };
  return Run(job);
}

// A signal has no destination and gets no answer, so nobody reports whether it was received.
// Receive skips the copy that comes back to the sender.
status_t BusConnection::Broadcast(const void* data, size_t size)
{
  if (data == nullptr && size > 0)
    return B_BAD_VALUE;
  auto job = std::make_shared<Job>();
  job->member = "Broadcast";
  job->signal = true;
  job->append = [data, size](sd_bus_message* m) { return sd_bus_message_append_array(m, 'y', data, size); };
  return Run(job);
}

namespace {

// The answer of a pending Request: the flattened reply, or the error for status.
status_t send_answer(sd_bus* bus, PendingAnswer& pending, status_t status, const std::string& reply)
{
  int r;
  if (status == B_OK) {
    // Starts as null so that the unref below also holds when no message could be made.
    sd_bus_message* answer = nullptr;
    r = sd_bus_message_new_method_return(pending.call, &answer);
    if (r >= 0)
      r = sd_bus_message_append_array(answer, 'y', reply.data(), reply.size());
    if (r >= 0)
      r = sd_bus_send(bus, answer, nullptr);
    sd_bus_message_unref(answer);
  } else {
    r = sd_bus_reply_method_errorf(pending.call, bus_error_for_status(status), "%s", status_string(status));
  }
  // Done on both paths and even when sending failed. The null it leaves tells Answer that the call
  // has been let go.
  pending.call = sd_bus_message_unref(pending.call);
  return r < 0 ? status_from_errno(-r) : B_OK;
}

}  // namespace

// Waits until the answer was handed to sd-bus, which is why reply can be captured by reference.
status_t BusConnection::Answer(const std::shared_ptr<PendingAnswer>& pending, status_t status,
                               const std::string& reply)
{
  if (pending == nullptr || pending->call == nullptr)
    return B_BAD_VALUE;
  auto job = std::make_shared<Job>();
  job->custom = [pending, status, &reply](sd_bus* bus) { return send_answer(bus, *pending, status, reply); };
  status_t result = Run(job);
  // send_answer clears the call whenever it runs, so a call that is still set means the job was
  // refused or dropped before it ran.
  if (result != B_OK && pending->call != nullptr) {
    // Not connected any more: nobody to answer, but the call must still be let go.
    std::lock_guard<std::mutex> sync(fSyncLock);
    pending->call = sd_bus_message_unref(pending->call);
  }
  return result;
}

// Returns without waiting. The answer function runs later on the bus thread, so what it captures
// must still be valid then, and it should not take long.
void BusConnection::AnswerLater(const std::shared_ptr<PendingAnswer>& pending,
                                std::function<status_t(std::string*)> answer)
{
  if (pending == nullptr || pending->call == nullptr)
    return;
  auto job = std::make_shared<Job>();
  job->owner = this;
  job->custom = [pending, answer = std::move(answer)](sd_bus* bus) {
    std::string reply;
    status_t status = answer(&reply);
    return send_answer(bus, *pending, status, reply);
  };
  // Takes the place of custom when the job is dropped from the queue; without it the reference to
  // the call would leak.
  job->abandon = [pending] { pending->call = sd_bus_message_unref(pending->call); };
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fConnected && fRunning) {
      fQueue.push_back(job);
      // Null marks that the queue has the job, so that Wake can be called after the lock is
      // released.
      job = nullptr;
    }
  }
  if (job == nullptr) {
    Wake();
    return;
  }
  // Not connected any more: nobody to answer, but the call must still be let go.
  std::lock_guard<std::mutex> sync(fSyncLock);
  job->abandon();
}

status_t BusConnection::Activate(const char* busName, const std::vector<std::string>& argv, bigtime_t timeout)
{
  auto job = std::make_shared<Job>();
  job->destination = busName;
  job->member = "Activate";
  job->timeout = bus_timeout(timeout);
  // r stays negative after a failure, so the remaining strings are skipped. An empty argv is sent
  // as an empty array.
  job->append = [&argv](sd_bus_message* m) {
    int r = sd_bus_message_open_container(m, 'a', "s");
    for (const std::string& arg : argv) {
      if (r >= 0)
        r = sd_bus_message_append_basic(m, 's', arg.c_str());
    }
    if (r >= 0)
      r = sd_bus_message_close_container(m);
    return r;
  };
  return Run(job);
}

status_t BusConnection::CheckTarget(const BusAddress& target)
{
  if (target.name.empty())
    return B_BAD_VALUE;
  auto job = std::make_shared<Job>();
  job->destination = target.name;
  job->member = "Check";
  job->append = [&target](sd_bus_message* m) {
    return sd_bus_message_append(m, "ii", target.looper, target.handler);
  };
  return Run(job);
}

// A failed question also counts as no owner, so false does not prove that the name is free.
bool BusConnection::HasOwner(const char* busName)
{
  // An int rather than a bool, because sd-bus stores a "b" value as an int.
  int has = 0;
  auto job = std::make_shared<Job>();
  job->destination = kDBusName;
  job->path = kDBusPath;
  job->interface = kDBusInterface;
  job->member = "NameHasOwner";
  job->append = [busName](sd_bus_message* m) { return sd_bus_message_append(m, "s", busName); };
  job->read = [&has](sd_bus_message* m) { return sd_bus_message_read(m, "b", &has) < 0 ? B_BAD_DATA : B_OK; };
  return Run(job) == B_OK && has != 0;
}

// Asks for all names on the bus, keeps those with our prefix, then asks for the owners of each,
// because instances waiting in a queue do not show up under the well-known name.
status_t BusConnection::ListPrograms(std::vector<std::string>* uniqueNames)
{
  std::vector<std::string> wellKnown;
  auto list = std::make_shared<Job>();
  list->destination = kDBusName;
  list->path = kDBusPath;
  list->interface = kDBusInterface;
  list->member = "ListNames";
  list->read = [&wellKnown](sd_bus_message* m) {
    char** names = nullptr;
    if (sd_bus_message_read_strv(m, &names) < 0)
      return B_BAD_DATA;
    for (char** p = names; p != nullptr && *p != nullptr; p++) {
      if (strncmp(*p, kBusNamePrefix, strlen(kBusNamePrefix)) == 0)
        wellKnown.emplace_back(*p);
      // Every string is ours to free, including those without the prefix.
      free(*p);
    }
    free(names);
    return B_OK;
  };
  status_t status = Run(list);
  // A failed listing leaves uniqueNames as the caller passed it.
  if (status != B_OK)
    return status;

  // A name has one owner and maybe a queue of further instances (multiple launch).
  uniqueNames->clear();
  for (const std::string& name : wellKnown) {
    auto owners = std::make_shared<Job>();
    owners->destination = kDBusName;
    owners->path = kDBusPath;
    owners->interface = kDBusInterface;
    owners->member = "ListQueuedOwners";
    owners->append = [&name](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); };
    owners->read = [uniqueNames](sd_bus_message* m) {
      char** names = nullptr;
      if (sd_bus_message_read_strv(m, &names) < 0)
        return B_BAD_DATA;
      for (char** p = names; p != nullptr && *p != nullptr; p++) {
        uniqueNames->emplace_back(*p);
        free(*p);
      }
      free(names);
      return B_OK;
    };
    Run(owners);  // a name gone meanwhile is simply left out
  }
  return B_OK;
}

status_t BusConnection::GetInfo(const char* busName, ProgramInfo* info)
{
  auto job = std::make_shared<Job>();
  job->destination = busName;
  job->member = "Info";
  job->read = [info](sd_bus_message* m) {
    const char* signature = nullptr;
    const char* executable = nullptr;
    uint32_t pid = 0;
    int32_t application = -1;
    uint32_t flags = 0;
    if (sd_bus_message_read(m, "ssuiu", &signature, &executable, &pid, &application, &flags) < 0)
      return B_BAD_DATA;
    info->flags = flags;
    // Both strings point into the message, which is released after this function, so they are
    // copied.
    info->signature = signature;
    info->executable = executable;
    info->team = static_cast<int32>(pid);
    info->application = application;
    // The sender is the connection that answered, so asking by well-known name also yields the
    // unique name behind it.
    const char* sender = sd_bus_message_get_sender(m);
    info->uniqueName = sender != nullptr ? sender : "";
    return B_OK;
  };
  return Run(job);
}

// The bus itself answers this, so it works for a program that is frozen or has not started its own
// loop.
status_t BusConnection::GetTeam(const char* busName, int32* team)
{
  auto job = std::make_shared<Job>();
  job->destination = kDBusName;
  job->path = kDBusPath;
  job->interface = kDBusInterface;
  job->member = "GetConnectionUnixProcessID";
  job->append = [busName](sd_bus_message* m) { return sd_bus_message_append(m, "s", busName); };
  job->read = [team](sd_bus_message* m) {
    uint32_t pid = 0;
    if (sd_bus_message_read(m, "u", &pid) < 0)
      return B_BAD_DATA;
    *team = static_cast<int32>(pid);
    return B_OK;
  };
  return Run(job);
}

// Does one job and returns its status, in one of three ways: refused with B_BAD_PORT_ID when not
// connected, queued for the bus thread, or carried out right here.
status_t BusConnection::Run(const std::shared_ptr<Job>& job)
{
  job->owner = this;
  {
    std::unique_lock<std::mutex> guard(fLock);
    if (!fConnected)
      return B_BAD_PORT_ID;
    // The bus thread must not queue and wait, as it would be waiting for itself.
    if (fRunning && std::this_thread::get_id() != fThreadId) {
      fQueue.push_back(job);
      // The bus thread needs fLock to take the job, so it has to be free before Wait.
      guard.unlock();
      Wake();
      return job->Wait();
    }
  }
  // Before the thread runs, or on the thread itself (a hook): call directly.
  std::lock_guard<std::mutex> sync(fSyncLock);
  return RunNow(*job);
}

// On failure the message may already exist half built, so callers unref it whatever the result.
int BusConnection::NewMessage(const Job& job, sd_bus_message** message)
{
  int r = job.signal
              ? sd_bus_message_new_signal(fBus, message, job.path.c_str(), job.interface.c_str(),
                                          job.member.c_str())
              : sd_bus_message_new_method_call(fBus, message, job.destination.c_str(), job.path.c_str(),
                                               job.interface.c_str(), job.member.c_str());
  // A program that quit must not be started again by the bus just because we wrote to it.
  if (r >= 0 && !job.signal)
    r = sd_bus_message_set_auto_start(*message, 0);
  // Without this flag the receiver would send a reply that nobody is waiting for.
  if (r >= 0 && !job.signal && !job.wantAnswer)
    r = sd_bus_message_set_expect_reply(*message, 0);
  if (r >= 0 && job.append)
    r = job.append(*message);
  return r;
}

// Blocks until the answer comes or the job's timeout passes, if an answer is wanted. job.read runs
// before the reply is released, as it may look at data inside it.
status_t BusConnection::RunNow(Job& job)
{
  if (job.custom) {
    status_t result = job.custom(fBus);
    job.Finish(result);
    return result;
  }
  sd_bus_message* message = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int r = NewMessage(job, &message);
  status_t status = B_OK;
  if (r >= 0 && (job.signal || !job.wantAnswer))
    r = sd_bus_send(fBus, message, nullptr);
  else if (r >= 0)
    r = sd_bus_call(fBus, message, job.timeout, &error, &reply);
  if (r < 0)
    status = status_for_failure(r, error);
  else if (reply != nullptr && job.read)
    status = job.read(reply);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(message);
  job.Finish(status);
  return status;
}

// The loop must not stop for one slow program, so calls that want an answer are sent
// asynchronously and finished by OnReply. Jobs without an answer, and custom ones, are done at
// once.
void BusConnection::RunOnBus(const std::shared_ptr<Job>& job)
{
  if (job->custom || job->signal || !job->wantAnswer) {
    RunNow(*job);
    return;
  }
  sd_bus_message* message = nullptr;
  int r = NewMessage(*job, &message);
  if (r >= 0)
    r = sd_bus_call_async(fBus, &job->slot, message, Glue::OnReply, job.get(), job->timeout);
  sd_bus_message_unref(message);
  if (r < 0) {
    sd_bus_error none = SD_BUS_ERROR_NULL;
    job->Finish(status_for_failure(r, none));
    return;
  }
  // sd-bus has just a bare pointer to the job, so this entry keeps it alive. OnReply cannot come
  // earlier, as it runs on this same thread from sd_bus_process.
  fPending[job.get()] = job;
}

// Swapping the queue out lets the jobs run without fLock, which a job may need itself. Jobs added
// meanwhile wait for the next round, which their Wake brings about.
void BusConnection::DrainJobs()
{
  std::deque<std::shared_ptr<Job>> jobs;
  bool connected;
  {
    std::lock_guard<std::mutex> guard(fLock);
    jobs.swap(fQueue);
    connected = fConnected;
  }
  for (auto& job : jobs) {
    if (connected) {
      RunOnBus(job);
      continue;
    }
    if (job->abandon)
      job->abandon();
    job->Finish(B_BAD_PORT_ID);
  }
}

// Each round takes queued jobs first, then bus traffic, then the stop flag, and sleeps last. A job
// queued after DrainJobs is not missed, because its Wake leaves the descriptor readable and poll
// returns at once.
void BusConnection::Loop()
{
  for (;;) {
    DrainJobs();
    bool connected = IsConnected();
    while (connected) {
      // A positive result means more may be waiting, so it is called again until it returns 0.
      // Sleeping earlier could leave messages that sd-bus has already read lying in its own
      // buffers.
      int r = sd_bus_process(fBus, nullptr);
      if (r < 0) {
        Disconnected(r);
        connected = false;
      }
      if (r <= 0)
        break;
    }
    {
      std::lock_guard<std::mutex> guard(fLock);
      if (fStopping)
        return;
    }
    // After a disconnection just the wake descriptor is watched. The thread stays to fail jobs
    // that were queued before and to notice Close.
    pollfd fds[2] = {{fWakeFd, POLLIN, 0}, {-1, 0, 0}};
    int timeout = -1;
    if (connected) {
      fds[1].fd = sd_bus_get_fd(fBus);
      fds[1].events = static_cast<short>(sd_bus_get_events(fBus));
      uint64_t until = 0;
      // The deadline is an absolute monotonic time in microseconds, while poll wants milliseconds
      // from now. Rounding up avoids waking too early and spinning: 1500 left gives (1500 + 999) /
      // 1000 = 2. Without a deadline the timeout stays -1 and poll waits for a descriptor.
      if (sd_bus_get_timeout(fBus, &until) >= 0 && until != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t nowUsec =
            static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
        timeout = until <= nowUsec
                      ? 0
                      : static_cast<int>(min_c<uint64_t>((until - nowUsec + 999) / 1000, INT32_MAX));
      }
    }
    if (poll(fds, connected ? 2 : 1, timeout) > 0 && (fds[0].revents & POLLIN) != 0) {
      uint64_t count;
      // One read resets the counter however many Wake calls added to it, and the next read fails
      // and ends the loop. The queue is drained after this, so a later job brings its own wake-up.
      while (read(fWakeFd, &count, sizeof count) > 0) {
      }
    }
  }
}

// Clearing fConnected first makes Run refuse new jobs before the waiting ones are failed. fBus is
// kept until Close, which releases it.
void BusConnection::Disconnected(int error)
{
  fprintf(stderr, "bus: the session bus went away (%s); this program goes on alone\n", strerror(-error));
  {
    std::lock_guard<std::mutex> guard(fLock);
    fConnected = false;
  }
  FailPending(B_BAD_PORT_ID);
}

// Runs on the bus thread, or in Close after that thread has ended, so fPending needs no lock.
// Dropping the slot cancels OnReply for a job that is finished here.
void BusConnection::FailPending(status_t status)
{
  std::map<Job*, std::shared_ptr<Job>> pending;
  pending.swap(fPending);
  for (auto& [raw, job] : pending) {
    job->slot = sd_bus_slot_unref(job->slot);
    job->Finish(status);
  }
}

void BusConnection::Wake()
{
  // Can be called from any thread. The counter adds up, so several calls before the next poll
  // cause one wake-up.
  if (fWakeFd >= 0) {
    uint64_t one = 1;
    ssize_t ignored = write(fWakeFd, &one, sizeof one);
    (void)ignored;
  }
}

// Shared by Deliver, Request and Broadcast. delivery.data points into the message, so a hook must
// copy what it wants to keep beyond the call.
int BusConnection::Receive(sd_bus_message* message, Kind kind)
{
  Delivery delivery;
  delivery.broadcast = kind == Kind::kBroadcast;
  int r = sd_bus_message_read_array(message, 'y', &delivery.data, &delivery.size);
  if (r >= 0 && kind != Kind::kBroadcast)
    r = sd_bus_message_read(message, "ii", &delivery.looper, &delivery.handler);
  // A negative result makes sd-bus answer a malformed call with an error. A broadcast has no
  // caller to tell, so a malformed one is dropped.
  if (r < 0)
    return kind == Kind::kBroadcast ? 0 : r;
  // Our own broadcast was delivered to us directly when it was sent.
  const char* sender = sd_bus_message_get_sender(message);
  delivery.sender = sender != nullptr ? sender : "";
  if (kind == Kind::kBroadcast) {
    if (fHooks.deliver && (sender == nullptr || fUniqueName != sender))
      fHooks.deliver(delivery);
    return 0;
  }
  // Stays like this when no hook is set for the kind, so the caller hears B_NO_INIT as an error.
  status_t status = B_NO_INIT;
  if (kind == Kind::kRequest && fHooks.request) {
    auto pending = std::make_shared<PendingAnswer>();
    // The extra reference keeps the call usable after this callback returns. If the hook refuses
    // the request, it is given back below and the error is sent at once.
    pending->call = sd_bus_message_ref(message);
    status = fHooks.request(delivery, pending);
    if (status == B_OK)
      return 1;  // answered later
    pending->call = sd_bus_message_unref(pending->call);
  } else if (kind == Kind::kDeliver && fHooks.deliver) {
    status = fHooks.deliver(delivery);
  }
  if (status != B_OK)
    return sd_bus_reply_method_errorf(message, bus_error_for_status(status), "%s", status_string(status));
  return sd_bus_reply_method_return(message, "");
}

}  // namespace bus
