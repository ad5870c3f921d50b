/*
 * Turns one "[ED][name][regions][dates]" line into MarkDay records, one for each pairing of a
 * region with a date. Split cuts the line into views of the caller's text, both for the working
 * path and for the diagnostic one. SetFromLine copies those views into the object, and
 * AddToMarkDayList checks the copies before it makes a record. Nr, shared by the objects, counts
 * those alive and supplies their numbers.
 */
#include "MarkEDay.h"

#include <CalendarMath.h>
#include <MarkDay.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int32 MarkEDay::Nr = 0;

namespace {

constexpr const char* kForbiddenDateChars = ",.:|/";

std::string_view WithoutNewline(const char* line)
{
  std::string_view text(line != nullptr ? line : "");
  if (!text.empty() && text.back() == '\n')
    text.remove_suffix(1);
  return text;
}

bool IsSeparator(char c)
{
  // Without the cast, a byte of 0x80 or more held in a signed char would be negative and count as
  // a separator, which would tear UTF-8 text apart.
  unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7f;
}

// Items separated by white space or control characters; empty items are skipped.
std::vector<std::string> Items(std::string_view field)
{
  std::vector<std::string> items;
  size_t i = 0;
  while (i < field.size()) {
    while (i < field.size() && IsSeparator(field[i])) i++;
    size_t start = i;
    while (i < field.size() && !IsSeparator(field[i])) i++;
    if (i > start)
      items.emplace_back(field.substr(start, i - start));
  }
  return items;
}

// The date text of a yyyymmdd item; a year of 0 (or no digits) is every year.
std::string DateTextOf(const std::string& item)
{
  int32 year = ReadDecimal(item.c_str(), 4);
  // The size tests keep the offsets inside a short item. "20241225" gives "2024/12/25", "00001225"
  // gives "ever/12/25" and a bare "2024" gives "2024/00/00".
  int32 month = item.size() > 4 ? ReadDecimal(item.c_str() + 4, 2) : 0;
  int32 day = item.size() > 6 ? ReadDecimal(item.c_str() + 6, 2) : 0;
  char text[32];
  if (year == 0)
    snprintf(text, sizeof(text), "ever/%02d/%02d", static_cast<int>(month), static_cast<int>(day));
  else
    snprintf(text, sizeof(text), "%04d/%02d/%02d", static_cast<int>(year), static_cast<int>(month),
             static_cast<int>(day));
  return text;
}

}  // namespace

MarkEDay::MarkEDay() : fNumber(++Nr), fRegions("-n/a-"), fDates("-n/a-"), fCount(0)
{
  fName.SetToFormat("-MED-n/a-%ld-", static_cast<long>(fNumber));
}

// The delegated constructor sets placeholders first, so a line that does not split leaves a dates
// text of five characters, which CheckFields refuses.
MarkEDay::MarkEDay(const char* line) : MarkEDay()
{
  SetFromLine(line);
}

MarkEDay::~MarkEDay()
{
  Nr--;
}

MarkEDay::Fields MarkEDay::Split(std::string_view line)
{
  Fields fields{};
  size_t tag = line.find("[ED]");
  // Each search starts behind the last hit and a miss is passed on, so one lost opening makes the
  // later positions -1 too. "[ED][Xmas][enUS][20241225]" gives 0, 3, 9, 15 and 25.
  size_t nameAt = line.find("][");
  size_t regionsAt = nameAt == std::string_view::npos ? nameAt : line.find("][", nameAt + 2);
  size_t datesAt = regionsAt == std::string_view::npos ? regionsAt : line.find("][", regionsAt + 2);
  size_t endAt = datesAt == std::string_view::npos ? datesAt : line.find(']', datesAt + 2);
  size_t found[5] = {tag, nameAt, regionsAt, datesAt, endAt};
  for (int i = 0; i < 5; i++) {
    fields.positions[i] = found[i] == std::string_view::npos ? -1 : static_cast<long>(found[i]);
    // The tag's position is only reported; i > 0 leaves it out of the missing count.
    if (i > 0 && found[i] == std::string_view::npos)
      fields.missing++;
  }
  if (fields.missing > 0)
    return fields;
  // Every ']' ends a field, so a field runs from its opening to the next one.
  auto field = [&](size_t start) {
    size_t close = line.find(']', start);
    return line.substr(start, close - start);
  };
  fields.name = field(nameAt + 2);
  fields.regions = field(regionsAt + 2);
  fields.dates = line.substr(datesAt + 2, endAt - datesAt - 2);
  return fields;
}

