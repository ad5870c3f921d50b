/*
 * Runs a D-Bus service on a thread of its own, which polls the connection, an eventfd and the
 * nearest timer. Incoming calls go through Dispatch to a registered handler, which may answer at
 * once or later from another thread; answers and signals travel back as jobs through Post, so the
 * connection is used by one thread while the service runs. Methods and the peer hook are to be set
 * before Start, because the bus thread reads them without the lock. Stop fails the open calls,
 * joins the thread and only then releases the connection.
 */
#include <BusService.h>
#include <Errors.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace bus {

namespace {

const char* kIntrospectable = "org.freedesktop.DBus.Introspectable";

// strchr also finds the terminating zero, hence the separate test for type 0. File descriptors
// ('h') are not among the accepted types.
bool is_basic(char type)
{
  return type != 0 && strchr("bynqiuxtdsog", type) != nullptr;
}

// Microseconds on the monotonic clock, the same scale sd_bus_get_timeout uses, so PollTimeout can
// compare the two directly. 2 s and 500000 ns give 2000500.
uint64_t monotonic_now()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// Returns 1 on success and a negative errno otherwise. Callers expect a value to be there, so the
// library's 0 for "nothing left" becomes -EBADMSG.
int read_basic(sd_bus_message* m, char type, BusValue* value)
{
  value->type = type;
  // sd-bus writes through a pointer to the C type that belongs to the type code. A boolean arrives
  // as an int, and strings, object paths and signatures as a pointer into the message, which is
  // why the text is copied below.
  union {
    int b;
    uint8_t y;
    int16_t n;
    uint16_t q;
    int32_t i;
    uint32_t u;
    int64_t x;
    uint64_t t;
    double d;
    const char* s;
  } raw{};
  int r = sd_bus_message_read_basic(m, type, &raw);
  if (r <= 0)
    return r < 0 ? r : -EBADMSG;
  switch (type) {
    case 'b':
      value->integer = raw.b != 0;
      break;
    case 'y':
      value->integer = raw.y;
      break;
    case 'n':
      value->integer = raw.n;
      break;
    case 'q':
      value->integer = raw.q;
      break;
    case 'i':
      value->integer = raw.i;
      break;
    case 'u':
      value->integer = raw.u;
      break;
    case 'x':
      value->integer = raw.x;
      break;
    case 't':
      // Values above the int64 range survive only here; in integer, 2^64 - 1 shows up as -1.
      value->unsignedValue = raw.t;
      value->integer = static_cast<int64>(raw.t);
      break;
    case 'd':
      value->real = raw.d;
      break;
    default:
      value->text = raw.s != nullptr ? raw.s : "";
      break;
  }
  return 1;
}

// One a{sv}: every value of a basic type is read, any other is skipped with its signature kept.
int read_dictionary(sd_bus_message* m, BusValue* value)
{
  value->type = 'e';
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  // Entering gives 1 for another entry, 0 at the end of the array and a negative errno on failure.
  // A failed step inside the body skips the later ones and ends the loop here with r still
  // negative.
  while (r >= 0 && (r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    const char* contents = nullptr;
    BusValue entry;
    r = sd_bus_message_read_basic(m, 's', &key);
    // The signature of the variant has to be known before it can be entered, so it is peeked
    // first.
    if (r >= 0)
      r = sd_bus_message_peek_type(m, nullptr, &contents);
    if (r >= 0)
      r = sd_bus_message_enter_container(m, 'v', contents);
    if (r >= 0) {
      entry.signature = contents != nullptr ? contents : "";
      if (entry.signature.size() == 1 && is_basic(entry.signature[0]))
        r = read_basic(m, entry.signature[0], &entry);
      else
        r = sd_bus_message_skip(m, contents);
    }
    // Two exits per entry: the variant first, then the key and value pair around it.
    if (r >= 0)
      r = sd_bus_message_exit_container(m);
    if (r >= 0)
      r = sd_bus_message_exit_container(m);
    if (r >= 0)
      value->entries.emplace(key, entry);  // the first of two equal keys counts
  }
  if (r >= 0)
    r = sd_bus_message_exit_container(m);
  return r;
}

// Reads until the message has no more arguments and then returns 0. On failure the values read so
// far stay in the vector.
int read_arguments(sd_bus_message* m, std::vector<BusValue>* values)
{
  for (;;) {
    char type = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(m, &type, &contents);
    if (r <= 0)
      return r;
    BusValue value;
    if (is_basic(type))
      r = read_basic(m, type, &value);
    else if (type == 'a' && contents != nullptr && strcmp(contents, "{sv}") == 0)
      r = read_dictionary(m, &value);
    else
      return -EINVAL;  // no method of ours takes it; the signature check keeps it out
    if (r < 0)
      return r;
    values->push_back(std::move(value));
  }
}

// Takes just the types that BusValue::Int64 and BusValue::String build; any other gives -EINVAL.
// An empty list appends nothing and succeeds, which makes an empty reply.
int append_values(sd_bus_message* m, const std::vector<BusValue>& values)
{
  int r = 0;
  for (const BusValue& value : values) {
    switch (value.type) {
      case 'x': {
        int64_t x = value.integer;
        r = sd_bus_message_append_basic(m, 'x', &x);
        break;
      }
      case 's':
        r = sd_bus_message_append_basic(m, 's', value.text.c_str());
        break;
      default:
        r = -EINVAL;
        break;
    }
    if (r < 0)
      return r;
  }
  return r;
}

// The interface element of an introspection document, as written there.
std::string interface_element(const std::string& document)
{
  // Spans from the first opening tag to the last closing one, so several interfaces in a document
  // are taken together with whatever stands between them.
  size_t begin = document.find("<interface");
  size_t end = document.rfind("</interface>");
  if (begin == std::string::npos || end == std::string::npos || end < begin)
    return "";
  return document.substr(begin, end + strlen("</interface>") - begin);
}

}  // namespace

BusValue BusValue::Int64(int64 value)
{
  BusValue result;
  result.type = 'x';
  result.signature = "x";
  result.integer = value;
  return result;
}

BusValue BusValue::String(const std::string& value)
{
  BusValue result;
  result.type = 's';
  result.signature = "s";
  result.text = value;
  return result;
}

// 'e' is this code's own mark for a dictionary, not the type string a caller would know. Type 0 is
// a value that was not decoded, for which the kept signature is given.
std::string BusValue::TypeName() const
{
  if (type == 'e')
    return "a{sv}";
  if (type == 0)
    return signature;
  return std::string(1, type);
}

// The state of the service shared by its thread and the calls that are still out.
struct BusService::Private : std::enable_shared_from_this<BusService::Private> {
  std::string busName, path, interface, interfaceXml;
  // Member name to the expected argument signature and the handler.
  std::map<std::string, std::pair<std::string, Handler>> methods;
  std::function<void(const std::string&)> peerGone;

