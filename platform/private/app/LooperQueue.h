#pragma once

// Internal: a looper's message queue (FIFO), safe to fill from any thread.

#include <SupportDefs.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class BMessage;

namespace BPrivate {

class LooperQueue {
 public:
  LooperQueue() = default;
  ~LooperQueue();

  // Queues the message (taking it); false, leaving it to the caller, once the queue is closed.
  bool Push(BMessage* message);
  // Waits for messages (or Wake) and moves all of them into batch; false once woken for good.
  bool TakeAll(std::deque<BMessage*>* batch);
  // Makes TakeAll return false and Push refuse from now on.
  void Close();
  // Deletes what is still queued (each message answers a waiting sender B_NO_REPLY).
  void Drain();
  bool IsEmpty() const;
  // The loop starts dispatching one of the messages it took.
  void Started();
  // Messages still to be dispatched: queued, or taken and not yet started.
  bool HasWork() const;

  LooperQueue(const LooperQueue&) = delete;
  LooperQueue& operator=(const LooperQueue&) = delete;

 private:
  mutable std::mutex fMutex;
  std::condition_variable fArrived;
  std::deque<BMessage*> fMessages;
  bool fClosed = false;
  size_t fTaken = 0;
};

// Where a synchronous send waits for its one answer.
class ReplyPort {
 public:
  ReplyPort();
  ~ReplyPort();

  int32 Token() const { return fToken; }
  // Called once, in the answering thread, when the first answer is kept (at once, in the calling
  // thread, when it is already there): the token space is locked then, so the hook may only
  // hand the news on (queue work), never wait or delete the port.
  void SetArrivedHook(std::function<void()> hook);
  // Keeps the first answer; returns a later one for the caller to delete (outside its locks).
  BMessage* Push(BMessage* message);
  // The answer (owned by the caller), or null when none came in time.
  BMessage* Wait(bigtime_t timeout);

  ReplyPort(const ReplyPort&) = delete;
  ReplyPort& operator=(const ReplyPort&) = delete;

 private:
  std::mutex fMutex;
  std::condition_variable fArrived;
  BMessage* fReply = nullptr;
  std::function<void()> fArrivedHook;
  int32 fToken;
};

}  // namespace BPrivate
