#pragma once

#include <List.h>
#include <SupportDefs.h>

#include <functional>
#include <vector>

class MarkDay;

// The registry's records by month and day, so that a question about one day looks only at the
// records of that day. Records keep their list order within a day. Records appended after the
// last Rebuild are looked at one by one until the next Rebuild.
class MarkDayIndex {
 public:
  MarkDayIndex();

  void Rebuild(const BList& records);
  void Clear();

  // Offers every record of the list that may be on (month, day), in list order, to accept and
  // answers the first one it takes, or null. Empty list slots are offered as null.
  MarkDay* Find(const BList& records, int32 month, int32 day,
                const std::function<bool(MarkDay*)>& accept) const;

 private:
  // 12 months of 31 days; bucket 0 holds the records of no real day.
  static constexpr int32 kBuckets = 12 * 31 + 1;
  static int32 Bucket(int32 month, int32 day);
  MarkDay* Scan(const BList& records, int32 from, const std::function<bool(MarkDay*)>& accept) const;

  std::vector<int32> fStart;    // kBuckets + 1 offsets into fEntries
  std::vector<int32> fEntries;  // list positions, grouped by bucket
  int32 fIndexed;               // the first fIndexed records of the list are in the index
};
