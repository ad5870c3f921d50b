#include "CalendarMath.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Room for any int32 year with sign and any uint8 month and day; the texts callers see are
// at most eleven characters for the years a calendar shows.
constexpr size_t kDateBufferSize = 32;

// Far beyond any calendar, near enough for the time library's integer fields.
constexpr int kTimeFieldLimit = 1000000;

int Clamp(int value, int limit)
{
  return value < -limit ? -limit : (value > limit ? limit : value);
}

}  // namespace

int isSchaltjahr(int year)
{
  if (year % 4 != 0)
    return 0;
  if (year % 100 != 0)
    return 1;
  return year % 400 == 0 ? 1 : 0;
}

int TagePerMonat(int monthIndex, int year)
{
  // Whole years at once, so that any index ends in 0-11 without looping.
  int yearShift = monthIndex / 12;
  monthIndex %= 12;
  if (monthIndex < 0) {
    monthIndex += 12;
    yearShift -= 1;
  }
  // Kept wide so that no year overflows on the way.
  int64 wideYear = static_cast<int64>(year) + yearShift;
  bool leap = wideYear % 4 == 0 && (wideYear % 100 != 0 || wideYear % 400 == 0);
  switch (monthIndex) {
    case 1:
      return leap ? 29 : 28;
    case 3:
    case 5:
    case 8:
    case 10:
      return 30;
    default:
      return 31;
  }
}

const char* CDay2str(const kz_calday* day)
{
  static thread_local char sBuffer[kDateBufferSize];
  if (day == nullptr) {
    sBuffer[0] = '\0';
    return sBuffer;
  }
  snprintf(sBuffer, sizeof(sBuffer), "%4d/%02d/%02d", static_cast<int>(day->year),
           static_cast<int>(day->month), static_cast<int>(day->day));
  if (day->year == 0)
    memcpy(sBuffer, "ever", 4);
  return sBuffer;
}

kz_calday* str2CDay(const char* text)
{
  kz_calday* day = new kz_calday{0, 0, 0, 0};
  if (text != nullptr && strlen(text) == 10) {
    day->day = static_cast<uint8>(ReadDecimal(text + 8));
    day->month = static_cast<uint8>(ReadDecimal(text + 5));
    day->year = ReadDecimal(text);
    return day;
  }
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  day->year = local.tm_year + 1900;
  day->month = static_cast<uint8>(local.tm_mon + 1);
  day->day = static_cast<uint8>(local.tm_mday);
  return day;
}

int32 txt2int(const char* text)
{
  if (text == nullptr)
    return 0;
  size_t length = strlen(text);
  uint32 code = 0;
  for (size_t back = 1; back <= 4 && back <= length; back++) {
    // Characters count as signed bytes; the sum wraps in 32 bits.
    int32 c = static_cast<signed char>(text[length - back]);
    code += static_cast<uint32>(c) << (8 * (back - 1));
  }
  return static_cast<int32>(code);
}

const char* long2asc(uint32 code)
{
  // Byte by byte from the most significant non-zero byte, which is what reading the code's
  // hexadecimal form two digits at a time gives; a code with an odd number of hexadecimal
  // digits yields its leading byte as a character of its own.
  static thread_local char sBuffer[5];
  int shift = 24;
  while (shift > 0 && ((code >> shift) & 0xff) == 0) shift -= 8;
  int length = 0;
  for (; shift >= 0; shift -= 8) {
    char c = static_cast<char>((code >> shift) & 0xff);
    if (c == '\0')
      break;
    sBuffer[length++] = c;
  }
  sBuffer[length] = '\0';
  return sBuffer;
}

namespace {

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 0;
}

}  // namespace

int hex2int(const char* text)
{
  if (text == nullptr)
    return 0;
  if (text[0] == '$')
    text++;
  if (text[0] == '\0')
    return 0;
  return HexDigit(text[0]) * 16 + HexDigit(text[1]);
}

const char* LongToAsc(uint32 code)
{
  return long2asc(code);
}

int HexToInt(const char* text)
{
  return hex2int(text);
}

int32 ReadDecimal(const char* text, size_t maxLength)
{
  if (text == nullptr)
    return 0;
  size_t i = 0;
  while (i < maxLength && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) i++;
  bool negative = false;
  if (i < maxLength && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    i++;
  }
  int64 value = 0;
  for (; i < maxLength && text[i] >= '0' && text[i] <= '9'; i++) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<int64>(INT32_MAX) + 1)
      value = static_cast<int64>(INT32_MAX) + 1;
  }
  if (negative)
    value = -value;
  if (value > INT32_MAX)
    value = INT32_MAX;
  return static_cast<int32>(value);
}

int32 DateKey(int32 year, int32 month, int32 day)
{
  uint32 key =
      static_cast<uint32>(year) * 10000u + static_cast<uint32>(month) * 100u + static_cast<uint32>(day);
  return static_cast<int32>(key);
}

struct tm LocalDay(int day, int month, int year)
{
  struct tm broken = {};
  broken.tm_mday = Clamp(day, kTimeFieldLimit);
  broken.tm_mon = Clamp(month, kTimeFieldLimit) - 1;
  broken.tm_year = Clamp(year, kTimeFieldLimit) - 1900;
  broken.tm_isdst = -1;
  time_t stamp = mktime(&broken);
  struct tm local = broken;
  if (stamp != static_cast<time_t>(-1))
    localtime_r(&stamp, &local);
  return local;
}

int WeekDay(int day, int month, int year)
{
  return LocalDay(day, month, year).tm_wday;
}

int WeekOfYear(int day, int month, int year)
{
  struct tm local = LocalDay(day, month, year);
  char text[8];
  if (strftime(text, sizeof(text), "%V", &local) == 0)
    return 0;
  return ReadDecimal(text);
}
