#pragma once

#include <AppDefs.h>
#include <String.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
// What a messenger is made of: the target's process (team), its looper and handler tokens and,
// for a target in another process, that process's bus address. Layer internals (flattening,
// the bus transport) build and read messengers through it.
struct messenger_address {
  team_id team = -1;
  int32 looper = B_NULL_TOKEN;
  int32 handler = B_NULL_TOKEN;  // B_PREFERRED_TOKEN: the looper's preferred handler
  BString bus;                   // empty for a target in this process
};
}  // namespace BPrivate

// Addresses a handler by token, in this process or another one. Never holds a pointer: a target
// that has been deleted makes the messenger invalid and its sends fail at once.
class BMessenger {
 public:
  BMessenger() = default;
  // A handler (with its looper, or the looper's preferred handler when handler is null).
  BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);
  // The application of a running program with this signature (this program when it is ours).
  BMessenger(const char* signature, team_id team = -1, status_t* result = nullptr);
  explicit BMessenger(const BPrivate::messenger_address& address);
  BMessenger(const BMessenger&) = default;
  BMessenger& operator=(const BMessenger&) = default;
  ~BMessenger() = default;

  bool IsValid() const;
  bool IsTargetLocal() const;
  team_id Team() const { return fAddress.team; }
  // The local target (null when remote or gone); looper receives its looper.
  BHandler* Target(BLooper** looper) const;
  bool LockTarget() const;
  status_t LockTargetWithTimeout(bigtime_t timeout) const;

  // Asynchronous sends: replies go to replyTo, or to be_app when none is given.
  status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
  status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr,
                       bigtime_t timeout = B_INFINITE_TIMEOUT) const;
  status_t SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT) const;
  // Synchronous sends: wait for the reply (B_NO_REPLY when the target dropped the message).
  // Fails with B_WOULD_BLOCK when the target is the calling thread's own looper.
  status_t SendMessage(uint32 command, BMessage* reply) const;
  status_t SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
                       bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

  bool operator==(const BMessenger& other) const;
  bool operator!=(const BMessenger& other) const { return !(*this == other); }
  bool operator<(const BMessenger& other) const;

  const BPrivate::messenger_address& Address() const { return fAddress; }

 private:
  status_t Deliver(BMessage* message, const BMessenger& replyTo, bigtime_t timeout, bool sourceWaiting) const;

  BPrivate::messenger_address fAddress;
};
