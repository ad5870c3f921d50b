#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

// Starts the program file at path in the background, with args after it: no shell and no
// search of PATH, so the path is one argument whatever characters it holds. The caller does
// not wait; the child is reaped when it ends, so none is left behind as a zombie.
// B_ENTRY_NOT_FOUND when there is no such file, B_PERMISSION_DENIED when it cannot be run.
status_t launch_program(const char* path, const std::vector<std::string>& args = {}, team_id* team = nullptr);
