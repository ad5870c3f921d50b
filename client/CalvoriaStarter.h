#pragma once

#include <SupportDefs.h>

// Makes sure the date service runs before a request is broadcast: starts it from its
// application hint when it does not, then waits until it owns its name on the bus.
enum class StartResult {
  kRunning,      // it was running already, or it started in time
  kNotFound,     // no program file is registered for the signature
  kDidNotStart,  // started, but it did not come up within the wait
};

struct StartOptions {
  bigtime_t wait = 5000000;  // how long a start may take
  bigtime_t poll = 5000;     // how often the bus is asked meanwhile
};

StartResult start_service(const char* signature, const StartOptions& options = {});
