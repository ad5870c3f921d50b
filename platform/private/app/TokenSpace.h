#pragma once

// Internal: the process-wide table of handler tokens. Messengers and queued messages name their
// targets by token; every lookup happens under the table's lock, so a deleted handler, looper or
// reply port is simply not found.

#include <Locker.h>
#include <SupportDefs.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

class LooperQueue;
class ReplyPort;

class TokenSpace {
 public:
  static TokenSpace& Default();

  int32 AddHandler(BHandler* handler);
  int32 AddPort(ReplyPort* port);
  void Remove(int32 token);

  // A looper's token also takes messages: its queue and lock are kept here.
  void SetLooper(int32 token, BLooper* looper, std::shared_ptr<BLocker> lock,
                 std::shared_ptr<LooperQueue> queue);
  void ClearLooper(int32 token);
  void SetWindow(int32 token, bool isWindow);
  void SetLooperThread(int32 token, thread_id thread);
  void SetHandlerLooper(int32 handlerToken, int32 looperToken);

  // Queues message for the handler (or the preferred handler) of the looper, or hands it to the
  // reply port with that token. Takes ownership of message in every case. B_BAD_PORT_ID also
  // for a looper whose loop has quit (its object may still be there).
  status_t Post(int32 looperToken, int32 handlerToken, BMessage* message);
  status_t Check(int32 looperToken, int32 handlerToken) const;
  // The handler a queued message goes to (null for the preferred one, or when it is gone).
  BHandler* HandlerFor(int32 looperToken, int32 handlerToken, bool* gone) const;
  BLooper* LooperFor(int32 looperToken) const;  // only to be used while holding its lock
  std::shared_ptr<BLocker> LockOf(int32 looperToken) const;
  thread_id ThreadOf(int32 looperToken) const;
  BLooper* LooperOfThread(thread_id thread) const;  // the looper whose loop runs on it, or null
  std::vector<int32> WindowTokens() const;          // in creation order

 private:
  struct Entry {
    BHandler* handler = nullptr;
    BLooper* looper = nullptr;
    ReplyPort* port = nullptr;
    int32 looperToken = -1;  // of a handler: the looper it was added to
    bool isWindow = false;
    thread_id thread = -1;
    std::shared_ptr<BLocker> lock;
    std::shared_ptr<LooperQueue> queue;
  };
  status_t CheckLocked(int32 looperToken, int32 handlerToken) const;

  mutable std::mutex fMutex;
  std::map<int32, Entry> fEntries;
  int32 fNext = 1;
};

}  // namespace BPrivate