  sd_bus* bus = nullptr;
  sd_bus_slot* objectSlot = nullptr;
  sd_bus_slot* matchSlot = nullptr;
  // An eventfd; a write to it ends the poll in Loop so that new jobs and timers are noticed.
  int wakeFd = -1;
  std::thread thread;
  // Lets Post tell whether it is already on the bus thread.
  std::thread::id threadId;

  std::mutex lock;  // guards the fields below
  std::deque<std::function<void()>> jobs;
  struct Timer {
    uint64_t due;
    std::function<void()> hook;
  };
  std::map<int64, Timer> timers;
  int64 nextTimer = 1;
  // While this is false Post refuses jobs.
  bool running = false;
  bool stopping = false;

  // Calls not answered yet; only the bus thread touches it.
  std::vector<std::shared_ptr<BusCall::Private>> open;

  bool Post(std::function<void()> job);
  void Loop();
  void RunJobs();
  void RunDueTimers();
  int PollTimeout();
  void Forget(const BusCall::Private* call);
  int Introspect(sd_bus_message* m);
  int Dispatch(sd_bus_message* m);
  void PeerLeft(const char* name);
  static int OnMessage(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* error);
};

struct BusCall::Private {
  sd_bus_message* message = nullptr;  // referenced until answered; touched on the bus thread
  std::string sender;
  std::atomic<bool> answered{false};
  std::weak_ptr<BusService::Private> service;
};

namespace {

// Sends an answer to a call on the bus thread, once; a call whose service stopped is let go.
void answer_call(const std::shared_ptr<BusCall::Private>& call, std::function<int(sd_bus_message*)> answer)
{
  // The exchange lets exactly one answer through, even if two threads call Return and Fail at the
  // same time.
  if (call->answered.exchange(true))
    return;
  std::shared_ptr<BusService::Private> service = call->service.lock();
  if (service == nullptr)
    return;
  // The job holds a strong reference to the call, so the caller may drop its BusCall before the
  // answer is sent. The service is held weakly, so a queued job does not keep its own queue alive.
  service->Post([call, answer, weak = call->service]() {
    // PeerLeft may have dropped the message between the queuing of this job and its run.
    if (call->message == nullptr)
      return;
    int r = answer(call->message);
    if (r < 0)
      fprintf(stderr, "bus service: cannot answer %s (%s)\n", call->sender.c_str(), strerror(-r));
    // The unref returns null, which marks the call as finished.
    call->message = sd_bus_message_unref(call->message);
    if (auto owner = weak.lock())
      owner->Forget(call.get());
  });
}

}  // namespace

BusCall::BusCall(std::shared_ptr<Private> call) : fCall(std::move(call)) {}

BusCall::~BusCall() = default;

void BusCall::Return(const std::vector<BusValue>& values)
{
  answer_call(fCall, [values](sd_bus_message* call) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0)
      r = append_values(reply, values);
    // With a null bus, sd-bus sends on the connection the reply was created for.
    if (r >= 0)
      r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
  });
}

