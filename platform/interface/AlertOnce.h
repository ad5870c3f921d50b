#pragma once

#include <SupportDefs.h>

#include <functional>

class BAlert;
class BMessage;

// A modal alert that a burst of requests shows once. The alert is shown with Go() from the
// calling window's thread; the requests for the same alert that came in meanwhile (they wait in
// the window's queue) are dropped when it closes, with one line on standard output, so that a
// peer sending twenty requests gets one alert, not twenty in a row. Outside a window's thread
// it is a plain Go(). Returns the pressed button's index.
int32 go_once(BAlert* alert, const char* what, const std::function<bool(const BMessage&)>& sameRequest);
