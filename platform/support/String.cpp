/*
 * Implements an editable byte string over a single std::string. Editing methods return the string
 * itself so that calls chain, and a null C string counts as empty text or as nothing to do.
 * Positions arrive as signed int32 and are checked or clamped before they reach std::string, which
 * throws for a start past its end and would read a negative number as a huge one. Lengths that
 * come with a C string pass through BoundedLength first.
 */
#include <String.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Looks for the terminator only within maxLength bytes, so the text needs none if it is at least
// that long. "abc" with 10 gives 3, "abcdef" with 4 gives 4. Null gives 0, which fits the "" that
// callers pass in its place.
size_t BoundedLength(const char* text, int32 maxLength)
{
  if (text == nullptr || maxLength <= 0)
    return 0;
  const void* end = memchr(text, '\0', static_cast<size_t>(maxLength));
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : static_cast<size_t>(maxLength);
}

int32 Clamp(int32 value, int32 low, int32 high)
{
  return std::max(low, std::min(value, high));
}

}  // namespace

BString::BString(const char* text) : fData(text ? text : "") {}

BString::BString(const char* text, int32 maxLength) : fData(text ? text : "", BoundedLength(text, maxLength))
{
}

BString& BString::operator=(const char* text)
{
  return SetTo(text);
}

BString& BString::operator=(char c)
{
  return SetTo(c, 1);
}

// Counts the bytes that do not have the form 10xxxxxx, since UTF-8 uses that form only for
// continuation bytes. The two bytes c3 a9 therefore count as one character. The text is not
// validated.
int32 BString::CountChars() const
{
  int32 count = 0;
  for (unsigned char c : fData) {
    if ((c & 0xc0) != 0x80)
      count++;
  }
  return count;
}

char BString::ByteAt(int32 index) const
{
  // 0 also stands for a NUL byte inside the text, so only a comparison with Length() tells the two
  // apart.
  if (index < 0 || index >= Length())
    return 0;
  return fData[index];
}

BString& BString::SetTo(const char* text)
{
  fData.assign(text ? text : "");
  return *this;
}

BString& BString::SetTo(const char* text, int32 maxLength)
{
  fData.assign(text ? text : "", BoundedLength(text, maxLength));
  return *this;
}

BString& BString::SetTo(char c, int32 count)
{
  // A negative count would turn into a huge size, so it gives an empty string instead.
  fData.assign(count > 0 ? count : 0, c);
  return *this;
}

BString& BString::SetToFormat(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it works on a copy and leaves args fresh for
  // the pass that writes. The arguments must not point into this string, because the resize comes
  // before they are read again.
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    fData.clear();
  } else {
    // The measured length leaves out the terminator. For "%d" with 42 it is 2, and the second pass
    // gets room for 3 bytes, its NUL landing on the one std::string keeps after its end.
    fData.resize(static_cast<size_t>(length));
    vsnprintf(fData.data(), static_cast<size_t>(length) + 1, format, args);
  }
  va_end(args);
  return *this;
}

BString& BString::Adopt(BString& from)
{
  fData = std::move(from.fData);
  // A moved-from std::string has unspecified contents, so it is emptied explicitly.
  from.fData.clear();
  return *this;
}

BString& BString::Append(const BString& text)
{
  fData.append(text.fData);
  return *this;
}

BString& BString::Append(const char* text)
{
  if (text)
    fData.append(text);
  return *this;
}

BString& BString::Append(const char* text, int32 length)
{
  fData.append(text ? text : "", BoundedLength(text, length));
  return *this;
}

BString& BString::Append(char c, int32 count)
{
  if (count > 0)
    fData.append(static_cast<size_t>(count), c);
  return *this;
}

BString& BString::Prepend(const char* text)
{
  if (text)
    fData.insert(0, text);
  return *this;
}

BString& BString::Insert(const char* text, int32 position)
{
  // Positions outside the text move to the nearest end: in a text of 3 bytes, -1 inserts at the
  // front and 10 appends.
  if (text)
    fData.insert(Clamp(position, 0, Length()), text);
  return *this;
}

BString& BString::Insert(char c, int32 count, int32 position)
{
  if (count > 0)
    fData.insert(Clamp(position, 0, Length()), static_cast<size_t>(count), c);
  return *this;
}

BString& BString::Truncate(int32 newLength)
{
  // Only shortens; a longer or negative length changes nothing. The cut is made at a byte and can
  // split a UTF-8 character.
  if (newLength >= 0 && newLength < Length())
    fData.resize(newLength);
  return *this;
}

BString& BString::Remove(int32 from, int32 length)
{
  // erase() stops at the end of the text, so removing 10 bytes from position 3 of "hello" leaves
  // "hel".
  if (from >= 0 && from < Length() && length > 0)
    fData.erase(from, length);
  return *this;
}

BString& BString::RemoveFirst(const char* text)
{
  return ReplaceFirst(text, "");
}

BString& BString::RemoveAll(const char* text)
{
  return ReplaceAll(text, "");
}

BString& BString::Trim()
{
  // Takes an unsigned char because isspace() is undefined for negative values, which bytes from
  // 0x80 up have where char is signed.
  auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
  size_t start = 0;
  while (start < fData.size() && isBlank(fData[start])) start++;
  // One past the last byte kept. In a text of blanks only, start is already at the end, so the
  // next loop stops at once and the result is empty.
  size_t end = fData.size();
  while (end > start && isBlank(fData[end - 1])) end--;
  fData = fData.substr(start, end - start);
  return *this;
}

BString& BString::ReplaceFirst(const char* old, const char* replacement)
{
  if (old == nullptr || *old == '\0')
    return *this;
  size_t at = fData.find(old);
  if (at != std::string::npos)
    fData.replace(at, strlen(old), replacement ? replacement : "");
  return *this;
}

