#include "MarkupEscape.h"

#include <SupportDefs.h>
#include <Utf8Text.h>

std::string EscapeMarkup(const char* text)
{
  std::string out;
  for (char c : ValidUtf8(text)) {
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
        // Bytes of a multi-byte character are kept; control characters XML cannot carry are not.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
          out += c;
        break;
    }
  }
  return out;
}
