// Arbitrary attribute values of an appointment file: reading the time and making the record
// must stay in bounds, and every record made must be a real local day with its time in its name.
#include <MarkDay.h>
#include <VEvent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Five values, each a two-byte length (little-endian) and that many bytes; what is missing at
// the end of the input is an absent value.
std::optional<std::string> NextValue(const uint8_t** data, size_t* size)
{
  if (*size < 2)
    return std::nullopt;
  size_t length = (*data)[0] | (static_cast<size_t>((*data)[1]) << 8);
  *data += 2;
  *size -= 2;
  length = length < *size ? length : *size;
  std::optional<std::string> value = VEventAttributes::Value(reinterpret_cast<const char*>(*data), length);
  *data += length;
  *size -= length;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The scanner traces on standard output; keep the fuzzer's output readable.
  if (freopen("/dev/null", "w", stdout) == nullptr)
    abort();
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  VEventAttributes event;
  event.summary = NextValue(&data, &size);
  event.nextAlarm = NextValue(&data, &size);
  event.alarm = NextValue(&data, &size);
  event.warn = NextValue(&data, &size);
  event.start = NextValue(&data, &size);
  for (const auto* value : {&event.summary, &event.nextAlarm, &event.alarm, &event.warn, &event.start})
    if (*value && (value->value().size() < 2 || value->value().size() > VEventAttributes::kMaxValue))
      abort();

  time_t when = 0;
  if (!VEventTime(event, &when))
    return 0;
  MarkDay* record = MakeVEventRecord(when, event.summary);
  if (record == nullptr)
    abort();
  struct tm local;
  localtime_r(&when, &local);
  char clock[16];
  strftime(clock, sizeof(clock), " %H:%M ", &local);
  if (record->Code() != 'evnt' || record->IsActive() || record->Year() != local.tm_year + 1900 ||
      record->Month() != local.tm_mon + 1 || record->Day() != local.tm_mday ||
      strncmp(record->Name(), clock, strlen(clock)) != 0)
    abort();
  delete record;
  if (MarkDay::Nr != 0)
    abort();
  return 0;
}