bool MarkEDay::SetFromLine(const char* line)
{
  std::string_view text = WithoutNewline(line);
  Fields fields = Split(text);
  if (fields.missing > 0) {
    printf(" [ED]: %ld name: %ld regions: %ld dates: %ld end: %ld\n", fields.positions[0],
           fields.positions[1], fields.positions[2], fields.positions[3], fields.positions[4]);
    printf("-ERROR(%d): '%.*s'\n", static_cast<int>(fields.missing), static_cast<int>(text.size()),
           text.data());
    return false;
  }
  // The views carry no terminating zero, so their lengths must be passed; the limits count bytes.
  // Nothing is assigned before the line has split, so a failed call keeps the former fields.
  fName.SetTo(fields.name.data(), min_c<int32>(static_cast<int32>(fields.name.size()), kMaxName));
  fRegions.SetTo(fields.regions.data(), min_c<int32>(static_cast<int32>(fields.regions.size()), kMaxRegions));
  fDates.SetTo(fields.dates.data(), min_c<int32>(static_cast<int32>(fields.dates.size()), kMaxDates));
  return true;
}

bool MarkEDay::CheckFields() const
{
  // The limits test the whole field, not each item: at least four characters of regions and eight
  // of dates, the size of one yyyymmdd.
  if (fRegions.Length() <= 3) {
    printf("MED can't Add: tRegions Bad {%s}\n", fRegions.String());
    return false;
  }
  if (fDates.Length() <= 7) {
    printf("MED can't Add: tDatum Bad {%s}\n", fDates.String());
    return false;
  }
  // strcspn gives the text's length when none of the characters occurs. For "2024/12/25" it gives
  // 4, and the trace shows "/12/25".
  size_t bad = strcspn(fDates.String(), kForbiddenDateChars);
  if (bad < static_cast<size_t>(fDates.Length())) {
    printf("MED can't Add: tDatum ungueltiges Zeichen {%s}\n", fDates.String() + bad);
    return false;
  }
  return true;
}

int32 MarkEDay::AddToMarkDayList(BList* list)
{
  fCount = 0;
  if (!CheckFields())
    return 0;
  std::vector<std::string> dates = Items(fDates.Std());
  for (const std::string& region : Items(fRegions.Std())) {
    int32 code = txt2int(region.c_str());
    for (const std::string& date : dates) {
      MarkDay* record = new MarkDay();
      record->NewDate(DateTextOf(date).c_str());
      record->NewName(fName.String());
      record->SetCode(static_cast<uint32>(code));
      // Counted whether or not a list takes the record, so a null list gives a dry count: 2
      // regions and 3 dates return 6.
      fCount++;
      if (list == nullptr || !list->AddItem(record))
        delete record;
    }
  }
  return fCount;
}

bool MarkEDay::ListAsMarkDay(const char* line)
{
  std::string_view text = WithoutNewline(line);
  Fields fields = Split(text);
  int length = static_cast<int>(text.size());
  if (fields.positions[1] < 0 || fields.positions[2] < 0 || fields.positions[3] < 0) {
    printf("C ERROR: '%.*s'\n", length, text.data());
    return false;
  }
  if (fields.positions[4] < 0) {
    printf("D ERROR: '%.*s'\n", length, text.data());
    return false;
  }
  printf(" name: '%.*s'\n regions: '%.*s'\n dates: '%.*s'\n", static_cast<int>(fields.name.size()),
         fields.name.data(), static_cast<int>(fields.regions.size()), fields.regions.data(),
         static_cast<int>(fields.dates.size()), fields.dates.data());
  return true;
}

int32 MarkEDay::InListAsMarkDay(const char* line, BList* /*list*/)
{
  if (!ListAsMarkDay(line))
    return 0;
  // This path does not run CheckFields, so it prints combinations even for a regions field such as
  // "US" that AddToMarkDayList refuses. The cuts match those of SetFromLine.
  Fields fields = Split(WithoutNewline(line));
  std::string name(fields.name.substr(0, kMaxName));
  std::vector<std::string> dates = Items(fields.dates.substr(0, kMaxDates));
  int32 combinations = 0;
  for (const std::string& region : Items(fields.regions.substr(0, kMaxRegions))) {
    for (const std::string& date : dates) {
      printf("  (%s, %s, %s)\n", name.c_str(), region.c_str(), DateTextOf(date).c_str());
      combinations++;
    }
  }
  return combinations;
}

void MarkEDay::PrintToStream()
{
  printf("(%3ld|%4ld) [ED][%s][%s][%s]\n", static_cast<long>(fNumber), static_cast<long>(fCount),
         fName.String(), fRegions.String(), fDates.String());
}
