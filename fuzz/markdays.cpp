// Arbitrary bytes as a mark-day file: the loader must never read or write outside a buffer,
// and the day index must answer exactly what a scan of every record answers.
#include <CalendarMath.h>
#include <List.h>
#include <MarkDay.h>
#include <MarkDayFile.h>
#include <MarkDayIndex.h>
#include <MarkEDay.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

FILE* sSink = nullptr;

MarkDay* ScanFirst(const BList& records, int32 month, int32 day)
{
  for (int32 i = 0; i < records.CountItems(); i++) {
    MarkDay* record = static_cast<MarkDay*>(records.ItemAt(i));
    if (record->Month() == month && record->Day() == day)
      return record;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The loader reports rejected lines on standard output; keep the fuzzer's output readable.
  if (freopen("/dev/null", "w", stdout) == nullptr)
    abort();
  sSink = fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (file == nullptr)
    return 0;
  BList records;
  MarkDayFile::ReadStream(file, &records);
  fclose(file);

  MarkDayIndex index;
  index.Rebuild(records);
  for (int32 i = 0; i < records.CountItems(); i++) {
    MarkDay* record = static_cast<MarkDay*>(records.ItemAt(i));
    std::span<const MarkDayIndex::Entry> day = index.EntriesOf(record->Month(), record->Day());
    MarkDay* indexed = day.empty() ? nullptr : day.front().record;
    bool realDay = record->Month() >= 1 && record->Month() <= 12 && record->Day() >= 1 && record->Day() <= 31;
    if (indexed != (realDay ? ScanFirst(records, record->Month(), record->Day()) : nullptr))
      abort();
    record->PrintToXML(sSink);
    record->PrintToFile(sSink);
    // Reading the written line again must stay in bounds as well.
    std::string line = "[HD][" + std::string(record->DateText()) + "][" + record->Name() + "][" +
                       long2asc(record->Code()) + "]";
    delete MarkDayFile::SingleDay(line.c_str());
  }
  for (int32 i = 0; i < records.CountItems(); i++) delete static_cast<MarkDay*>(records.ItemAt(i));
  if (MarkDay::Nr != 0 || MarkEDay::Nr != 0)
    abort();
  return 0;
}
