/*
 * Turns the attributes of an appointment file into a dated calendar record. VEventAttributes::Read
 * collects the raw values, VEventTime picks the moment out of them and MakeVEventRecord builds the
 * record for it. The moment may be used only when VEventTime has returned true. Time values are
 * kept as strings but read in two ways: as decimal text for the "no time" test and as binary
 * seconds.
 */
#include "VEvent.h"

#include <CalendarMath.h>
#include <MarkDay.h>
#include <Node.h>
#include <TypeConstants.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct LeadCode {
  const char* text;
  long seconds;
};

constexpr LeadCode kLeadCodes[] = {
    {"5M", 300},  {"10M", 600},  {"15M", 900},  {"30M", 1800}, {"1H", 3600},
    {"2H", 7200}, {"3H", 10800}, {"6H", 21600}, {"1D", 86400}, {"2D", 172800},
};

// Whether code occurs in text; a "5M" that ends a "15M" is that code's, not its own.
bool HasCode(const char* text, const char* code)
{
  // "5M" is the one code in the table that ends another. Without this test "PT15M" would give 1200
  // seconds instead of 900.
  bool fiveMinutes = strcmp(code, "5M") == 0;
  for (const char* at = strstr(text, code); at != nullptr; at = strstr(at + 1, code)) {
    if (!fiveMinutes || at == text || at[-1] != '1')
      return true;
  }
  return false;
}

// The value as text: its bytes up to the first zero.
const char* TextOf(const std::optional<std::string>& value)
{
  return value ? value->c_str() : "";
}

// A time value whose bytes read as a negative decimal number means "no time".
bool ReadsNegative(const std::string& value)
{
  return ReadDecimal(value.c_str(), value.size()) < 0;
}

// The signed 32-bit count of seconds in the value's first four bytes, host byte order.
time_t TimeValueOf(const std::string& value)
{
  // Starts at zero because a value may have only two bytes; the others then count as zero. On a
  // little-endian machine the hex bytes 10 0E 00 00 are 0x0E10, or 3600 seconds.
  int32 seconds = 0;
  memcpy(&seconds, value.data(), std::min(value.size(), sizeof(seconds)));
  return static_cast<time_t>(seconds);
}

std::optional<std::string> ReadValue(const BNode& node, const char* name)
{
  std::vector<char> buffer(VEventAttributes::kMaxValue, 0);
  ssize_t read = node.ReadAttr(name, B_STRING_TYPE, 0, buffer.data(), buffer.size());
  if (read < 0)
    return std::nullopt;
  return VEventAttributes::Value(buffer.data(), static_cast<size_t>(read));
}

}  // namespace

std::optional<std::string> VEventAttributes::Value(const char* bytes, size_t length)
{
  // A lone terminating zero is one byte, so an empty text counts as absent.
  if (bytes == nullptr || length < 2)
    return std::nullopt;
  return std::string(bytes, std::min(length, kMaxValue));
}

VEventAttributes VEventAttributes::Read(const BNode& node)
{
  VEventAttributes event;
  event.summary = ReadValue(node, "EVENT:Summary");
  event.nextAlarm = ReadValue(node, "EVENT:NextA");
  event.alarm = ReadValue(node, "EVENT:Alarm");
  event.warn = ReadValue(node, "EVENT:Warn");
  event.start = ReadValue(node, "EVENT:tStart");
  return event;
}

long EventLeadSeconds(const char* alarm)
{
  if (alarm == nullptr || strstr(alarm, "PT") == nullptr)
    return 0;
  long seconds = 0;
  for (const LeadCode& code : kLeadCodes) {
    // Each code found adds once: "PT1H30M" gives 3600 + 1800 = 5400.
    if (HasCode(alarm, code.text))
      seconds += code.seconds;
  }
  return seconds;
}

bool VEventTime(const VEventAttributes& event, time_t* when)
{
  if (event.nextAlarm) {
    // A next alarm decides alone: a negative one ends the search without a look at the start. The
    // target of when is written only on the paths that return true.
    if (ReadsNegative(*event.nextAlarm))
      return false;
    *when = TimeValueOf(*event.nextAlarm) + EventLeadSeconds(event.alarm ? TextOf(event.alarm) : nullptr);
    printf(" NextAlarm: %s ", TextOf(event.alarm));
    return true;
  }
  if (event.warn && strcmp(TextOf(event.warn), "idle") != 0) {
    printf(" Warn: %s ", TextOf(event.warn));
    if (!event.start || ReadsNegative(*event.start))
      return false;
    *when = TimeValueOf(*event.start);
    return true;
  }
  return false;
}

MarkDay* MakeVEventRecord(time_t when, const std::optional<std::string>& summary)
{
  struct tm local;
  if (localtime_r(&when, &local) == nullptr)
    return nullptr;
  char clock[16];
  char date[16];
  strftime(clock, sizeof(clock), "%H:%M ", &local);
  strftime(date, sizeof(date), "%Y/%m/%d", &local);
  // At 14:30 the summary "Dentist" gives the name " 14:30 Dentist".
  std::string name = std::string(" ") + clock + (summary ? TextOf(summary) : " - no info -");
  printf("[%s]", date);
  printf(" %s\n", name.c_str());

  MarkDay* record = new MarkDay();
  record->NewName(name.c_str());
  record->NewDate(date);
  record->SetCode('evnt');
  // Stays inactive until STMarkups::CheckHolidays copies the events setting into it.
  record->SetActive(false);
  return record;
}
