/*
 * Looks for a running program with the signature; failing that, it finds the program file through
 * the MIME database's application hint, launches it and polls the roster. The caller is blocked
 * until the program runs or the wait is over.
 */
#include "CalvoriaStarter.h"

#include <Entry.h>
#include <LaunchProgram.h>
#include <MimeType.h>
#include <Node.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>

#include <cstdio>

namespace {

// Asks before it looks at the deadline, so even a wait of 0 gives one check, and the last pause is
// followed by another.
bool wait_until_running(const char* signature, const StartOptions& options)
{
  const bigtime_t deadline = system_time() + options.wait;
  while (!be_roster->IsRunning(signature)) {
    if (system_time() >= deadline)
      return false;
    snooze(options.poll);
  }
  return true;
}

}  // namespace

StartResult start_service(const char* signature, const StartOptions& options)
{
  printf("RunAlmer: '%s'  \n", signature);
  if (be_roster->IsRunning(signature)) {
    printf(" is running, return\n");
    return StartResult::kRunning;
  }

  BMimeType type(signature);
  char preferred[B_MIME_TYPE_LENGTH] = "";
  type.GetPreferredApp(preferred);
  entry_ref ref;
  BPath path;
  // The tests stop at the first failure; the BNode test catches a hint whose file no longer
  // exists.
  if (type.GetAppHint(&ref) != B_OK || path.SetTo(&ref) != B_OK || BNode(path.Path()).InitCheck() != B_OK) {
    printf("App not found :( \n");
    return StartResult::kNotFound;
  }

  printf("App found :) \n");
  // Started directly, the path one argument: a hint path may hold any character.
  if (launch_program(path.Path()) != B_OK)
    return StartResult::kDidNotStart;
  return wait_until_running(signature, options) ? StartResult::kRunning : StartResult::kDidNotStart;
}