BString& BString::ReplaceAll(const char* old, const char* replacement)
{
  // An empty pattern matches at every position, so the loop below would never end.
  if (old == nullptr || *old == '\0')
    return *this;
  std::string with = replacement ? replacement : "";
  size_t oldLength = strlen(old);
  size_t at = 0;
  while ((at = fData.find(old, at)) != std::string::npos) {
    fData.replace(at, oldLength, with);
    // Steps over the inserted text so that it is not searched again. Replacing "a" with "aa" in
    // "aba" resumes at 2, then at 5, and ends with "aabaa".
    at += with.size();
  }
  return *this;
}

BString& BString::ReplaceAll(char old, char replacement)
{
  std::replace(fData.begin(), fData.end(), old, replacement);
  return *this;
}

BString& BString::ToLower()
{
  // Works byte by byte under the current C locale; in the "C" locale only ASCII letters change.
  for (char& c : fData) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}

BString& BString::ToUpper()
{
  for (char& c : fData) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}

BString& BString::CopyInto(BString& into, int32 from, int32 length) const
{
  // A start equal to Length() is allowed and gives an empty result; substr() would throw only
  // beyond that. It also shortens a length that runs past the end.
  if (from < 0 || from > Length() || length < 0)
    into.fData.clear();
  else
    into.fData = fData.substr(from, length);
  return into;
}

void BString::CopyInto(char* into, int32 from, int32 length) const
{
  if (into == nullptr || from < 0 || from > Length() || length < 0)
    return;
  // Copies no more than the text holds and adds no terminator, so the caller has to write one if
  // it needs it.
  size_t n = std::min(static_cast<size_t>(length), fData.size() - from);
  memcpy(into, fData.data() + from, n);
}

int32 BString::FindFirst(const char* text, int32 fromOffset) const
{
  // Starting exactly at Length() is allowed; only an empty text is found there.
  if (text == nullptr || fromOffset < 0 || fromOffset > Length())
    return B_ERROR;
  size_t at = fData.find(text, fromOffset);
  return at == std::string::npos ? B_ERROR : static_cast<int32>(at);
}

int32 BString::FindFirst(char c, int32 fromOffset) const
{
  if (fromOffset < 0 || fromOffset > Length())
    return B_ERROR;
  size_t at = fData.find(c, fromOffset);
  return at == std::string::npos ? B_ERROR : static_cast<int32>(at);
}

int32 BString::FindLast(const char* text) const
{
  if (text == nullptr)
    return B_ERROR;
  size_t at = fData.rfind(text);
  return at == std::string::npos ? B_ERROR : static_cast<int32>(at);
}

int32 BString::FindLast(char c) const
{
  size_t at = fData.rfind(c);
  return at == std::string::npos ? B_ERROR : static_cast<int32>(at);
}

int32 BString::IFindFirst(const char* text, int32 fromOffset) const
{
  if (text == nullptr || fromOffset < 0 || fromOffset > Length())
    return B_ERROR;
  size_t n = strlen(text);
  // Adding n on the left avoids a subtraction that would wrap when the pattern is longer than the
  // text: 0 + 5 <= 3 is simply false and the search fails.
  for (size_t at = fromOffset; at + n <= fData.size(); at++) {
    if (strncasecmp(fData.c_str() + at, text, n) == 0)
      return static_cast<int32>(at);
  }
  return B_ERROR;
}

bool BString::StartsWith(const char* text) const
{
  // compare() uses only the bytes that exist, so a text shorter than the prefix comes out unequal.
  return text && fData.compare(0, strlen(text), text) == 0;
}

bool BString::EndsWith(const char* text) const
{
  if (text == nullptr)
    return false;
  size_t n = strlen(text);
  // The size test has to come first, or the subtraction would wrap for a text shorter than the
  // suffix.
  return n <= fData.size() && fData.compare(fData.size() - n, n, text) == 0;
}

int BString::Compare(const char* text) const
{
  return strcmp(fData.c_str(), text ? text : "");
}

int BString::Compare(const char* text, int32 length) const
{
  // A length of 0 or less compares nothing and answers 0, which means equal.
  return strncmp(fData.c_str(), text ? text : "", length > 0 ? length : 0);
}

int BString::ICompare(const char* text) const
{
  return strcasecmp(fData.c_str(), text ? text : "");
}

char* BString::LockBuffer(int32 maxLength)
{
  // Only grows, filling the new bytes with NUL and keeping the old text in front. The pointer
  // holds until the string is next changed.
  if (maxLength > Length())
    fData.resize(maxLength);
  return fData.data();
}

BString& BString::UnlockBuffer(int32 length)
{
  // The search for the terminator stays within the buffer, so a completely filled one is kept
  // whole. After LockBuffer(100) and writing "abc" with its NUL, this gives 3.
  if (length < 0)
    length = static_cast<int32>(strnlen(fData.c_str(), fData.size()));
  // Capped at the present size, so a length that is too large cannot pad the text with NUL bytes.
  fData.resize(std::min<size_t>(length, fData.size()));
  return *this;
}

BString& BString::operator<<(int32 value)
{
  fData += std::to_string(value);
  return *this;
}

BString& BString::operator<<(int64 value)
{
  fData += std::to_string(value);
  return *this;
}

BString& BString::operator<<(uint32 value)
{
  fData += std::to_string(value);
  return *this;
}

BString& BString::operator<<(float value)
{
  char buffer[64];
  // Always two decimals: 1.5 becomes "1.50". The largest float has 39 digits before the point, so
  // 64 bytes are enough.
  snprintf(buffer, sizeof buffer, "%.2f", value);
  fData += buffer;
  return *this;
}
