/*
 * Groups records by calendar day in one flat array, with a table of offsets marking where each
 * day's run begins. Rebuild fills both from the list, and EntriesOf cuts out one run without
 * copying, so its span is valid only until the next Rebuild or Clear.
 */
#include "MarkDayIndex.h"

#include <MarkDay.h>

MarkDayIndex::MarkDayIndex() : fStart(kBuckets + 1, 0), fIndexed(0) {}

int32 MarkDayIndex::Bucket(int32 month, int32 day)
{
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return 0;
  // 1 January is bucket 1 and 31 December is 11 * 31 + 31 = 372, the last one.
  return (month - 1) * 31 + day;
}

MarkDayIndex::Entry MarkDayIndex::EntryOf(MarkDay* record)
{
  if (record == nullptr)
    return Entry{nullptr, 0, 0, 0, 0, false};
  return Entry{record, record->Year(), record->Code(), record->Month(), record->Day(), record->IsActive()};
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
  // Running totals: sizes 2, 0, 3 give offsets 0, 2, 2, 5.
  for (int32 b = 0; b < kBuckets; b++) fStart[b + 1] = fStart[b] + sizes[b];
  fEntries.assign(fStart[kBuckets], Entry{});
  std::vector<int32> next(fStart.begin(), fStart.end() - 1);
  for (int32 i = 0; i < count; i++) {
    MarkDay* record = static_cast<MarkDay*>(records.ItemAt(i));
    if (record != nullptr)
      fEntries[next[Bucket(record->Month(), record->Day())]++] = EntryOf(record);
  }
  // Counts empty slots too, since this is a list position and not a number of entries.
  fIndexed = count;
}

std::span<const MarkDayIndex::Entry> MarkDayIndex::EntriesOf(int32 month, int32 day) const
{
  int32 bucket = Bucket(month, day);
  if (bucket == 0)
    return {};
  return std::span<const Entry>(fEntries).subspan(fStart[bucket], fStart[bucket + 1] - fStart[bucket]);
}
