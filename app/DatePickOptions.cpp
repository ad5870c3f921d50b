/*
 * Checks the options of a typed date request and turns them into a DatePickOptions. The result
 * starts from the defaults with the present moment as preset, each known key overwrites its field,
 * and the first bad key ends the reading with an error text. Whatever its source, the preset
 * passes through ClampPreset last.
 */
#include "DatePickOptions.h"

#include <ctime>

#include "IsoDateTime.h"

namespace {

// A name is a button's label, not a document.
constexpr size_t kMaxName = 200;

// Returns false in every case, so that a caller can set the error and leave in one statement.
bool Refuse(std::string* error, const std::string& key, const std::string& why)
{
  *error = "option \"" + key + "\" " + why;
  return false;
}

}  // namespace

// Values within 32 bits pass unchanged; others keep their local month, day and time and get a new
// year. In UTC, 4102444800 (2100-01-01 00:00) becomes 2114380800 (2037-01-01 00:00).
int64 ClampPreset(int64 seconds)
{
  const int64 lowest = INT32_MIN, highest = INT32_MAX;
  if (seconds >= lowest && seconds <= highest)
    return seconds;
  time_t value = static_cast<time_t>(seconds);
  struct tm local = {};
  if (localtime_r(&value, &local) == nullptr)
    return seconds < 0 ? lowest : highest;
  // 1902 and 2037 are the first and last whole years a 32-bit time holds.
  local.tm_year = (seconds < 0 ? 1902 : 2037) - 1900;
  local.tm_isdst = -1;
  // Neither 1902 nor 2037 has a 29 February; mktime turns that day into 1 March.
  int64 moved = static_cast<int64>(mktime(&local));
  return moved < lowest ? lowest : (moved > highest ? highest : moved);
}

bool ReadDatePickOptions(const std::map<std::string, bus::BusValue>& options, int64 now,
                         DatePickOptions* result, std::string* error)
{
  *result = DatePickOptions();
  // Also the value that remains when the caller gives no preset.
  result->preset = now;
  for (const auto& [key, value] : options) {
    if (key == "preset") {
      if (value.type == 'x') {
        result->preset = value.integer;
      } else if (value.type == 's') {
        if (!ParseIsoDateTime(value.text, now, &result->preset))
          return Refuse(error, key, "is no ISO 8601 date or time: \"" + value.text + "\"");
      } else {
        return Refuse(error, key, "must be x (Unix time) or s (ISO 8601), not " + value.TypeName());
      }
    } else if (key == "time-only") {
      if (value.type != 'b')
        return Refuse(error, key, "must be b, not " + value.TypeName());
      result->timeOnly = value.integer != 0;
    } else if (key == "name") {
      if (value.type != 's')
        return Refuse(error, key, "must be s, not " + value.TypeName());
      if (value.text.size() > kMaxName)
        return Refuse(error, key, "is longer than " + std::to_string(kMaxName) + " bytes");
      result->name = value.text;
    } else if (key == "timeout") {
      if (value.type != 'u')
        return Refuse(error, key, "must be u (seconds), not " + value.TypeName());
      result->timeout = static_cast<uint32>(value.integer);
    } else {
      return Refuse(error, key, "is unknown (known: preset, time-only, name, timeout)");
    }
  }
  result->preset = ClampPreset(result->preset);
  return true;
}
