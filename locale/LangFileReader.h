#pragma once

#include <SupportDefs.h>

#include <string>

class BList;

// Reads a dictionary file's text: quoted lines that replace label texts.
//
//   "Cancel" "Abbrechen"
//
// A line is taken as the dictionary was always read, with a line buffer of kMaxLine characters:
// a longer physical line comes as several pieces, each one a line of its own. Lines that do not
// begin with a double quote are comments.
class LangFileReader {
 public:
  static constexpr size_t kMaxLine = 254;

  LangFileReader(const char* data, size_t size);

  // The next line beginning with a double quote, its last character (the line break) removed.
  // False at the end of the text.
  bool NextLine(std::string& line);

  // Replaces every entry of texts (owned, malloc'ed C strings) that a line matches by the line's
  // translation, line by line in text order; answers the number of replacements.
  int32 ApplyTo(BList& texts);

  // An entry with text T matches when the character at position length(T) + 1 is a double quote
  // and T occurs somewhere in the line; a position past the end of the line is no match.
  static bool Matches(const std::string& line, const char* text);

  // The text after the line's third double quote up to the next double quote or the end of the
  // line; false when the line has fewer than three double quotes.
  static bool Translation(const std::string& line, std::string& translation);

 private:
  bool NextPiece(std::string& piece);

  const char* fData;
  size_t fSize;
  size_t fPosition;
};
