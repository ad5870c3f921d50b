#include "MarkupEscape.h"

#include <SupportDefs.h>

#include <cstring>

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

// Appends the UTF-8 sequence at text[i], or U+FFFD for a byte that starts none; the bytes used.
size_t AppendSequence(const char* text, size_t length, size_t i, std::string* out)
{
  size_t count = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(text), length, i);
  if (count == 0) {
    *out += "\xef\xbf\xbd";
    return 1;
  }
  out->append(text + i, count);
  return count;
}

}  // namespace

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
    i += AppendSequence(text, length, i, &out);
  }
  return out;
}

std::string ValidUtf8(const char* text)
{
  if (text == nullptr)
    return std::string();
  std::string out;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t length = strlen(text);
  for (size_t i = 0; i < length;) {
    if (bytes[i] < 0x80)
      out += text[i++];
    else
      i += AppendSequence(text, length, i, &out);
  }
  return out;
}
