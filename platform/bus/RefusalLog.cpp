/*
 * Writes the first refusals in full and then counts them, under one lock for counters and output,
 * so lines from several threads do not mix.
 */
#include "bus/RefusalLog.h"

#include <OS.h>

namespace bus {

RefusalLog::RefusalLog(FILE* out, std::function<bigtime_t()> now)
    : fOut(out), fNow(now != nullptr ? std::move(now) : std::function<bigtime_t()>(system_time))
{
}

void RefusalLog::Refused(const std::string& line)
{
  std::lock_guard<std::mutex> lock(fLock);
  bigtime_t now = fNow();
  if (fWritten < kInFull) {
    fWritten++;
    fLastLine = now;
    fprintf(fOut, "%s\n", line.c_str());
    if (fWritten == kInFull)
      fprintf(fOut, "bus: further refusals are counted, one line a minute at most\n");
    fflush(fOut);
    return;
  }
  // The refusal in hand counts too: a sixth one, a minute after the fifth, reports 1 more.
  fHeldBack++;
  if (now - fLastLine < kSummaryInterval)
    return;
  fprintf(fOut, "bus: %lld more malformed messages refused, the last: %s\n",
          static_cast<long long>(fHeldBack), line.c_str());
  fflush(fOut);
  fHeldBack = 0;
  fLastLine = now;
}

}  // namespace bus
