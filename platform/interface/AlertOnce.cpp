/*
 * Runs an alert to its answer, then discards the matching requests that queued up in the calling
 * thread's looper meanwhile.
 */
#include <Alert.h>
#include <AlertOnce.h>
#include <Looper.h>
#include <OS.h>

#include <cstdio>

int32 go_once(BAlert* alert, const char* what, const std::function<bool(const BMessage&)>& sameRequest)
{
  BLooper* caller = BLooper::LooperForThread(find_thread(nullptr));
  int32 pressed = alert->Go();
  if (caller == nullptr || sameRequest == nullptr)
    return pressed;
  // The alert has deleted itself by now and must not be used.
  int32 dropped = caller->DiscardWaiting(sameRequest);
  if (dropped > 0)
    printf("alert '%s' was open: %ld more requests for it dropped\n", what, static_cast<long>(dropped));
  return pressed;
}
