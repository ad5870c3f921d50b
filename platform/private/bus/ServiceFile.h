#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

// Application hints: a program records where its executable is as a D-Bus service file,
// "<bus name>.service" with [D-BUS Service] Name= and Exec=, in $XDG_DATA_HOME/dbus-1/services.
// Installed programs have theirs in $XDG_DATA_DIRS/dbus-1/services.
namespace bus {

// The Exec= value that runs `path` with no arguments. The bus reads the value in two layers:
// the service file's own escapes (\\ \s \t \n \r), then shell-like words. So the path goes
// whole into single quotes (a quote inside becomes '"'"') and every backslash is doubled;
// blanks and $ reach the program unchanged. B_BAD_VALUE for an empty path or one with a line
// break or other control character.
status_t quote_exec(const char* path, std::string* exec);

// The words of an Exec= value as it stands in the file, read like the bus does: the file's
// escapes first, then blanks, '...', "..." and backslash. B_BAD_VALUE for an unknown escape or
// an open quote (the bus refuses such a file).
status_t split_exec(const char* exec, std::vector<std::string>* words);

// The text of a service file for busName running path.
status_t service_file_text(const char* busName, const char* path, std::string* text);

// The executable a service file's text names for busName; B_NAME_NOT_FOUND when the file
// is for another name or has no Exec=.
status_t executable_in_service_file(const std::string& text, const char* busName, std::string* path);

// Records this program as the one to run for the signature (unchanged files are not rewritten).
status_t write_app_hint(const char* signature, const char* executable);

// The executable recorded for the signature: the user's own hint first, then the system's.
status_t find_app_hint(const char* signature, std::string* executable);

// The folders searched for service files, the user's first.
std::vector<std::string> service_folders();

}  // namespace bus
