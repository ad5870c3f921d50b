#include "MarkDayIndex.h"

#include <MarkDay.h>

MarkDayIndex::MarkDayIndex() : fStart(kBuckets + 1, 0), fIndexed(0) {}

int32 MarkDayIndex::Bucket(int32 month, int32 day)
{
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return 0;
  return (month - 1) * 31 + day;
}

void MarkDayIndex::Clear()
{
  fStart.assign(kBuckets + 1, 0);
  fEntries.clear();
  fIndexed = 0;
}

void MarkDayIndex::Rebuild(const BList& records)
{
  // Counting sort by bucket keeps list order within each bucket.
  int32 count = records.CountItems();
  std::vector<int32> sizes(kBuckets, 0);
  for (int32 i = 0; i < count; i++) {
    const MarkDay* record = static_cast<const MarkDay*>(records.ItemAt(i));
    if (record != nullptr)
      sizes[Bucket(record->Month(), record->Day())]++;
  }
  fStart.assign(kBuckets + 1, 0);
  for (int32 b = 0; b < kBuckets; b++) fStart[b + 1] = fStart[b] + sizes[b];
  fEntries.assign(fStart[kBuckets], 0);
  std::vector<int32> next(fStart.begin(), fStart.end() - 1);
  for (int32 i = 0; i < count; i++) {
    const MarkDay* record = static_cast<const MarkDay*>(records.ItemAt(i));
    if (record != nullptr)
      fEntries[next[Bucket(record->Month(), record->Day())]++] = i;
  }
  fIndexed = count;
}

MarkDay* MarkDayIndex::Scan(const BList& records, int32 from,
                            const std::function<bool(MarkDay*)>& accept) const
{
  for (int32 i = from; i < records.CountItems(); i++) {
    MarkDay* record = static_cast<MarkDay*>(records.ItemAt(i));
    if (accept(record))
      return record;
  }
  return nullptr;
}

MarkDay* MarkDayIndex::Find(const BList& records, int32 month, int32 day,
                            const std::function<bool(MarkDay*)>& accept) const
{
  // A list that shrank behind the index's back is read in full.
  if (records.CountItems() < fIndexed)
    return Scan(records, 0, accept);
  int32 bucket = Bucket(month, day);
  for (int32 k = fStart[bucket]; k < fStart[bucket + 1]; k++) {
    MarkDay* record = static_cast<MarkDay*>(records.ItemAt(fEntries[k]));
    if (record != nullptr && accept(record))
      return record;
  }
  return Scan(records, fIndexed, accept);
}
