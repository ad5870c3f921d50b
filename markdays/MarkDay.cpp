#include "MarkDay.h"

#include <MarkupEscape.h>

#include <cstring>
#include <ctime>
#include <memory>

int32 MarkDay::Nr = 0;

namespace {

// Today's date text for a new record. A file's records are all made within a second or two,
// so the clock is converted again only when the second or the zone has changed: the zone as the
// time library last read it, which is the one its conversion uses.
const char* TodayText()
{
  struct Key {
    time_t second;
    const char* standardName;
    const char* summerName;
    long offset;
    bool operator==(const Key&) const = default;
  };
  static thread_local Key sKey{-1, nullptr, nullptr, 0};
  static thread_local char sText[MarkDay::kMaxDateLength + 1];
  Key key{time(nullptr), tzname[0], tzname[1], timezone};
  if (!(key == sKey)) {
    // Any text that is not ten characters long asks for today.
    std::unique_ptr<kz_calday> today(str2CDay("Datum"));
    memset(sText, 0, sizeof(sText));
    strncpy(sText, CDay2str(today.get()), MarkDay::kMaxDateLength);
    // The conversion may have read the zone for the first time.
    sKey = Key{key.second, tzname[0], tzname[1], timezone};
  }
  return sText;
}

}  // namespace

MarkDay::MarkDay()
    : fNumber(++Nr),
      fCode(kDefaultCode),
      fDate(),
      fName("--no-name--"),
      fDay(0),
      fMonth(0),
      fYear(0),
      fClass(MDC_NONE),
      fActive(true)
{
  memcpy(fDate, TodayText(), sizeof(fDate));
}

MarkDay::MarkDay(const char* name, const kz_calday* day)
    : fNumber(++Nr),
      fCode(kDefaultCode),
      fDate(),
      fName(name != nullptr ? name : ""),
      fDay(0),
      fMonth(0),
      fYear(0),
      fClass(MDC_NONE),
      fActive(true)
{
  strncpy(fDate, CDay2str(day), kMaxDateLength);
  DateInData();
}

MarkDay::~MarkDay()
{
  Nr--;
}

void MarkDay::NewName(const char* text)
{
  fName.SetTo(text != nullptr ? text : "");
}

bool MarkDay::NewDate(const char* text)
{
  if (text == nullptr || strlen(text) > static_cast<size_t>(kMaxDateLength))
    return false;
  strcpy(fDate, text);
  DateInData();
  return true;
}

void MarkDay::DateInData()
{
  size_t length = strlen(fDate);
  fYear = ReadDecimal(fDate);
  fMonth = length > 5 ? ReadDecimal(fDate + 5) : 0;
  fDay = length > 8 ? ReadDecimal(fDate + 8) : 0;
}

void MarkDay::PrintToStream()
{
  printf("[%3ld][%10s][%s][%s]\n", static_cast<long>(fNumber), fDate, fName.String(), long2asc(fCode));
}

void MarkDay::PrintToFile(FILE* file)
{
  if (file == nullptr)
    return;
  fprintf(file, "[HD][%10s][%s][%s]\n", fDate, fName.String(), long2asc(fCode));
}

void MarkDay::PrintToXML(FILE* file)
{
  if (file == nullptr)
    return;
  fprintf(file, "<MarkDay><hd_r>%s</hd_r><hd_d>%10s</hd_d><hd_c>%s</hd_c></MarkDay>\n",
          EscapeMarkup(long2asc(fCode)).c_str(), EscapeMarkup(fDate).c_str(),
          EscapeMarkup(fName.String()).c_str());
}
