#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>

// A recursive lock that knows its owner, so IsLocked() answers for the calling thread.
class BLocker {
 public:
  explicit BLocker(const char* name = nullptr);
  ~BLocker();

  bool Lock();
  status_t LockWithTimeout(bigtime_t timeout);
  void Unlock();

  bool IsLocked() const;  // held by the calling thread
  thread_id LockingThread() const;
  int32 CountLocks() const;
  bool HasWaiters() const;  // another thread is blocked in Lock()
  const char* Name() const { return fName; }

  BLocker(const BLocker&) = delete;
  BLocker& operator=(const BLocker&) = delete;

 private:
  const char* fName;
  mutable std::mutex fMutex;
  std::condition_variable fFree;
  thread_id fOwner = -1;
  int32 fCount = 0;
  int32 fWaiters = 0;
};

// Holds a lock for one scope.
class BAutolock {
 public:
  explicit BAutolock(BLocker* locker) : fLocker(locker), fLocked(locker && locker->Lock()) {}
  explicit BAutolock(BLocker& locker) : BAutolock(&locker) {}
  ~BAutolock()
  {
    if (fLocked)
      fLocker->Unlock();
  }
  bool IsLocked() const { return fLocked; }

  BAutolock(const BAutolock&) = delete;
  BAutolock& operator=(const BAutolock&) = delete;

 private:
  BLocker* fLocker;
  bool fLocked;
};
