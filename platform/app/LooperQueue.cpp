/*
 * Two mutex-guarded hand-offs between threads: a message queue that a consumer empties in whole
 * batches, and a one-slot port where a thread waits for an answer. Messages taken in a batch stay
 * counted until Started is called for each, so HasWork still sees them. Both own the messages they
 * hold and delete what nobody took.
 */
#include "app/LooperQueue.h"

#include <Message.h>

#include <chrono>

#include "app/TokenSpace.h"

namespace BPrivate {

LooperQueue::~LooperQueue()
{
  Drain();
}

// On false the queue is closed and the message still belongs to the caller.
bool LooperQueue::Push(BMessage* message)
{
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (fClosed)
      return false;
    fMessages.push_back(message);
  }
  fArrived.notify_one();
  return true;
}

bool LooperQueue::TakeAll(std::deque<BMessage*>* batch)
{
  std::unique_lock<std::mutex> guard(fMutex);
  fArrived.wait(guard, [this] { return fClosed || !fMessages.empty(); });
  // Closing wins over waiting messages: they stay in the queue for Drain to delete.
  if (fClosed)
    return false;
  batch->insert(batch->end(), fMessages.begin(), fMessages.end());
  fTaken += fMessages.size();
  fMessages.clear();
  return true;
}

void LooperQueue::Close()
{
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fClosed = true;
  }
  fArrived.notify_all();
}

void LooperQueue::Drain()
{
  std::deque<BMessage*> left;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    left.swap(fMessages);
  }
  for (BMessage* message : left) delete message;
}

bool LooperQueue::IsEmpty() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fMessages.empty();
}

void LooperQueue::Started()
{
  std::lock_guard<std::mutex> guard(fMutex);
  if (fTaken > 0)
    fTaken--;
}

bool LooperQueue::HasWork() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return !fMessages.empty() || fTaken > 0;
}

ReplyPort::ReplyPort() : fToken(TokenSpace::Default().AddPort(this)) {}

ReplyPort::~ReplyPort()
{
  TokenSpace::Default().Remove(fToken);
  delete fReply;
}

void ReplyPort::SetArrivedHook(std::function<void()> hook)
{
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (fReply == nullptr) {
      fArrivedHook = std::move(hook);
      return;
    }
  }
  hook();  // the answer came first
}

// Null means the answer was stored; otherwise the slot was full and the caller gets its message
// back, still owning it. The hook is moved out under the lock and called after it, so it runs once
// and may use the port.
BMessage* ReplyPort::Push(BMessage* message)
{
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    if (fReply == nullptr) {
      fReply = message;
      message = nullptr;
      hook.swap(fArrivedHook);
    }
  }
  fArrived.notify_one();
  if (hook)
    hook();
  return message;
}

BMessage* ReplyPort::Wait(bigtime_t timeout)
{
  std::unique_lock<std::mutex> guard(fMutex);
  auto arrived = [this] { return fReply != nullptr; };
  if (timeout == B_INFINITE_TIMEOUT)
    fArrived.wait(guard, arrived);
  else
    fArrived.wait_for(guard, std::chrono::microseconds(max_c<bigtime_t>(timeout, 0)), arrived);
  BMessage* reply = fReply;
  fReply = nullptr;
  return reply;
}

}  // namespace BPrivate
