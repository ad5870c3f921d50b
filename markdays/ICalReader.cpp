/*
 * Loads the iCalendar parser module on demand, hands texts to it and converts year numbers to
 * local moments. Parse asks reader(), which holds the one lookup result, good or bad, so a failed
 * load is not tried again. Occurrences by years builds a span and passes it to the span overload.
 */
#include "ICalReader.h"

#include <LoadableModule.h>
#include <dlfcn.h>

#include <ctime>
#include <mutex>

#include "ical/LibicalCalendar.h"

namespace {

const char* const kModuleFile = "markdays-ical.so";

struct Reader {
  decltype(&calvoria_ical_parse) parse = nullptr;
  std::string error;
};

// Loaded with the first text; kept for the process's lifetime.
const Reader& reader()
{
  static const Reader sReader = [] {
    Reader found;
    void* module = BPrivate::load_module(kModuleFile, &found.error);
    if (module == nullptr)
      return found;
    found.parse = reinterpret_cast<decltype(&calvoria_ical_parse)>(dlsym(module, "calvoria_ical_parse"));
    if (found.parse == nullptr)
      found.error = std::string(kModuleFile) + " has no iCalendar reader";
    return found;
  }();
  return sReader;
}

// Midnight at the start of a year, local time.
time_t YearStart(int32 year)
{
  struct tm broken = {};
  broken.tm_year = year - 1900;
  broken.tm_mday = 1;
  // With -1, mktime works out itself whether daylight saving time applies at that moment.
  broken.tm_isdst = -1;
  return mktime(&broken);
}

}  // namespace

std::unique_ptr<ICalCalendar> ICalCalendar::Parse(const std::string& text, ICalError* error)
{
  const Reader& found = reader();
  if (found.parse == nullptr) {
    error->line = 0;
    error->reason = "iCalendar files cannot be read: " + found.error;
    return nullptr;
  }
  return std::unique_ptr<ICalCalendar>(found.parse(kICalModuleABI, &text, error));
}

ICalSpan ICalSpan::Of(int32 firstYear, int32 lastYear)
{
  // The end is exclusive: Of(2023, 2025) ends at the first midnight of 2026.
  return {firstYear, lastYear, YearStart(firstYear), YearStart(lastYear + 1)};
}

std::vector<ICalOccurrence> ICalCalendar::Occurrences(int32 firstYear, int32 lastYear) const
{
  return Occurrences(ICalSpan::Of(firstYear, lastYear));
}
