/*
 * Runs a message loop under the looper's lock. Messages posted to the queue are taken in batches
 * by Loop(), and DispatchOne() finds the target of each, resolves its specifiers and hands it to
 * DispatchMessage(). The loop runs either on a thread made by Run(), which deletes the looper at
 * the end, or on the caller's thread between StartOnCallingThread() and FinishOnCallingThread(),
 * which leaves it alive. Lock, queue and run state are held through shared pointers; Run() and
 * Quit() keep copies of what they need after the looper is deleted.
 */
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/LooperQueue.h"
#include "app/MessagePrivate.h"
#include "app/TokenSpace.h"

using BPrivate::LooperQueue;
using BPrivate::TokenSpace;

// The mutex guards started and done and goes with the condition variable. quitting and thread are
// atomic because IsQuitting() and Thread() read them without it.
struct BLooper::RunState {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool done = false;
  std::atomic<bool> quitting{false};
  std::atomic<thread_id> thread{-1};
};

BLooper::BLooper(const char* name)
    : BHandler(name),
      fLock(std::make_shared<BLocker>(name)),
      fQueue(std::make_shared<LooperQueue>()),
      fRunState(std::make_shared<RunState>())
{
  SetLooper(this);
  // The looper is its own first handler, so HandlerAt(0) returns it, and RemoveHandler() refuses
  // to take it out.
  fHandlers.push_back(this);
  TokenSpace::Default().SetLooper(Token(), this, fLock, fQueue);
  // Like a window under construction, a new looper belongs to the thread that makes it until
  // Run() hands it to its own thread.
  fLock->Lock();
}

BLooper::~BLooper()
{
  // The token is cleared first, so that the looper is no longer found while its queue is closed
  // and emptied.
  TokenSpace::Default().ClearLooper(Token());
  fQueue->Close();
  fQueue->Drain();
  for (BHandler* handler : fHandlers) {
    if (handler != this) {
      // Handlers are not deleted with the looper, only detached, and one that would pass messages
      // on to it loses that link.
      handler->SetLooper(nullptr);
      if (handler->NextHandler() == this)
        handler->SetNextHandler(nullptr);
    }
  }
  fHandlers.clear();
  fPreferred = nullptr;
}

thread_id BLooper::Run()
{
  {
    std::lock_guard<std::mutex> guard(fRunState->mutex);
    if (fRunState->started)
      return B_BAD_VALUE;
    fRunState->started = true;
  }
  // The looper may be deleted by its own thread before this call returns, so from here on only
  // these copies are used.
  std::shared_ptr<RunState> state = fRunState;
  std::shared_ptr<BLocker> lock = fLock;
  std::thread thread([this, state, lock] {
    thread_id self = find_thread(nullptr);
    TokenSpace::Default().SetLooperThread(Token(), self);
    {
      std::lock_guard<std::mutex> guard(state->mutex);
      state->thread = self;
    }
    state->changed.notify_all();
    Loop();
    // Deletion waits for whoever still holds the lock, such as the thread in Run() or one that
    // calls Quit().
    lock->Lock();
    delete this;
    while (lock->IsLocked()) lock->Unlock();
    {
      std::lock_guard<std::mutex> guard(state->mutex);
      state->done = true;
    }
    state->changed.notify_all();
  });
  thread.detach();
  // Waits until the new thread has stored its id; the id starts at -1, so any value from 0 up
  // means it is there.
  std::unique_lock<std::mutex> guard(state->mutex);
  state->changed.wait(guard, [&state] { return state->thread >= 0; });
  thread_id id = state->thread;
  guard.unlock();
  // Gives up the constructor's lock, without which the loop could not dispatch its first message.
  if (lock->IsLocked())
    lock->Unlock();
  return id;
}

void BLooper::Loop()
{
  std::deque<BMessage*>& batch = fBatch;
  while (!IsQuitting() && fQueue->TakeAll(&batch)) {
    while (!batch.empty()) {
      BMessage* message = batch.front();
      batch.pop_front();
      // The lock is taken anew for each message rather than for the batch, so other threads can
      // get in between.
      Lock();
      fQueue->Started();
      // Another thread may have called Quit() while this one waited for the lock; the rest of the
      // batch is then deleted undelivered.
      if (IsQuitting()) {
        Unlock();
        delete message;
        continue;
      }
      DispatchOne(message);
      Unlock();
      // Let a thread blocked in Lock() in before the next message takes the lock again.
      for (int i = 0; i < 1000 && fLock->HasWaiters() && fLock->LockingThread() < 0; i++)
        std::this_thread::yield();
    }
  }
  for (BMessage* message : batch) delete message;
  batch.clear();
  // The queue is closed now; what is still in it would wait for a loop that is over (the
  // application object outlives its loop), so its waiting senders get B_NO_REPLY at once.
  fQueue->Close();
  fQueue->Drain();
}

