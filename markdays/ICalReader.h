#pragma once

#include <SupportDefs.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// One shown occurrence of an appointment: a timed one at its moment, an all-day one over its
// days (the end day excluded).
struct ICalOccurrence {
  bool allDay = false;
  time_t start = 0;
  int32 year = 0;
  int32 month = 0;
  int32 day = 0;
  int32 days = 1;
  std::string summary;  // valid UTF-8, no control characters
};

// The local years first to last, as the moments they begin and end with: made once for the
// expansion of many calendars.
struct ICalSpan {
  int32 firstYear;
  int32 lastYear;
  time_t start;
  time_t end;
  static ICalSpan Of(int32 firstYear, int32 lastYear);
};

// Where and why reading a file stopped.
struct ICalError {
  int line = 0;
  std::string reason;
};

// The appointments of one iCalendar text (one or more VCALENDARs, each with any number of
// VEVENTs), read with libical. A VEVENT and the VEVENTs of its UID carrying a RECURRENCE-ID are
// one series; occurrences are expanded on demand for a span of years. libical (and the ICU it
// brings) is a module loaded with the first text read: a program without calendar files never
// loads it.
class ICalCalendar {
 public:
  // Instances expanded per series at most, whatever its rule asks for.
  static constexpr int32 kMaxInstances = 10000;

  // Null, with the line and the reason, for a text that is no complete calendar (truncated,
  // not iCalendar) or whose appointment has no readable start; also, at line 0, when the
  // reader's module cannot be loaded.
  static std::unique_ptr<ICalCalendar> Parse(const std::string& text, ICalError* error);
  virtual ~ICalCalendar() = default;

  // Series that are not cancelled.
  virtual int32 CountSeries() const = 0;
  // The occurrences that touch the local years first to last, series by series.
  std::vector<ICalOccurrence> Occurrences(int32 firstYear, int32 lastYear) const;
  virtual std::vector<ICalOccurrence> Occurrences(const ICalSpan& span) const = 0;

  ICalCalendar(const ICalCalendar&) = delete;
  ICalCalendar& operator=(const ICalCalendar&) = delete;

 protected:
  ICalCalendar() = default;
};
