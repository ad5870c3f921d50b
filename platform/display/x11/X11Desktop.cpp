/*
 * Handles what a program settles with the X server and the desktop around its windows: connecting,
 * reading the resource string, placing a window by its client area and taking part in startup
 * notification. Placement subtracts the frame's left and top widths, which the manager publishes
 * as a property of the window. A startup id is taken once from the environment and announced on
 * the window; x11_complete_startup or x11_abandon_startup then ends the sequence.
 */
#include "display/x11/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// The launcher's time in a startup id ("..._TIME<server time>"), 0 when it carries none.
unsigned long startup_time(const std::string& id)
{
  // The last _TIME counts, and its digits must run to the end: "app_TIME4500" gives 4500, while
  // "app_TIME45x" and "app_TIME" give 0.
  size_t at = id.rfind("_TIME");
  if (at == std::string::npos)
    return 0;
  const char* digits = id.c_str() + at + 5;
  char* end = nullptr;
  unsigned long time = strtoul(digits, &end, 10);
  return end != digits && *end == '\0' ? time : 0;
}

// Managers listen on the root window with these two masks, which is how a request about a client's
// window reaches them.
void send_to_root(::Display* display, XEvent* event)
{
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             event);
}

// True when a running manager answers _NET_REQUEST_FRAME_EXTENTS: it announces it in
// _NET_SUPPORTED, and its answer (the property on the still unmapped window) came in time.
bool frame_extents_known(::Display* display, Window window)
{
  Window root = DefaultRootWindow(display);
  Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    // Xlib returns format 32 data as an array of long, whatever the width of long, so it can be
    // read as Atom.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !supported; i++) supported = atoms[i] == request;
  }
  if (data != nullptr)
    XFree(data);
  // Without this return, each placement under a manager that lacks the request would wait the full
  // 500 ms.
  if (!supported)
    return false;
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  send_to_root(display, &event);
  XFlush(display);
  // The answer is a property change on the window; its event stays queued for the backend.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  int left, top;
  while (!x11_frame_extents(display, window, &left, &top)) {
    auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (wait.count() <= 0)
      return false;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, int(wait.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
  return true;
}

// A startup-notification message: 20 bytes per client message, the first of type BEGIN, the
// text's closing zero included.
void send_startup_message(::Display* display, Window window, const std::string& text)
{
  Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  size_t length = text.size() + 1;
  for (size_t offset = 0; offset < length; offset += 20) {
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = offset == 0 ? begin : more;
    event.xclient.format = 8;
    // The last part may be short: 45 characters and the zero make 46 bytes, sent as 20, 20 and 6.
    // The memset above leaves the rest of that message zero.
    size_t count = length - offset < 20 ? length - offset : 20;
    memcpy(event.xclient.data.b, text.c_str() + offset, count);
    XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
  }
}

// Puts a value in quotes for a startup message, with a backslash before each quote and backslash
// inside: a"b becomes "a\"b".
std::string quoted(const std::string& value)
{
  std::string text = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\')
      text += '\\';
    text += c;
  }
  return text + "\"";
}

}  // namespace

// Reads the frame widths a manager has set on the window. On false, left and top keep their
// values, so callers that ignore the result set them to 0 first.
bool x11_frame_extents(XConnection display, XWindowID window, int* left, int* top)
{
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  bool found = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                  &after, &data) == Success &&
               type == XA_CARDINAL && format == 32 && count == 4;
  if (found) {
    const long* values = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    *left = int(values[0]);
    *top = int(values[2]);
  }
  if (data != nullptr)
    XFree(data);
  return found;
}

void x11_place_before_map(XConnection display, XWindowID window, int x, int y)
{
  int left = 0, top = 0;
  if (frame_extents_known(display, window))
    x11_frame_extents(display, window, &left, &top);
  // The manager takes the position as the frame's corner: a client area wanted at 100, 200 inside
  // a frame 4 wide on the left and 24 high on top is moved to 96, 176.
  XMoveWindow(display, window, x - left, y - top);
  XFlush(display);
}

// Unlike x11_place_before_map, this uses the extents as they are now and neither requests them nor
// waits.
void x11_move_client_area(XConnection display, XWindowID window, int x, int y)
{
  int left = 0, top = 0;
  x11_frame_extents(display, window, &left, &top);
  XMoveWindow(display, window, x - left, y - top);
  XFlush(display);
}

std::string x11_resources(XConnection display)
{
  // The string belongs to Xlib and goes away with the connection, hence the copy returned.
  const char* resources = XResourceManagerString(display);
  return resources != nullptr ? resources : "";
}

// Xlib fetches the resource string when it connects, so the short-lived connection here yields the
// current one.
std::string x11_resources()
{
  const char* name = getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0')
    return "";
  ::Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return "";
  std::string text = x11_resources(display);
  XCloseDisplay(display);
  return text;
}

XConnection x11_connect()
{
  // Xlib's locks must be on before the first connection of a program whose threads share one.
  XInitThreads();
  // A busy X server now and then closes a new connection during its set-up; a server that is
  // not there refuses at once, every time.
  for (int attempt = 0; attempt < 3; attempt++) {
    if (attempt > 0)
      usleep(50 * 1000);
    if (::Display* display = XOpenDisplay(nullptr); display != nullptr)
      return display;
  }
  return nullptr;
}

void x11_disconnect(XConnection display)
{
  XCloseDisplay(display);
}

bool x11_reachable()
{
  ::Display* display = x11_connect();
  if (display == nullptr)
    return false;
  XCloseDisplay(display);
  return true;
}

const std::string& x11_startup_id()
{
  // Runs once, on the first call; later calls return the stored id although the variable is gone.
  // Removing the variable keeps programs started from here from inheriting an id that is not
  // theirs.
  static const std::string sID = [] {
    const char* value = getenv("DESKTOP_STARTUP_ID");
    std::string id = value != nullptr ? value : "";
    unsetenv("DESKTOP_STARTUP_ID");
    return id;
  }();
  return sID;
}

void x11_announce_startup(XConnection display, XWindowID window, const std::string& id)
{
  if (id.empty())
    return;
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_STARTUP_ID", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(id.c_str()), int(id.size()));
  unsigned long time = startup_time(id);
  // A user time of 0 would ask the manager not to focus the window, so an id without a time sets
  // none.
  if (time != 0) {
    long value = long(time);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  }
  XFlush(display);
}

void x11_complete_startup(XConnection display, XWindowID window, const std::string& id)
{
  if (id.empty())
    return;
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // from an application
  event.xclient.data.l[1] = long(startup_time(id));
  send_to_root(display, &event);
  send_startup_message(display, window, "remove: ID=" + quoted(id));
  XFlush(display);
}

// Ends the startup sequence without needing a window or connection of the caller's.
void x11_abandon_startup(const std::string& id)
{
  const char* name = getenv("DISPLAY");
  if (id.empty() || name == nullptr || name[0] == '\0')
    return;
  ::Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return;
  // The protocol names a window of the sender's in each message: an unmapped one will do.
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  send_startup_message(display, window, "remove: ID=" + quoted(id));
  XDestroyWindow(display, window);
  // Closing syncs the connection first, so the buffered messages go out without an XFlush.
  XCloseDisplay(display);
}
