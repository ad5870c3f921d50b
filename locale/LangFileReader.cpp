/*
 * Walks a dictionary text held in memory and swaps label texts for their translations. ApplyTo
 * pulls quoted lines through NextLine, which filters the pieces cut by NextPiece, and tests each
 * line against the whole list. The data is not copied, so it must outlive the reader, and one pass
 * uses it up because the position never goes back.
 */
#include "LangFileReader.h"

#include <List.h>

#include <cstdlib>
#include <cstring>

LangFileReader::LangFileReader(const char* data, size_t size)
    : fData(data), fSize(data != nullptr ? size : 0), fPosition(0)
{
}

bool LangFileReader::NextPiece(std::string& piece)
{
  if (fPosition >= fSize)
    return false;
  size_t start = fPosition;
  size_t end = start;
  while (end < fSize && end - start < kMaxLine) {
    if (fData[end++] == '\n')
      break;
  }
  fPosition = end;
  // Texts are zero-terminated: a zero byte ends the piece as it ends a C line buffer.
  const void* zero = memchr(fData + start, '\0', end - start);
  size_t length = zero != nullptr ? static_cast<const char*>(zero) - (fData + start) : end - start;
  piece.assign(fData + start, length);
  return true;
}

bool LangFileReader::NextLine(std::string& line)
{
  while (NextPiece(line)) {
    if (!line.empty() && line[0] == '"') {
      // A last line without a line break loses its closing quote here, which Translation
      // tolerates.
      line.pop_back();
      return true;
    }
  }
  return false;
}

bool LangFileReader::Matches(const std::string& line, const char* text)
{
  // For "Cancel" the length is 6, so the closing quote must stand at position 7.
  size_t position = strlen(text) + 1;
  if (position >= line.size() || line[position] != '"')
    return false;
  return line.find(text) != std::string::npos;
}

bool LangFileReader::Translation(const std::string& line, std::string& translation)
{
  size_t quote = std::string::npos;
  for (int count = 0; count < 3; count++) {
    quote = line.find('"', quote == std::string::npos ? 0 : quote + 1);
    if (quote == std::string::npos)
      return false;
  }
  // In "Cancel" "Abbrechen" the quotes stand at 0, 7 and 9, so the translation starts at 10 and
  // ends before 19.
  size_t start = quote + 1;
  size_t end = line.find('"', start);
  translation = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

int32 LangFileReader::ApplyTo(BList& texts)
{
  int32 replaced = 0;
  std::string line;
  std::string translation;
  while (NextLine(line)) {
    // The search goes on after a match, because texts such as "About" occur twice in the table.
    for (int32 index = 0; index < texts.CountItems(); index++) {
      const char* text = static_cast<const char*>(texts.ItemAt(index));
      if (text == nullptr || !Matches(line, text) || !Translation(line, translation))
        continue;
      char* copy = strdup(translation.c_str());
      if (copy == nullptr)
        continue;
      // The old text is freed only once its copy exists, so a failed allocation leaves the entry
      // intact.
      free(texts.ItemAt(index));
      texts.ReplaceItem(index, copy);
      replaced++;
    }
  }
  return replaced;
}
