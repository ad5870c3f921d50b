#pragma once

#include <Handler.h>
#include <Locker.h>

#include <deque>
#include <memory>
#include <vector>

class BMessage;
class BMessenger;
class BWindow;

namespace BPrivate {
class LooperQueue;
}

// A message loop on its own thread (started by Run), with a FIFO queue and a recursive lock.
// The loop takes the whole queue at once, then dispatches each message holding the lock and
// releases it between two messages, so another thread's Lock() gets in between them.
class BLooper : public BHandler {
 public:
  explicit BLooper(const char* name = nullptr);
  // Delete a looper only before Run(); a running one ends with Quit().
  ~BLooper() override;

  // Starts the looper's thread; returns its id (or an error).
  virtual thread_id Run();
  // From the looper's own thread: the loop stops after the current message and the looper is
  // deleted. From another thread (holding the lock): waits until the looper has been deleted.
  virtual void Quit();
  virtual bool QuitRequested() { return true; }

  status_t PostMessage(uint32 command);
  status_t PostMessage(BMessage* message);  // the message is copied
  status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
  status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

  // Delivers one message to its handler. Default: B_QUIT_REQUESTED for the looper itself asks
  // QuitRequested() and quits when it agrees; everything else goes to handler->MessageReceived.
  virtual void DispatchMessage(BMessage* message, BHandler* handler);
  void MessageReceived(BMessage* message) override;
  BMessage* CurrentMessage() const { return fCurrentMessage; }
  // Takes the current message away from the loop: the caller owns (and deletes) it.
  BMessage* DetachCurrentMessage();

  bool Lock();
  status_t LockWithTimeout(bigtime_t timeout);
  void Unlock();
  bool IsLocked() const;  // by the calling thread
  thread_id LockingThread() const;
  int32 CountLocks() const;

  void AddHandler(BHandler* handler);
  bool RemoveHandler(BHandler* handler);
  int32 CountHandlers() const { return static_cast<int32>(fHandlers.size()); }
  BHandler* HandlerAt(int32 index) const;
  int32 IndexOf(BHandler* handler) const;
  BHandler* PreferredHandler() const { return fPreferred; }
  void SetPreferredHandler(BHandler* handler) { fPreferred = handler; }

  thread_id Thread() const;
  bool IsRunning() const;
  // The looper whose loop runs on that thread (the application's included), or null.
  static BLooper* LooperForThread(thread_id thread);

  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                             const char* property) override;

  // Layer internals.
  BWindow* AsWindow() const { return fWindow; }
  BPrivate::LooperQueue* Queue() const { return fQueue.get(); }
  // Messages are still to be dispatched, whether still in the queue or already taken from it
  // with the batch being dispatched (not counting the one being dispatched now). Any thread.
  bool MessagesWaiting() const;

 protected:
  // Called in the looper's thread, lock held, after each dispatched message: a window sends its
  // damaged region to the display here.
  virtual void DispatchFinished() {}
  // The window class marks its looper so that the application counts it among its windows.
  void RegisterAsWindow(BWindow* window);
  // Runs the loop on the calling thread until Quit(); used by Run() and BApplication::Run().
  void Loop();
  // True once Quit() has been asked for; the loop ends after the current message.
  bool IsQuitting() const;
  void SetQuitting();

 private:
  friend class BApplication;
  void DispatchOne(BMessage* message);
  BHandler* ResolveTarget(BMessage* message, BHandler* target);
  void Forward(BMessage* message, BHandler* handler);
  bool StartOnCallingThread();  // BApplication::Run
  void FinishOnCallingThread();

  std::shared_ptr<BLocker> fLock;
  std::shared_ptr<BPrivate::LooperQueue> fQueue;
  std::vector<BHandler*> fHandlers;
  BHandler* fPreferred = nullptr;
  BMessage* fCurrentMessage = nullptr;
  std::deque<BMessage*> fBatch;  // taken from the queue, not yet dispatched (looper thread only)
  bool fDetached = false;
  BWindow* fWindow = nullptr;
  struct RunState;
  std::shared_ptr<RunState> fRunState;
};
