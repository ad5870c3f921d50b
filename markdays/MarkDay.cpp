#include "MarkDay.h"

#include <cstring>
#include <memory>
#include <string>

int32 MarkDay::Nr = 0;

namespace {

// The length of the UTF-8 sequence starting at text[i], or 0 when the bytes there are no
// valid sequence.
size_t Utf8SequenceLength(const unsigned char* text, size_t length, size_t i)
{
  unsigned char lead = text[i];
  size_t count;
  uint32 minimum;
  if (lead >= 0xc2 && lead <= 0xdf) {
    count = 2;
    minimum = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    count = 3;
    minimum = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    count = 4;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + count > length)
    return 0;
  uint32 point = lead & (0x3f >> (count - 1));
  for (size_t k = 1; k < count; k++) {
    if ((text[i + k] & 0xc0) != 0x80)
      return 0;
    point = (point << 6) | (text[i + k] & 0x3f);
  }
  if (point < minimum || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
    return 0;
  return count;
}

// Character data that keeps an XML file well-formed whatever the record holds: markup
// characters become references, control characters XML cannot carry are dropped and bytes
// that are not UTF-8 become U+FFFD.
std::string XmlEscape(const char* text)
{
  std::string out;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t length = strlen(text);
  for (size_t i = 0; i < length;) {
    unsigned char c = bytes[i];
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            out += static_cast<char>(c);
          break;
      }
      i++;
      continue;
    }
    size_t count = Utf8SequenceLength(bytes, length, i);
    if (count == 0) {
      out += "\xef\xbf\xbd";
      i++;
    } else {
      out.append(text + i, count);
      i += count;
    }
  }
  return out;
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
          XmlEscape(long2asc(fCode)).c_str(), XmlEscape(fDate).c_str(), XmlEscape(fName.String()).c_str());
}
