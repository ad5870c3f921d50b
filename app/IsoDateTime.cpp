/*
 * Converts between ISO 8601 text and Unix time. Parsing moves one position through the text with
 * small readers, each of which advances it past what it accepted, then checks that nothing is left
 * over and builds the time either from the given offset or in the local zone. Formatting always
 * shows local time.
 */
#include "IsoDateTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "CalendarMath.h"

namespace {

// Exactly count digits at text[at...]; advances at.
bool read_digits(const std::string& text, size_t* at, int count, int* value)
{
  if (*at + count > text.size())
    return false;
  int result = 0;
  for (int i = 0; i < count; i++) {
    char c = text[*at + i];
    if (!isdigit(static_cast<unsigned char>(c)))
      return false;
    result = result * 10 + (c - '0');
  }
  *at += count;
  *value = result;
  return true;
}

// Leaves the position alone when the character differs, so callers can try one alternative after
// another.
bool read_char(const std::string& text, size_t* at, char wanted)
{
  if (*at >= text.size() || text[*at] != wanted)
    return false;
  (*at)++;
  return true;
}

// "HH:MM" with an optional ":SS".
bool read_time(const std::string& text, size_t* at, int* hour, int* minute, int* second)
{
  *second = 0;
  if (!read_digits(text, at, 2, hour) || !read_char(text, at, ':') || !read_digits(text, at, 2, minute))
    return false;
  // The comma operator steps over the colon before the two digits are read; a colon without them
  // is refused.
  if (*at < text.size() && text[*at] == ':' && !(++*at, read_digits(text, at, 2, second)))
    return false;
  return *hour <= 23 && *minute <= 59 && *second <= 59;
}

// "Z", "+HH:MM", "+HHMM" or "+HH" (and the same with "-"), as seconds east of UTC.
bool read_offset(const std::string& text, size_t* at, long* offset)
{
  if (read_char(text, at, 'Z'))
    return (*offset = 0, true);
  int sign = read_char(text, at, '+') ? 1 : (read_char(text, at, '-') ? -1 : 0);
  int hours = 0, minutes = 0;
  if (sign == 0 || !read_digits(text, at, 2, &hours))
    return false;
  if (*at < text.size()) {
    // The result is ignored because the colon is optional: "+05:30" and "+0530" both give 19800
    // seconds.
    read_char(text, at, ':');
    if (!read_digits(text, at, 2, &minutes))
      return false;
  }
  if (hours > 23 || minutes > 59)
    return false;
  *offset = sign * (hours * 3600L + minutes * 60L);
  return true;
}

}  // namespace

bool ParseIsoDateTime(const std::string& text, int64 now, int64* seconds)
{
  time_t nowValue = static_cast<time_t>(now);
  struct tm local = {};
  if (localtime_r(&nowValue, &local) == nullptr)
    return false;
  size_t at = 0;
  // The present local date and time fill in what the text omits: "09:05" means today, and
  // "2024-03-07" keeps the current time of day.
  int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
  int hour = local.tm_hour, minute = local.tm_min, second = 0;
  // A colon in third place can only be a time, since a date has four digits of year there.
  bool timeOnly = text.size() >= 3 && text[2] == ':';
  if (timeOnly) {
    if (!read_time(text, &at, &hour, &minute, &second))
      return false;
  } else {
    if (!read_digits(text, &at, 4, &year) || !read_char(text, &at, '-') ||
        !read_digits(text, &at, 2, &month) || !read_char(text, &at, '-') || !read_digits(text, &at, 2, &day))
      return false;
    // The month is checked first because TagePerMonat takes it as an index from 0.
    if (month < 1 || month > 12 || day < 1 || day > TagePerMonat(month - 1, year))
      return false;
    if (at < text.size()) {
      if (!read_char(text, &at, 'T') && !read_char(text, &at, ' '))
        return false;
      if (!read_time(text, &at, &hour, &minute, &second))
        return false;
    }
  }
  bool hasOffset = false;
  long offset = 0;
  if (at < text.size()) {
    if (!read_offset(text, &at, &offset))
      return false;
    hasOffset = true;
  }
  if (at != text.size())
    return false;

  struct tm broken = {};
  broken.tm_year = year - 1900;
  broken.tm_mon = month - 1;
  broken.tm_mday = day;
  broken.tm_hour = hour;
  broken.tm_min = minute;
  broken.tm_sec = second;
  broken.tm_isdst = -1;
  // timegm reads the fields as UTC, so the offset is taken off: 12:00+02:00 is 10:00 UTC. Without
  // an offset mktime reads them as local time and works out daylight saving itself.
  time_t value = hasOffset ? timegm(&broken) - offset : mktime(&broken);
  *seconds = static_cast<int64>(value);
  return true;
}

std::string FormatIsoDateTime(int64 seconds, bool timeOnly)
{
  time_t value = static_cast<time_t>(seconds);
  struct tm local = {};
  if (localtime_r(&value, &local) == nullptr)
    return "";
  char text[64];
  if (timeOnly) {
    snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
  }
  long offset = local.tm_gmtoff;
  char sign = offset < 0 ? '-' : '+';
  // The sign is kept apart so that hours and minutes come from a positive number: -12600 gives
  // '-', 3 and 30, printed as "-03:30".
  if (offset < 0)
    offset = -offset;
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 3600,
           (offset % 3600) / 60);
  return text;
}