void BusCall::Fail(const std::string& errorName, const std::string& message)
{
  answer_call(fCall, [errorName, message](sd_bus_message* call) {
    return sd_bus_reply_method_errorf(call, errorName.c_str(), "%s", message.c_str());
  });
}

// True as soon as an answer is claimed, which can be before the bus thread has sent it.
bool BusCall::IsAnswered() const
{
  return fCall->answered;
}

// Runs a job on the bus thread: queued when called from elsewhere, at once when already there.
// Returns false, without running the job, if the service is not running.
bool BusService::Private::Post(std::function<void()> job)
{
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!running)
      return false;
    // The write happens under the lock because Stop clears running under the same lock before it
    // closes wakeFd.
    if (std::this_thread::get_id() != threadId) {
      jobs.push_back(std::move(job));
      uint64_t one = 1;
      ssize_t ignored = write(wakeFd, &one, sizeof one);
      (void)ignored;
      return true;
    }
  }
  // Runs with the lock released, since jobs may take it themselves, as the one in Stop does.
  job();
  return true;
}

void BusService::Private::Forget(const BusCall::Private* call)
{
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->get() == call) {
      open.erase(it);
      return;
    }
  }
}

// Wraps the stored interface in a full document. Peer is listed although Dispatch has no code for
// it, because sd-bus answers that interface itself.
int BusService::Private::Introspect(sd_bus_message* m)
{
  std::string xml =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
      "<node>\n"
      " <interface name=\"org.freedesktop.DBus.Peer\">\n"
      "  <method name=\"Ping\"/>\n"
      "  <method name=\"GetMachineId\">\n"
      "   <arg type=\"s\" name=\"machine_uuid\" direction=\"out\"/>\n"
      "  </method>\n"
      " </interface>\n"
      " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
      "  <method name=\"Introspect\">\n"
      "   <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
      "  </method>\n"
      " </interface>\n"
      " " +
      interfaceXml + "\n</node>\n";
  return sd_bus_reply_method_return(m, "s", xml.c_str());
}

