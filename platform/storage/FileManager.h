#pragma once

#include <SupportDefs.h>

// Shows path in the desktop's file manager or its preferred program ("xdg-open PATH"). The
// helper is started directly, never through a shell, with the path as one argument whatever it
// holds, and not waited for. A missing xdg-open answers an error status and one trace line.
status_t open_with_file_manager(const char* path);
