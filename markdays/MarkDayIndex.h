#pragma once

#include <List.h>
#include <SupportDefs.h>

#include <span>
#include <vector>

class MarkDay;

// The registry's records by month and day, so that a question about one day reads only the
// records of that day, from one contiguous run of entries. Each entry keeps what the questions
// compare (year, code, active flag) beside the record, as they were at the last Rebuild: the
// registry rebuilds before the first question after a load or a classification, the only
// steps that change them. Records appended after the last Rebuild are not in the index; a reader takes them
// from the list from Indexed() on.
class MarkDayIndex {
 public:
  struct Entry {
    MarkDay* record;  // null for an empty list slot
    int32 year;
    uint32 code;
    int32 month;
    int32 day;
    bool active;
  };

  MarkDayIndex();

  void Rebuild(const BList& records);
  void Clear();

  // The entries of (month, day) in list order; empty for a day that is none.
  std::span<const Entry> EntriesOf(int32 month, int32 day) const;
  // The list positions below this are in the index.
  int32 Indexed() const { return fIndexed; }
  // An entry read from a record as it is now.
  static Entry EntryOf(MarkDay* record);

 private:
  // 12 months of 31 days; bucket 0 holds the records of no real day and is never answered.
  static constexpr int32 kBuckets = 12 * 31 + 1;
  static int32 Bucket(int32 month, int32 day);

  std::vector<int32> fStart;    // kBuckets + 1 offsets into fEntries
  std::vector<Entry> fEntries;  // grouped by bucket, list order within a bucket
  int32 fIndexed;
};
