#pragma once

#include <List.h>
#include <SupportDefs.h>

#include <cstdio>

class MarkDay;

// The grammar of the hand-written mark-day file: comments (';'), expansion lines
// ("[ED][name][regions][dates]") and single-day lines ("[HD][date][name][code]", or [MD]).
class MarkDayFile {
 public:
  // Longest line read at once; a longer one is read as several lines.
  static constexpr int kMaxLine = 1022;

  // Reads every line of the stream and appends the records to the list (which owns them).
  // Returns the records added.
  static int32 ReadStream(FILE* file, BList* records);
  // One line of the file, with or without its newline.
  static int32 ReadLine(const char* line, BList* records);
  // The record of a single-day line, or null when the line is refused.
  static MarkDay* SingleDay(const char* line);

  static bool IsComment(const char* line);
  static bool IsExpansion(const char* line);
  static bool IsSingleDay(const char* line);
};
