/*
 * Reads the user's list of calendar folders. ReadCalendarList loads the setting file and passes
 * its text with the home folder to ParseCalendarList, which needs no file access itself and keeps
 * the folders in list order, duplicates included.
 */
#include "CalendarFolders.h"

#include <CalendarFileRead.h>
#include <FindDirectory.h>
#include <Path.h>

#include <cstdio>

namespace {

// 1 MiB, 1048576 bytes; a larger list counts as unreadable.
constexpr size_t kMaxListSize = 1 << 20;

std::string Trimmed(const std::string& line)
{
  const char* blanks = " \t\r\f\v";
  size_t first = line.find_first_not_of(blanks);
  if (first == std::string::npos)
    return std::string();
  // For "  /a \r" the first kept character is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters
  // remain.
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

std::string FolderOf(directory_which which)
{
  BPath path;
  if (find_directory(which, &path, false) != B_OK)
    return std::string();
  return path.Path();
}

}  // namespace

std::string CalendarListPath()
{
  return FolderOf(B_USER_SETTINGS_DIRECTORY) + "/Calvoria/calendars";
}

std::vector<std::string> ParseCalendarList(const std::string& text, const std::string& home)
{
  std::vector<std::string> folders;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '#')
      continue;
    // With the home "/home/u", "~/cal" becomes "/home/u/cal". A form like "~other/cal" is not
    // expanded and is skipped below.
    if (line == "~" || line.compare(0, 2, "~/") == 0)
      line = home + line.substr(1);
    // The program's working folder is nobody's choice: a relative line has no meaning.
    if (line[0] != '/') {
      printf(" calendars: not an absolute folder, skipped: '%s'\n", line.c_str());
      continue;
    }
    folders.push_back(line);
  }
  return folders;
}

std::vector<std::string> ReadCalendarList()
{
  std::string text;
  std::string reason;
  if (!ReadCalendarFile(CalendarListPath(), kMaxListSize, &text, &reason))
    return {};
  return ParseCalendarList(text, FolderOf(B_USER_DIRECTORY));
}
