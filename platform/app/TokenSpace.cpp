/*
 * Maps integer tokens to the handlers, loopers and reply ports of this process, so that messengers
 * can name a target without holding a pointer. One mutex guards the whole table. Setters fill in
 * or clear parts of an entry, Check tests whether a looper and handler pair can still be reached,
 * and Post does the same test and queues the message in one locked step. Pointers and locks looked
 * up here are handed out after the mutex is released.
 */
#include "app/TokenSpace.h"

#include <AppDefs.h>
#include <Message.h>

#include "app/LooperQueue.h"
#include "app/MessagePrivate.h"
#include "app/RemoteTransport.h"

namespace BPrivate {

TokenSpace& TokenSpace::Default()
{
  static TokenSpace* sDefault = new TokenSpace;  // never destroyed: loopers may outlive main()
  return *sDefault;
}

int32 TokenSpace::AddHandler(BHandler* handler)
{
  std::lock_guard<std::mutex> guard(fMutex);
  // Handlers and ports draw from the same counter, so one map can hold both without their tokens
  // clashing.
  int32 token = fNext++;
  fEntries[token].handler = handler;
  return token;
}

int32 TokenSpace::AddPort(ReplyPort* port)
{
  std::lock_guard<std::mutex> guard(fMutex);
  int32 token = fNext++;
  fEntries[token].port = port;
  return token;
}

void TokenSpace::Remove(int32 token)
{
  std::lock_guard<std::mutex> guard(fMutex);
  fEntries.erase(token);
}

void TokenSpace::SetLooper(int32 token, BLooper* looper, std::shared_ptr<BLocker> lock,
                           std::shared_ptr<LooperQueue> queue)
{
  std::lock_guard<std::mutex> guard(fMutex);
  Entry& entry = fEntries[token];
  entry.looper = looper;
  // A looper is a handler that belongs to itself, hence its own token as looperToken.
  entry.looperToken = token;
  entry.lock = std::move(lock);
  entry.queue = std::move(queue);
}

void TokenSpace::ClearLooper(int32 token)
{
  // The entry stays until Remove. Without its queue CheckLocked refuses the looper, and without
  // its lock a thread waiting in BMessenger::LockTargetWithTimeout notices the change. That
  // thread's shared pointer keeps the lock itself alive.
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(token);
  if (it == fEntries.end())
    return;
  it->second.looper = nullptr;
  it->second.looperToken = -1;
  it->second.isWindow = false;
  it->second.thread = -1;
  it->second.queue.reset();
  it->second.lock.reset();
}

void TokenSpace::SetWindow(int32 token, bool isWindow)
{
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(token);
  // The mark needs a looper in the entry, so SetLooper has to come before this.
  if (it != fEntries.end() && it->second.looper != nullptr)
    it->second.isWindow = isWindow;
}

void TokenSpace::SetLooperThread(int32 token, thread_id thread)
{
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(token);
  if (it != fEntries.end())
    it->second.thread = thread;
}

void TokenSpace::SetHandlerLooper(int32 handlerToken, int32 looperToken)
{
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(handlerToken);
  if (it != fEntries.end())
    it->second.looperToken = looperToken;
}

// The caller must hold fMutex. It is not recursive, so Post and HandlerFor, which hold it already,
// call this instead of Check.
status_t TokenSpace::CheckLocked(int32 looperToken, int32 handlerToken) const
{
  auto looper = fEntries.find(looperToken);
  if (looper == fEntries.end())
    return B_BAD_PORT_ID;
  // A reply port has no handlers, so the handler token is not looked at.
  if (looper->second.port != nullptr)
    return B_OK;
  if (looper->second.queue == nullptr)
    return B_BAD_PORT_ID;
  if (handlerToken == B_PREFERRED_TOKEN || handlerToken == B_NULL_TOKEN || handlerToken == looperToken)
    return B_OK;
  // The handler must still belong to this looper: if handler 12 has moved from looper 4 to looper
  // 5, the pair 4 and 12 gives B_BAD_HANDLER.
  auto handler = fEntries.find(handlerToken);
  if (handler == fEntries.end() || handler->second.handler == nullptr ||
      handler->second.looperToken != looperToken)
    return B_BAD_HANDLER;
  return B_OK;
}

status_t TokenSpace::Check(int32 looperToken, int32 handlerToken) const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return CheckLocked(looperToken, handlerToken);
}

