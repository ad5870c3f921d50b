#pragma once

#include <SupportDefs.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace bus {

// The trace of messages refused from the bus. Any program there can send malformed ones as
// fast as it likes, so only the first few are written in full; after them a summary line with
// the count of the ones held back is written when a refusal comes at least a minute after the
// last line.
class RefusalLog {
 public:
  static constexpr int kInFull = 5;
  static constexpr bigtime_t kSummaryInterval = 60000000;  // one minute

  // now: the clock (microseconds); the system's monotonic one by default.
  explicit RefusalLog(FILE* out = stderr, std::function<bigtime_t()> now = nullptr);

  // One refusal: its full line (without the line break), written or counted.
  void Refused(const std::string& line);

 private:
  FILE* fOut;
  std::function<bigtime_t()> fNow;
  std::mutex fLock;
  int fWritten = 0;
  int64 fHeldBack = 0;
  bigtime_t fLastLine = 0;
};

}  // namespace bus
