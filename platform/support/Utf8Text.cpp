/*
 * Copies text one sequence at a time: a helper measures the sequence at a position, and the loop
 * copies that many bytes or writes a replacement.
 */
#include "Utf8Text.h"

#include <cstring>

namespace {

// The length of the valid UTF-8 sequence at text[i], 0 when the bytes there are none.
size_t Utf8SequenceLength(const unsigned char* text, size_t length, size_t i)
{
  unsigned char lead = text[i];
  if (lead < 0x80)
    return 1;
  size_t count;
  uint32 minimum;
  // c0 and c1 are left out because they could only start overlong forms.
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
  // Must come before the loop, which reads the following bytes.
  if (i + count > length)
    return 0;
  // Keeps the lead byte's payload: the mask is 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. e2 82 ac
  // builds up 0x2, 0x82, 0x20ac.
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

}  // namespace

std::string ValidUtf8(const char* text, size_t length)
{
  std::string out;
  if (text == nullptr)
    return out;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    size_t count = Utf8SequenceLength(bytes, length, i);
    if (count == 0) {
      out += "\xef\xbf\xbd";
      // Skips one byte only, so that c3 41 still yields the "A".
      i++;
    } else {
      out.append(text + i, count);
      i += count;
    }
  }
  return out;
}

std::string ValidUtf8(const char* text)
{
  return text != nullptr ? ValidUtf8(text, strlen(text)) : std::string();
}
