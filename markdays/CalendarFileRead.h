#pragma once

#include <cstddef>
#include <string>

// The whole of a calendar file, opened so that a fifo or a device in its place cannot block or
// surprise the reader: regular files only, never waiting on open, and no larger than the limit.
// False with a short reason ("not a regular file", "larger than 20 MiB", an errno text).
bool ReadCalendarFile(const std::string& path, size_t limit, std::string* contents, std::string* reason);
