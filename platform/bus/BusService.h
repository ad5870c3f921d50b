#pragma once

// A service of this program on the session bus with a well-known name of its own: one object
// with one interface, whose methods may answer later (the caller just waits), and its signals.
// It keeps a connection and a thread of its own, so a method that waits for the user never
// holds up the layer's own traffic. No sd-bus type shows here.

#include <SupportDefs.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bus {

// One value of a message: a basic type, or a dictionary of variants (a{sv}) whose values are
// basic types. A variant holding anything else is read as type 0 with its signature kept.
struct BusValue {
  char type = 0;             // the D-Bus type code: b y n q i u x t d s o g, 'e' for a{sv}, 0 unreadable
  int64 integer = 0;         // b y n q i u x (t when it fits)
  uint64 unsignedValue = 0;  // t
  double real = 0;
  std::string text;                         // s o g
  std::string signature;                    // what a variant holds
  std::map<std::string, BusValue> entries;  // a{sv}

  static BusValue Int64(int64 value);
  static BusValue String(const std::string& value);
  // The D-Bus name of a value's type ("x", "s", "a{sv}" ...).
  std::string TypeName() const;
};

class BusService;

// A method call that waits for its answer. Answered once, from any thread; a later answer and
// an answer to a caller that left the bus are dropped.
class BusCall {
 public:
  const std::string& Member() const { return fMember; }
  const std::string& Sender() const { return fSender; }
  const std::vector<BusValue>& Arguments() const { return fArguments; }

  void Return(const std::vector<BusValue>& values);
  void Fail(const std::string& errorName, const std::string& message);
  bool IsAnswered() const;

  struct Private;
  explicit BusCall(std::shared_ptr<Private> call);
  ~BusCall();

 private:
  friend class BusService;
  std::shared_ptr<Private> fCall;
  std::string fMember;
  std::string fSender;
  std::vector<BusValue> fArguments;
};

class BusService {
 public:
  using Handler = std::function<void(const std::shared_ptr<BusCall>& call)>;

  // introspection is the interface's XML document (<node> with its <interface>); the object
  // answers Introspect with its interface element as written there.
  BusService(const std::string& busName, const std::string& path, const std::string& interface,
             const std::string& introspection);
  ~BusService();

  // Before Start: a method and the signature its arguments must have ("a{sv}"). Handlers run on
  // the service's thread and must not wait for it.
  void AddMethod(const std::string& member, const std::string& signature, Handler handler);
  // Runs on the service's thread when a connection that called a method leaves the bus.
  void OnPeerGone(std::function<void(const std::string& uniqueName)> hook);

  // Connects, exports the object and takes the name (B_NAME_IN_USE when another process has it).
  status_t Start(std::string* why);
  // Fails what still waits with errorName, lets the name go and ends the thread.
  void Stop(const std::string& errorName, const std::string& message);

  status_t EmitSignal(const std::string& member, const std::vector<BusValue>& values);
  // Runs hook on the service's thread after delay microseconds, unless cancelled. Returns its id.
  int64 After(bigtime_t delay, std::function<void()> hook);
  void CancelTimer(int64 id);

  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  struct Private;

 private:
  std::shared_ptr<Private> fPrivate;
};

}  // namespace bus
