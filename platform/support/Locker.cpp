/*
 * Builds a recursive lock from a mutex and a condition variable. The mutex is held only while the
 * fields are read or changed; holding the lock means that fOwner is the thread's id, with -1 for
 * free.
 */
#include <Locker.h>
#include <OS.h>

#include <chrono>

// Only the pointer is kept, so the name must outlive the lock.
BLocker::BLocker(const char* name) : fName(name ? name : "some BLocker") {}

BLocker::~BLocker() = default;

bool BLocker::Lock()
{
  return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout)
{
  thread_id self = find_thread(nullptr);
  std::unique_lock<std::mutex> guard(fMutex);
  // The owner just counts up and never waits for itself; each Lock needs its own Unlock.
  if (fOwner == self) {
    fCount++;
    return B_OK;
  }
  auto isFree = [this] { return fOwner == -1; };
  fWaiters++;
  bool got = true;
  if (timeout == B_INFINITE_TIMEOUT)
    fFree.wait(guard, isFree);
  else
    got = fFree.wait_for(guard, std::chrono::microseconds(timeout), isFree);
  fWaiters--;
  if (!got)
    return timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
  fOwner = self;
  fCount = 1;
  return B_OK;
}

void BLocker::Unlock()
{
  std::lock_guard<std::mutex> guard(fMutex);
  // A call from a thread that is not the owner is ignored.
  if (fOwner != find_thread(nullptr) || fCount == 0)
    return;
  if (--fCount == 0) {
    fOwner = -1;
    fFree.notify_one();
  }
}

bool BLocker::IsLocked() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fOwner == find_thread(nullptr);
}

thread_id BLocker::LockingThread() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fOwner;
}

int32 BLocker::CountLocks() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fCount;
}

bool BLocker::HasWaiters() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fWaiters > 0;
}
