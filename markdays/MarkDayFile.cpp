#include "MarkDayFile.h"

#include <CalendarMath.h>
#include <MarkDay.h>
#include <MarkEDay.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The first field of a single-day line starts after "[HD][".
constexpr size_t kFirstField = 5;
constexpr size_t kCodeLength = 4;

// A field whose first '/' is its fifth character is a date text.
bool IsDateField(std::string_view field)
{
  size_t slash = field.find('/');
  return slash == 4;
}

// The field opening at start and closed by the next ']'; false when that ']' is missing.
bool NextField(std::string_view line, size_t start, std::string_view* field, size_t* close)
{
  if (start > line.size())
    return false;
  size_t end = line.find(']', start);
  if (end == std::string_view::npos)
    return false;
  *field = line.substr(start, end - start);
  *close = end;
  return true;
}

}  // namespace

bool MarkDayFile::IsComment(const char* line)
{
  return line[0] == ';';
}

bool MarkDayFile::IsExpansion(const char* line)
{
  return strstr(line, "[ED]") != nullptr && strstr(line, "][") != nullptr;
}

bool MarkDayFile::IsSingleDay(const char* line)
{
  return !IsExpansion(line) && (strstr(line, "[MD]") != nullptr || strstr(line, "[HD]") != nullptr) &&
         strstr(line, "][") != nullptr;
}

MarkDay* MarkDayFile::SingleDay(const char* line)
{
  std::string_view text(line);
  std::string_view fields[3];
  int found = 0;
  size_t start = kFirstField;
  for (; found < 3; found++) {
    size_t close;
    if (!NextField(text, start, &fields[found], &close))
      break;
    start = close + 2;  // past "]["
  }
  // A record's date text has room for 11 characters; a longer date field refuses the line
  // rather than keeping a cut date that would read as another day.
  for (int i = 0; i < found && i < 2; i++) {
    if (IsDateField(fields[i]) && fields[i].size() > static_cast<size_t>(MarkDay::kMaxDateLength)) {
      printf("MD can't Add: tDatum too long {%.*s}\n", static_cast<int>(fields[i].size()), fields[i].data());
      return nullptr;
    }
  }
  MarkDay* record = new MarkDay();
  for (int i = 0; i < found && i < 2; i++) {
    std::string value(fields[i]);
    if (IsDateField(fields[i]))
      record->NewDate(value.c_str());
    else
      record->NewName(value.c_str());
  }
  if (found == 3 && !fields[2].empty()) {
    std::string code(fields[2].substr(0, kCodeLength));
    record->SetCode(static_cast<uint32>(txt2int(code.c_str())));
  }
  return record;
}

int32 MarkDayFile::ReadLine(const char* line, BList* records)
{
  if (line == nullptr || IsComment(line))
    return 0;
  if (IsExpansion(line)) {
    MarkEDay expansion;
    if (!expansion.SetFromLine(line))
      return 0;
    return expansion.AddToMarkDayList(records);
  }
  if (!IsSingleDay(line))
    return 0;
  MarkDay* record = SingleDay(line);
  if (record == nullptr)
    return 0;
  if (records == nullptr || !records->AddItem(record)) {
    delete record;
    return 0;
  }
  return 1;
}

int32 MarkDayFile::ReadStream(FILE* file, BList* records)
{
  if (file == nullptr)
    return 0;
  char line[kMaxLine + 2];
  int32 added = 0;
  while (fgets(line, sizeof(line), file) != nullptr) added += ReadLine(line, records);
  return added;
}