// Takes ownership of message in every case. Checking and pushing under one lock keeps the looper
// from being cleared in between.
status_t TokenSpace::Post(int32 looperToken, int32 handlerToken, BMessage* message)
{
  BMessage* dropped = nullptr;
  status_t status;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    status = CheckLocked(looperToken, handlerToken);
    if (status != B_OK) {
      dropped = message;
    } else {
      const Entry& entry = fEntries.find(looperToken)->second;
      if (handlerToken == B_NULL_TOKEN)
        handlerToken = B_PREFERRED_TOKEN;
      BMessageAccess::MarkDelivered(message, handlerToken);
      if (entry.port != nullptr) {
        // Whatever the port hands back is deleted below, while the status stays B_OK.
        dropped = entry.port->Push(message);
      } else if (!entry.queue->Push(message)) {
        // The looper has quit: the sender learns it from the status, not from a B_NO_REPLY.
        BMessageAccess::DropReplyDuty(message);
        dropped = message;
        status = B_BAD_PORT_ID;
      }
    }
  }
  // Outside the lock: deleting a message may itself send (B_NO_REPLY).
  delete dropped;
  return status;
}

BHandler* TokenSpace::HandlerFor(int32 looperToken, int32 handlerToken, bool* gone) const
{
  std::lock_guard<std::mutex> guard(fMutex);
  *gone = false;
  // Null with gone unset tells the caller to ask the looper for its preferred handler; null with
  // gone set means there is no such target any more.
  if (handlerToken == B_PREFERRED_TOKEN || handlerToken == B_NULL_TOKEN)
    return nullptr;
  if (CheckLocked(looperToken, handlerToken) != B_OK) {
    *gone = true;
    return nullptr;
  }
  return fEntries.find(handlerToken)->second.handler;
}

BLooper* TokenSpace::LooperFor(int32 looperToken) const
{
  // Nothing keeps the looper alive once the mutex is released, so the caller needs the looper's
  // lock before relying on the pointer.
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(looperToken);
  return it == fEntries.end() ? nullptr : it->second.looper;
}

std::shared_ptr<BLocker> TokenSpace::LockOf(int32 looperToken) const
{
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(looperToken);
  return it == fEntries.end() ? nullptr : it->second.lock;
}

thread_id TokenSpace::ThreadOf(int32 looperToken) const
{
  std::lock_guard<std::mutex> guard(fMutex);
  auto it = fEntries.find(looperToken);
  return it == fEntries.end() ? -1 : it->second.thread;
}

BLooper* TokenSpace::LooperOfThread(thread_id thread) const
{
  // A negative id names no thread, and could otherwise match a looper whose thread has not been
  // set.
  if (thread < 0)
    return nullptr;
  std::lock_guard<std::mutex> guard(fMutex);
  for (const auto& [token, entry] : fEntries) {
    if (entry.looper != nullptr && entry.thread == thread)
      return entry.looper;
  }
  return nullptr;
}

std::vector<int32> TokenSpace::WindowTokens() const
{
  // This is a snapshot: a window may close before its token is used, which Post then reports.
  std::lock_guard<std::mutex> guard(fMutex);
  std::vector<int32> tokens;
  for (const auto& [token, entry] : fEntries) {
    if (entry.isWindow && entry.looper != nullptr)
      tokens.push_back(token);
  }
  return tokens;
}

status_t post_to_token(int32 looperToken, int32 handlerToken, BMessage* message)
{
  if (message == nullptr)
    return B_BAD_VALUE;
  return TokenSpace::Default().Post(looperToken, handlerToken, message);
}

}  // namespace BPrivate
