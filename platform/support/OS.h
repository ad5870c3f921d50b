#pragma once

#include <SupportDefs.h>

// Pauses the calling thread for the given number of microseconds.
status_t snooze(bigtime_t microseconds);

// Microseconds since an arbitrary fixed point (the monotonic clock).
bigtime_t system_time();

// The calling thread's id (the kernel's thread id) and the process id as team.
thread_id find_thread(const char* name);
team_id current_team();