int BusService::Private::Dispatch(sd_bus_message* m)
{
  if (sd_bus_message_is_method_call(m, kIntrospectable, "Introspect") > 0)
    return Introspect(m);
  const char* iface = sd_bus_message_get_interface(m);
  const char* member = sd_bus_message_get_member(m);
  // Returning 0 tells sd-bus that the message was not handled here. A call may leave out its
  // interface, so a null one is accepted and the member alone decides.
  if (sd_bus_message_is_method_call(m, nullptr, nullptr) <= 0 || member == nullptr ||
      (iface != nullptr && interface != iface))
    return 0;
  auto found = methods.find(member);
  if (found == methods.end())
    return 0;
  const std::string& signature = found->second.first;
  // A method registered with "s" and called with an int32 is refused with "takes (s), not (i)",
  // and its handler is not run.
  if (sd_bus_message_has_signature(m, signature.c_str()) <= 0)
    return sd_bus_reply_method_errorf(m, SD_BUS_ERROR_INVALID_ARGS, "%s takes (%s), not (%s)", member,
                                      signature.c_str(), sd_bus_message_get_signature(m, true));
  auto inner = std::make_shared<BusCall::Private>();
  auto call = std::make_shared<BusCall>(inner);
  int r = read_arguments(m, &call->fArguments);
  if (r < 0)
    return sd_bus_reply_method_errorf(m, SD_BUS_ERROR_INVALID_ARGS, "%s: unreadable arguments (%s)", member,
                                      strerror(-r));
  // Keeps the message beyond this callback, so the handler can answer later.
  inner->message = sd_bus_message_ref(m);
  const char* sender = sd_bus_message_get_sender(m);
  inner->sender = sender != nullptr ? sender : "";
  inner->service = weak_from_this();
  call->fMember = member;
  call->fSender = inner->sender;
  // Has to come before the handler runs: an answer given inside it is sent at once, and Forget
  // must then find the entry to remove.
  open.push_back(inner);
  found->second.second(call);
  // A positive result marks the message as handled, even though the answer may still be to come.
  return 1;
}

int BusService::Private::OnMessage(sd_bus_message* m, void* self, sd_bus_error*)
{
  return static_cast<Private*>(self)->Dispatch(m);
}

void BusService::Private::PeerLeft(const char* name)
{
  bool had = false;
  for (auto it = open.begin(); it != open.end();) {
    if ((*it)->sender == name) {
      // Nobody to answer: the call is let go unanswered.
      (*it)->answered = true;
      (*it)->message = sd_bus_message_unref((*it)->message);
      it = open.erase(it);
      had = true;
    } else {
      ++it;
    }
  }
  // The hook runs once per departed peer, however many calls it had open, and not at all for a
  // peer without any. It comes after the loop, so the list is no longer being walked.
  if (had && peerGone)
    peerGone(name);
}

int BusService::Private::OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*)
{
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0)
    return 0;
  // A connection leaving the bus loses its unique name.
  if (name != nullptr && name[0] == ':' && newOwner != nullptr && newOwner[0] == '\0')
    static_cast<Private*>(self)->PeerLeft(name);
  return 0;
}

// Takes the whole queue in one swap and runs it unlocked, so jobs can post and set timers. Jobs
// queued meanwhile wait for the next round.
void BusService::Private::RunJobs()
{
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(lock);
    batch.swap(jobs);
  }
  for (auto& job : batch) job();
}

// Runs due timers one at a time, earliest first, and searches anew after each, because a hook may
// add or cancel others.
void BusService::Private::RunDueTimers()
{
  for (;;) {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> guard(lock);
      uint64_t now = monotonic_now();
      auto due = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it) {
        // The strict comparison leaves equal times in order of id, so the timer set first runs
        // first.
        if (it->second.due <= now && (due == timers.end() || it->second.due < due->second.due))
          due = it;
      }
      if (due == timers.end())
        return;
      // The timer leaves the map before its hook runs, so it fires once.
      hook = std::move(due->second.hook);
      timers.erase(due);
    }
    hook();
  }
}

