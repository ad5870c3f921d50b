/*
 * Wraps the Linux clock, sleep and id calls, with times in microseconds.
 */
#include <OS.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

status_t snooze(bigtime_t microseconds)
{
  if (microseconds <= 0)
    return B_OK;
  // 2500000 microseconds become 2 seconds and 500000000 nanoseconds.
  timespec left{static_cast<time_t>(microseconds / 1000000),
                static_cast<long>(microseconds % 1000000) * 1000};
  // When a signal interrupts the sleep, nanosleep stores the remaining time in left, so the next
  // round sleeps only for the rest.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR)
      return B_ERROR;
  }
  return B_OK;
}

bigtime_t system_time()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<bigtime_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

thread_id find_thread(const char* name)
{
  // Only the calling thread can be found: no program here names its threads for lookup.
  if (name != nullptr)
    return B_NAME_NOT_FOUND;
  return static_cast<thread_id>(syscall(SYS_gettid));
}

team_id current_team()
{
  return static_cast<team_id>(getpid());
}
