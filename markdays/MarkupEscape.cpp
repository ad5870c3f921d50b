#include "MarkupEscape.h"

#include <SupportDefs.h>
#include <Utf8Text.h>

#include <cstring>

std::string EscapeMarkup(const char* text)
{
  if (text == nullptr)
    return std::string();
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
