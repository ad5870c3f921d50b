#include "FileManager.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

status_t open_with_file_manager(const char* path)
{
  if (path == nullptr || path[0] == '\0')
    return B_BAD_VALUE;
  // A relative name beginning with '-' would read as an option of xdg-open.
  std::string argument = path[0] == '-' ? std::string("./") + path : std::string(path);
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child;
  int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
  if (error != 0) {
    fprintf(stderr, "open_with_file_manager: cannot start xdg-open for '%s': %s\n", path, strerror(error));
    return status_from_errno(error);
  }
  // Not waited for by the caller; a detached reaper keeps it from lingering as a zombie.
  std::thread([child] {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return B_OK;
}