// Milliseconds until the nearest deadline of sd-bus or of a timer; -1 waits without limit and 0
// does not wait.
int BusService::Private::PollTimeout()
{
  uint64_t until = UINT64_MAX;
  if (sd_bus_get_timeout(bus, &until) < 0)
    until = UINT64_MAX;
  {
    std::lock_guard<std::mutex> guard(lock);
    for (auto& [id, timer] : timers) until = std::min<uint64_t>(until, timer.due);
  }
  if (until == UINT64_MAX)
    return -1;
  uint64_t now = monotonic_now();
  if (until <= now)
    return 0;
  // Rounds up, so 1500 microseconds become 2 ms. Rounding down would wake the thread early and
  // make it spin through the last fraction with a timeout of 0.
  return static_cast<int>(std::min<uint64_t>((until - now + 999) / 1000, INT32_MAX));
}

// Each round runs jobs, timers and bus traffic before it sleeps. If the connection is lost, the
// thread goes on serving jobs and timers until Stop.
void BusService::Private::Loop()
{
  bool connected = true;
  for (;;) {
    RunJobs();
    RunDueTimers();
    // Messages sd-bus has already read into its buffers do not make the descriptor readable again,
    // so they are worked off before the poll.
    while (connected) {
      int r = sd_bus_process(bus, nullptr);
      if (r < 0) {
        fprintf(stderr, "bus service %s: the session bus went away (%s)\n", busName.c_str(), strerror(-r));
        connected = false;
      }
      if (r <= 0)
        break;
    }
    {
      // Checked after the jobs and before the poll, so the round in which stopping is set does not
      // go to sleep.
      std::lock_guard<std::mutex> guard(lock);
      if (stopping)
        return;
    }
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {-1, 0, 0}};
    if (connected) {
      fds[1].fd = sd_bus_get_fd(bus);
      fds[1].events = static_cast<short>(sd_bus_get_events(bus));
    }
    // A job posted since RunJobs has left the eventfd readable, so the poll returns at once and no
    // wakeup is lost. The descriptor does not block, so the read loop ends once the counter is
    // empty.
    if (poll(fds, connected ? 2 : 1, PollTimeout()) > 0 && (fds[0].revents & POLLIN) != 0) {
      uint64_t count;
      while (read(wakeFd, &count, sizeof count) > 0) {
      }
    }
  }
}

BusService::BusService(const std::string& busName, const std::string& path, const std::string& interface,
                       const std::string& introspection)
    : fPrivate(std::make_shared<Private>())
{
  fPrivate->busName = busName;
  fPrivate->path = path;
  fPrivate->interface = interface;
  fPrivate->interfaceXml = interface_element(introspection);
}

BusService::~BusService()
{
  Stop(SD_BUS_ERROR_FAILED, "the service ended");
}

void BusService::AddMethod(const std::string& member, const std::string& signature, Handler handler)
{
  fPrivate->methods[member] = {signature, std::move(handler)};
}

void BusService::OnPeerGone(std::function<void(const std::string& uniqueName)> hook)
{
  fPrivate->peerGone = std::move(hook);
}

