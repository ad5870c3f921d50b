/*
 * Declares a string that owns its bytes in a std::string and hands them out as a C string. Most
 * operators forward to named methods: += and the text forms of << end in Append, and [] in ByteAt,
 * so a change there reaches them too. Code that writes into the bytes directly calls LockBuffer
 * first and UnlockBuffer afterwards, because only the second call sets the length to what was
 * written.
 */
#pragma once

#include <SupportDefs.h>

#include <string>

// A byte string (UTF-8 by convention). Positions and lengths count bytes.
class BString {
 public:
  BString() = default;
  BString(const char* text);  // NOLINT: converts like the C string it holds
  BString(const char* text, int32 maxLength);
  BString(const std::string& text) : fData(text) {}  // NOLINT
  BString(const BString&) = default;
  BString(BString&&) noexcept = default;
  BString& operator=(const BString&) = default;
  BString& operator=(BString&&) noexcept = default;
  BString& operator=(const char* text);
  BString& operator=(char c);

  // The pointer belongs to this string and may dangle after the next change to it or after its
  // destruction.
  const char* String() const { return fData.c_str(); }
  int32 Length() const { return static_cast<int32>(fData.size()); }
  int32 CountChars() const;
  bool IsEmpty() const { return fData.empty(); }
  char ByteAt(int32 index) const;
  // Returns the byte by value, so it cannot be assigned through, and an index out of range gives
  // 0.
  char operator[](int32 index) const { return ByteAt(index); }

  BString& SetTo(const char* text);
  BString& SetTo(const char* text, int32 maxLength);
  BString& SetTo(char c, int32 count);
  // In the attribute the hidden this counts as argument 1, so the format is 2 and the values start
  // at 3. It lets the compiler check the values against the format.
  BString& SetToFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  BString& Adopt(BString& from);

  BString& Append(const BString& text);
  BString& Append(const char* text);
  BString& Append(const char* text, int32 length);
  BString& Append(char c, int32 count);
  BString& Prepend(const char* text);
  BString& Prepend(const BString& text) { return Prepend(text.String()); }
  BString& Insert(const char* text, int32 position);
  BString& Insert(char c, int32 count, int32 position);

  BString& Truncate(int32 newLength);
  BString& Remove(int32 from, int32 length);
  BString& RemoveFirst(const char* text);
  BString& RemoveAll(const char* text);
  BString& Trim();

  // Both forms that take C strings treat a null replacement as empty text, which deletes the
  // match, and do nothing when old is null or empty.
  BString& ReplaceFirst(const char* old, const char* replacement);
  BString& ReplaceAll(const char* old, const char* replacement);
  BString& ReplaceAll(char old, char replacement);

  BString& ToLower();
  BString& ToUpper();

  BString& CopyInto(BString& into, int32 from, int32 length) const;
  void CopyInto(char* into, int32 from, int32 length) const;

  // The searches answer a byte offset or B_ERROR. 0 is a match at the very start, so compare the
  // result with B_ERROR instead of testing it as a truth value.
  int32 FindFirst(const char* text, int32 fromOffset = 0) const;
  int32 FindFirst(char c, int32 fromOffset = 0) const;
  int32 FindLast(const char* text) const;
  int32 FindLast(char c) const;
  int32 IFindFirst(const char* text, int32 fromOffset = 0) const;
  bool StartsWith(const char* text) const;
  bool EndsWith(const char* text) const;

  int Compare(const char* text) const;
  int Compare(const char* text, int32 length) const;
  int ICompare(const char* text) const;

  // A writable buffer of at least maxLength bytes; UnlockBuffer takes the length back
  // (strlen of the buffer when -1).
  char* LockBuffer(int32 maxLength);
  BString& UnlockBuffer(int32 length = -1);

  BString& operator+=(const BString& text) { return Append(text); }
  BString& operator+=(const char* text) { return Append(text); }
  BString& operator+=(char c) { return Append(c, 1); }
  BString& operator<<(const char* text) { return Append(text); }
  BString& operator<<(const BString& text) { return Append(text); }
  BString& operator<<(char c) { return Append(c, 1); }
  BString& operator<<(int32 value);
  BString& operator<<(int64 value);
  BString& operator<<(uint32 value);
  BString& operator<<(float value);

  // Compares all bytes, including any NUL inside the text, whereas the C string form below stops
  // at the first NUL.
  bool operator==(const BString& other) const { return fData == other.fData; }
  bool operator==(const char* text) const { return Compare(text) == 0; }
  bool operator!=(const BString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }
  // Orders by unsigned byte value without regard to language: "B" sorts before "a", and valid
  // UTF-8 sorts by code point.
  bool operator<(const BString& other) const { return fData < other.fData; }

  // A reference to the live data, not a copy: it follows later changes and must not outlive this
  // string.
  const std::string& Std() const { return fData; }

 private:
  std::string fData;
};
