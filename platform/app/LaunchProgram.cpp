/*
 * Checks the file, spawns it with a fresh signal state and leaves the wait for its end to a
 * detached thread.
 */
#include <LaunchProgram.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

status_t launch_program(const char* path, const std::vector<std::string>& args, team_id* team)
{
  if (path == nullptr || path[0] == '\0')
    return B_BAD_VALUE;
  if (access(path, F_OK) != 0)
    return B_ENTRY_NOT_FOUND;
  if (access(path, X_OK) != 0)
    return B_PERMISSION_DENIED;

  // The entries point into path and args without copying, which is enough because both outlive the
  // spawn call below.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child starts with no blocked signals and default dispositions, whatever this
  // process's threads have set up, and in a process group of its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Handlers are reset by exec anyway, but an ignored signal would stay ignored in the child.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The values set above take effect only with their flags.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int error = posix_spawn(&pid, path, nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0)
    return status_from_errno(error);

  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  if (team != nullptr)
    *team = static_cast<team_id>(pid);
  return B_OK;
}
