#pragma once

// Internal: real windows on an X server through Xlib, without SDL. One display thread owns the
// connection; it sleeps in poll() on the connection and a wake-up descriptor, and other threads
// hand it work through a queue. It shows pixels with XPutImage on a 24-bit TrueColor visual and
// reads keys without an input method (display/x11/X11Keys.h).

#include <future>
#include <memory>
#include <string>

#include "display/Backend.h"
#include "display/x11/X11Desktop.h"

namespace X11Backend {
// Starts the display thread on the connection given (the screen check's; null: one of its own to
// the X server DISPLAY names) and returns at once, so the caller's own start-up runs beside it.
// The future gives the backend, or null with the reason.
std::future<OpenedScreen> Open(EventSink& sink, XConnection connection);
}  // namespace X11Backend
