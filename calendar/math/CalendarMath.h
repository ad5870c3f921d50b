#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <ctime>

// Calendar arithmetic and date codes shared by the views, the mark days and the export.

// One calendar day; year 0 stands for every year.
struct kz_calday {
  int32 year;
  uint8 month;  // 1-12
  uint8 day;    // 1-31
  uint32 reserved;
};

// 1 for a Gregorian leap year, 0 otherwise.
int isSchaltjahr(int year);
// Days in a month; the index is zero-based and may lie outside 0-11 (it rolls into other years).
int TagePerMonat(int monthIndex, int year);

// The day's date text ("2010/05/03", "ever/12/24"). The text lives in a buffer of the calling
// thread that the next call overwrites; copy it at once.
const char* CDay2str(const kz_calday* day);
// A new record (the caller deletes it) read from a ten-character date text; today for any other.
kz_calday* str2CDay(const char* text);

// The four-character code of a text's last four characters ("user" -> 0x75736572).
int32 txt2int(const char* text);
// The characters of a four-character code ("enUS", "DE"); a per-thread buffer, as CDay2str.
const char* long2asc(uint32 code);
// The value 0-255 of a text's first two hexadecimal digits, after one optional '$'.
int hex2int(const char* text);
const char* LongToAsc(uint32 code);
int HexToInt(const char* text);

// The decimal number at the start of a text read at most maxLength characters far, the way atoi
// reads (leading blanks, an optional sign, digits; 0 when there are none), clamped to int32.
int32 ReadDecimal(const char* text, size_t maxLength = static_cast<size_t>(-1));
// year * 10000 + month * 100 + day, wrapped in 32 bits for years no calendar shows.
int32 DateKey(int32 year, int32 month, int32 day);

// Midnight of a day as the local time library normalises it (a day beyond the month's end
// rolls into the next month). Years far outside the time library's range are clamped.
struct tm LocalDay(int day, int month, int year);
// 0 = Sunday ... 6 = Saturday.
int WeekDay(int day, int month, int year);
// ISO 8601 week number, 1-53.
int WeekOfYear(int day, int month, int year);
