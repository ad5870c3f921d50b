#include "MarkDay.h"

#include <MarkupEscape.h>

#include <cstring>
#include <memory>

int32 MarkDay::Nr = 0;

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
  // Any text that is not ten characters long asks for today.
  std::unique_ptr<kz_calday> today(str2CDay("Datum"));
  strncpy(fDate, CDay2str(today.get()), kMaxDateLength);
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
