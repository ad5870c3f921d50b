// Arbitrary bytes as an iCalendar file, read by libical's reader linked in (coverage of a module
// loaded later would not be seen): reading must stay in bounds and end, expansion must stop
// at the cap, and every occurrence must be a real day with a valid UTF-8 name.
#include <ICalReader.h>
#include <ical/LibicalCalendar.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsCleanUtf8(const std::string& text)
{
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t count = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (count == 0 || i + count > text.size() || (count == 1 && (c < 0x20 || c == 0x7f)))
      return false;
    for (size_t k = 1; k < count; k++)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
        return false;
    i += count;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ICalError error;
  std::unique_ptr<ICalCalendar> calendar =
      parse_with_libical(std::string(reinterpret_cast<const char*>(data), size), &error);
  if (calendar == nullptr) {
    if (error.line < 1 || error.reason.empty())
      abort();
    return 0;
  }
  int32 series = calendar->CountSeries();
  for (int32 year : {1, 2025, 9998}) {
    std::vector<ICalOccurrence> shown = calendar->Occurrences(year, year + 1);
    // Each series gives at most the cap, and an override at most one more each.
    if (shown.size() > static_cast<size_t>(series + 1) * ICalCalendar::kMaxInstances + size)
      abort();
    for (const ICalOccurrence& o : shown) {
      if (!IsCleanUtf8(o.summary))
        abort();
      if (o.allDay && (o.month < 1 || o.month > 12 || o.day < 1 || o.day > 31 || o.days < 1))
        abort();
    }
  }
  return 0;
}