bool BLooper::MessagesWaiting() const
{
  return fQueue->HasWork();
}

void BLooper::DispatchOne(BMessage* message)
{
  bool gone = false;
  BHandler* target = TokenSpace::Default().HandlerFor(Token(), BMessageAccess::TargetHandler(message), &gone);
  // A message whose handler is gone is dropped and not passed to the preferred handler, which it
  // was never meant for.
  if (gone) {
    delete message;
    return;
  }
  if (target == nullptr)
    target = fPreferred != nullptr ? fPreferred : this;
  fCurrentMessage = message;
  fDetached = false;
  int32 index;
  if (message->GetCurrentSpecifier(&index) == B_OK)
    target = ResolveTarget(message, target);
  // Null means that ResolveTarget() has seen the message answered or forwarded, so there is
  // nothing left to deliver.
  if (target != nullptr)
    DispatchMessage(message, target);
  DispatchFinished();
  fCurrentMessage = nullptr;
  if (!fDetached)
    delete message;
}

// Returns the handler that gets the message, or null when it was answered or forwarded. For a
// window's property sent to the application, the application pops "Window" and returns the window;
// that is another looper, so the message is forwarded and null comes back.
BHandler* BLooper::ResolveTarget(BMessage* message, BHandler* target)
{
  // Each step pops a specifier or hands over to another handler, so the chain is short; the
  // bound only stops a handler that keeps returning a different one without popping.
  for (int step = 0; step < 64; step++) {
    int32 index, what;
    BMessage specifier;
    const char* property;
    if (message->GetCurrentSpecifier(&index, &specifier, &what, &property) != B_OK)
      return target;
    // The copy keeps the name valid even when ResolveSpecifier() pops specifiers from the message.
    BString name(property);
    BHandler* next = target->ResolveSpecifier(message, index, &specifier, what, name.String());
    if (next == nullptr)
      return nullptr;
    if (next->Looper() != this) {
      Forward(message, next);
      return nullptr;
    }
    int32 after = -1;
    message->GetCurrentSpecifier(&after);
    // The same handler with the same specifier still current means that it keeps the message.
    // After a pop the index differs, and the next specifier is resolved in another round.
    if (next == target && after == index)
      return target;
    target = next;
  }
  return target;
}

void BLooper::Forward(BMessage* message, BHandler* handler)
{
  status_t status = B_BAD_HANDLER;
  if (BLooper* looper = handler->Looper()) {
    BMessage* copy = new BMessage(*message);
    status = TokenSpace::Default().Post(looper->Token(), handler->Token(), copy);
  }
  if (status == B_OK) {
    // The copy now carries the reply to the sender, so the original must not answer as well when
    // it is deleted.
    BMessageAccess::DropReplyDuty(message);
    return;
  }
  BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
  reply.AddInt32("error", status);
  reply.AddString("message", "The target of the specifier is gone");
  message->SendReply(&reply);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
  // Only a request aimed at the looper itself asks it to quit; sent to another handler, it is an
  // ordinary message.
  if (message->what == B_QUIT_REQUESTED && handler == this) {
    bool agreed = QuitRequested();
    // The answer goes out before Quit(), and a refusal is reported too, as false in "result".
    if (message->IsSourceWaiting()) {
      BMessage reply(B_REPLY);
      reply.AddBool("result", agreed);
      message->SendReply(&reply);
    }
    if (agreed)
      Quit();
    return;
  }
  handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
  BHandler::MessageReceived(message);
}

BMessage* BLooper::DetachCurrentMessage()
{
  BMessage* message = fCurrentMessage;
  fDetached = message != nullptr;
  fCurrentMessage = nullptr;
  return message;
}

bool BLooper::IsQuitting() const
{
  return fRunState->quitting;
}

void BLooper::SetQuitting()
{
  // The flag is set before the queue closes, so a loop that returns from TakeAll() finds it set.
  fRunState->quitting = true;
  fQueue->Close();
}

// Ends the looper in one of three ways. One that never started is deleted here; on its own thread
// the call only marks the end and returns, and the loop's thread deletes the object later; from
// another thread it waits until that has happened.
void BLooper::Quit()
{
  bool started;
  {
    std::lock_guard<std::mutex> guard(fRunState->mutex);
    started = fRunState->started;
  }
  std::shared_ptr<BLocker> lock = fLock;
  if (!started) {
    // The lock outlives the object through the shared pointer, so the calling thread's holds are
    // counted before deletion and released after it.
    int32 held = lock->IsLocked() ? lock->CountLocks() : 0;
    delete this;
    while (held-- > 0) lock->Unlock();
    return;
  }
  SetQuitting();
  if (find_thread(nullptr) == fRunState->thread)
    return;
  // Copied while a lock held by the caller still keeps the loop's thread from deleting the looper.
  // The locks must then go, or that thread could never finish and the wait below would not end.
  std::shared_ptr<RunState> state = fRunState;
  while (lock->IsLocked()) lock->Unlock();
  std::unique_lock<std::mutex> guard(state->mutex);
  state->changed.wait(guard, [&state] { return state->done; });
}