// Returns B_NOT_ALLOWED if already started. On failure everything opened so far is released and
// why, if given, gets a readable reason.
status_t BusService::Start(std::string* why)
{
  Private& p = *fPrivate;
  if (p.bus != nullptr)
    return B_NOT_ALLOWED;
  int r = sd_bus_open_user(&p.bus);
  if (r >= 0)
    r = sd_bus_add_object(p.bus, &p.objectSlot, p.path.c_str(), Private::OnMessage, &p);
  if (r >= 0)
    r = sd_bus_match_signal(p.bus, &p.matchSlot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", Private::OnNameOwnerChanged, &p);
  // The name is requested last, so that the object and the match are in place when callers can
  // find the service. With flags 0 sd-bus does not queue for a taken name but fails with -EEXIST.
  if (r >= 0)
    r = sd_bus_request_name(p.bus, p.busName.c_str(), 0);
  if (r >= 0) {
    p.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (p.wakeFd < 0)
      r = -errno;
  }
  if (r < 0) {
    if (why != nullptr)
      *why = r == -EEXIST ? "another program owns " + p.busName : strerror(-r);
    p.matchSlot = sd_bus_slot_unref(p.matchSlot);
    p.objectSlot = sd_bus_slot_unref(p.objectSlot);
    p.bus = sd_bus_flush_close_unref(p.bus);
    return r == -EEXIST ? B_NAME_IN_USE : status_from_errno(-r);
  }
  // The new thread takes this lock first thing in RunJobs, so it cannot run a job or handler
  // before threadId is set.
  std::lock_guard<std::mutex> guard(p.lock);
  p.running = true;
  p.thread = std::thread([&p] { p.Loop(); });
  p.threadId = p.thread.get_id();
  return B_OK;
}

void BusService::Stop(const std::string& errorName, const std::string& message)
{
  Private& p = *fPrivate;
  // Covers a service that was never started, one whose Start failed and a second Stop, such as the
  // one from the destructor.
  if (p.bus == nullptr)
    return;
  p.Post([&p, errorName, message] {
    // A copy, because Fail runs at once on this thread and Forget then erases the call from
    // p.open.
    auto open = p.open;
    for (auto& call : open) {
      BusCall wrapper(call);
      wrapper.Fail(errorName, message);
    }
    sd_bus_release_name(p.bus, p.busName.c_str());
    // Taken only after the calls have failed: Fail goes through Post, which locks the same mutex,
    // and that mutex is not recursive.
    std::lock_guard<std::mutex> guard(p.lock);
    p.stopping = true;
  });
  if (p.thread.joinable())
    p.thread.join();
  {
    std::lock_guard<std::mutex> guard(p.lock);
    p.running = false;
    p.jobs.clear();
    p.timers.clear();
  }
  // The thread has been joined, so the list and its messages can be touched from here.
  for (auto& call : p.open) call->message = sd_bus_message_unref(call->message);
  p.open.clear();
  p.matchSlot = sd_bus_slot_unref(p.matchSlot);
  p.objectSlot = sd_bus_slot_unref(p.objectSlot);
  // Flushes before closing, so that the failures just queued still reach their callers.
  p.bus = sd_bus_flush_close_unref(p.bus);
  if (p.wakeFd >= 0) {
    close(p.wakeFd);
    p.wakeFd = -1;
  }
}

// B_OK says that the signal was handed to the bus thread, not that it was sent. The member and
// values are copied into the job.
status_t BusService::EmitSignal(const std::string& member, const std::vector<BusValue>& values)
{
  Private& p = *fPrivate;
  bool posted = p.Post([&p, member, values] {
    sd_bus_message* signal = nullptr;
    int r = sd_bus_message_new_signal(p.bus, &signal, p.path.c_str(), p.interface.c_str(), member.c_str());
    if (r >= 0)
      r = append_values(signal, values);
    if (r >= 0)
      r = sd_bus_send(p.bus, signal, nullptr);
    sd_bus_message_unref(signal);
  });
  return posted ? B_OK : B_NO_INIT;
}

// The delay is in microseconds and a negative one counts as 0. A timer set before Start stays in
// the map until the loop first looks at it.
int64 BusService::After(bigtime_t delay, std::function<void()> hook)
{
  Private& p = *fPrivate;
  std::lock_guard<std::mutex> guard(p.lock);
  int64 id = p.nextTimer++;
  p.timers[id] = {monotonic_now() + static_cast<uint64_t>(std::max<bigtime_t>(delay, 0)), std::move(hook)};
  // The thread may be asleep with a timeout worked out before this timer existed, so it is woken
  // to compute a new one.
  if (p.running) {
    uint64_t one = 1;
    ssize_t ignored = write(p.wakeFd, &one, sizeof one);
    (void)ignored;
  }
  return id;
}

// An unknown or already fired id is ignored. A hook that has been taken out of the map to run is
// not held back.
void BusService::CancelTimer(int64 id)
{
  std::lock_guard<std::mutex> guard(fPrivate->lock);
  fPrivate->timers.erase(id);
}

}  // namespace bus
