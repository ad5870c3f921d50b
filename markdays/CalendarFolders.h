#pragma once

#include <string>
#include <vector>

// The setting file that lists calendar folders: "Calvoria/calendars" in the user's settings
// folder ($XDG_CONFIG_HOME, else ~/.config).
std::string CalendarListPath();

// The folders a calendars text lists: one per line, blank lines and lines starting with '#'
// skipped, blanks around a line dropped, a leading "~" standing for the home folder. A line
// that is no absolute path is reported on standard output and skipped.
std::vector<std::string> ParseCalendarList(const std::string& text, const std::string& home);

// The folders listed in the setting file; none when it is missing or unreadable.
std::vector<std::string> ReadCalendarList();