status_t BLooper::PostMessage(uint32 command)
{
  BMessage message(command);
  return PostMessage(&message, nullptr, nullptr);
}

status_t BLooper::PostMessage(BMessage* message)
{
  return PostMessage(message, nullptr, nullptr);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
  BMessage message(command);
  return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
  if (message == nullptr)
    return B_BAD_VALUE;
  // A handler can be addressed only through the looper it belongs to.
  if (handler != nullptr && handler->Looper() != this)
    return B_MISMATCHED_VALUES;
  BMessenger target(handler != nullptr ? handler : nullptr, this);
  if (replyTo != nullptr)
    return target.SendMessage(message, replyTo);
  return target.SendMessage(message, static_cast<BHandler*>(nullptr));
}

bool BLooper::Lock()
{
  return fLock->Lock();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
  return fLock->LockWithTimeout(timeout);
}

void BLooper::Unlock()
{
  fLock->Unlock();
}

bool BLooper::IsLocked() const
{
  return fLock->IsLocked();
}

thread_id BLooper::LockingThread() const
{
  return fLock->LockingThread();
}

int32 BLooper::CountLocks() const
{
  return fLock->CountLocks();
}

void BLooper::AddHandler(BHandler* handler)
{
  if (handler == nullptr || handler->Looper() == this)
    return;
  // Leaving the old looper also clears a next handler that pointed to it, so the test below can
  // link the handler to this one. A next handler set to something else is kept.
  if (handler->Looper() != nullptr)
    handler->Looper()->RemoveHandler(handler);
  handler->SetLooper(this);
  if (handler->NextHandler() == nullptr && handler != this)
    handler->SetNextHandler(this);
  fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
  if (handler == nullptr || handler == this)
    return false;
  auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
  if (it == fHandlers.end())
    return false;
  fHandlers.erase(it);
  handler->SetLooper(nullptr);
  if (handler->NextHandler() == this)
    handler->SetNextHandler(nullptr);
  // Otherwise DispatchOne() would go on sending messages without a target to a handler that has
  // left.
  if (fPreferred == handler)
    fPreferred = nullptr;
  return true;
}

BHandler* BLooper::HandlerAt(int32 index) const
{
  if (index < 0 || index >= CountHandlers())
    return nullptr;
  return fHandlers[index];
}

int32 BLooper::IndexOf(BHandler* handler) const
{
  auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
  return it == fHandlers.end() ? -1 : static_cast<int32>(it - fHandlers.begin());
}

thread_id BLooper::Thread() const
{
  return fRunState->thread;
}

BLooper* BLooper::LooperForThread(thread_id thread)
{
  return TokenSpace::Default().LooperOfThread(thread);
}

bool BLooper::IsRunning() const
{
  std::lock_guard<std::mutex> guard(fRunState->mutex);
  // For a looper with its own thread, done is set only after the object was deleted; IsRunning()
  // can thus see it set only after a loop on the caller's thread.
  return fRunState->started && !fRunState->done;
}

BHandler* BLooper::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                    const char* property)
{
  return BHandler::ResolveSpecifier(message, index, specifier, what, property);
}

void BLooper::RegisterAsWindow(BWindow* window)
{
  fWindow = window;
  // The mark in the token table follows the pointer: a null window takes it away.
  TokenSpace::Default().SetWindow(Token(), window != nullptr);
}

// Claims the loop for the calling thread in place of Run(). The test and the mark share one lock,
// so of two callers only one gets true.
bool BLooper::StartOnCallingThread()
{
  thread_id self = find_thread(nullptr);
  {
    std::lock_guard<std::mutex> guard(fRunState->mutex);
    if (fRunState->started)
      return false;
    fRunState->started = true;
    fRunState->thread = self;
  }
  TokenSpace::Default().SetLooperThread(Token(), self);
  return true;
}

void BLooper::FinishOnCallingThread()
{
  // The thread no longer counts as this looper's in the table, while started stays set, so the
  // loop cannot be started again.
  TokenSpace::Default().SetLooperThread(Token(), -1);
  {
    std::lock_guard<std::mutex> guard(fRunState->mutex);
    fRunState->done = true;
  }
  fRunState->changed.notify_all();
}
