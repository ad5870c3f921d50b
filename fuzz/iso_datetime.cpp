// Any text as a typed date request's "preset": the reader must refuse what does not name a real
// moment, never read past the text, and what it takes must read back as the same moment.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IsoDateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool zoned = (setenv("TZ", "Europe/Berlin", 1), true);
  (void)zoned;
  std::string text(reinterpret_cast<const char*>(data), size);
  const int64 now = 1798189200;
  int64 seconds = 0;
  if (!ParseIsoDateTime(text, now, &seconds))
    return 0;
  // Whatever was read names a moment; its own text reads back as that moment (to the minute of
  // the offset: old local mean times have seconds in theirs), unless its year has five digits.
  std::string again = FormatIsoDateTime(seconds, false);
  int64 back = 0;
  if (again.size() == 25 && (!ParseIsoDateTime(again, now, &back) || llabs(back - seconds) >= 60))
    abort();
  return 0;
}
