#pragma once

#include <SupportDefs.h>

#include <ctime>
#include <optional>
#include <string>

class BNode;
class MarkDay;

// The "EVENT:..." attributes of one appointment file, as another program of the desktop
// writes them. A value counts as present when at least two bytes of it were read.
struct VEventAttributes {
  // Bytes read of each value at most.
  static constexpr size_t kMaxValue = 1024;

  std::optional<std::string> summary;    // "EVENT:Summary"
  std::optional<std::string> nextAlarm;  // "EVENT:NextA": seconds since 1970 in its first four bytes
  std::optional<std::string> alarm;      // "EVENT:Alarm": lead time such as "PT15M"
  std::optional<std::string> warn;       // "EVENT:Warn": "idle" when nothing is pending
  std::optional<std::string> start;      // "EVENT:tStart": as "EVENT:NextA"

  // Reads the five values of a file as strings ('CSTR').
  static VEventAttributes Read(const BNode& node);
  // A value kept as it was read: an absent one when fewer than two bytes are given.
  static std::optional<std::string> Value(const char* bytes, size_t length);
};

// The seconds of lead time an alarm text asks for; 0 unless it contains "PT".
long EventLeadSeconds(const char* alarm);

// The moment an appointment shows at: its next alarm plus the lead time, or, without an alarm
// while a warning is pending, its start. False for an appointment without a usable time.
// Writes the scanner's trace of the alarm or the warning.
bool VEventTime(const VEventAttributes& event, time_t* when);

// The inactive 'evnt' record of an appointment at a moment, dated on its local day and named
// with its local time of day and summary (" - no info -" without one). Writes its trace.
MarkDay* MakeVEventRecord(time_t when, const std::optional<std::string>& summary);
