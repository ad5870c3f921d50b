#include "display/sdl/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

struct X11Target {
  ::Display* display = nullptr;
  Window window = 0;
};

bool x11_target(SDL_Window* window, X11Target* target)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  target->display = info.info.x11.display;
  target->window = info.info.x11.window;
  return target->display != nullptr && target->window != 0;
}

// The launcher's time in a startup id ("..._TIME<server time>"), 0 when it carries none.
unsigned long startup_time(const std::string& id)
{
  size_t at = id.rfind("_TIME");
  if (at == std::string::npos)
    return 0;
  const char* digits = id.c_str() + at + 5;
  char* end = nullptr;
  unsigned long time = strtoul(digits, &end, 10);
  return end != digits && *end == '\0' ? time : 0;
}

void send_to_root(const X11Target& target, XEvent* event)
{
  XSendEvent(target.display, DefaultRootWindow(target.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, event);
}

// The window's frame extents as the manager set them, false when it set none.
bool read_frame_extents(const X11Target& target, int* left, int* top)
{
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom extents = XInternAtom(target.display, "_NET_FRAME_EXTENTS", False);
  bool found = XGetWindowProperty(target.display, target.window, extents, 0, 4, False, XA_CARDINAL, &type,
                                  &format, &count, &after, &data) == Success &&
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

// True when a running manager answers _NET_REQUEST_FRAME_EXTENTS: it announces it in
// _NET_SUPPORTED, and its answer (the property on the still unmapped window) came in time.
bool frame_extents_known(const X11Target& target)
{
  ::Display* display = target.display;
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
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !supported; i++) supported = atoms[i] == request;
  }
  if (data != nullptr)
    XFree(data);
  if (!supported)
    return false;
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = target.window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  send_to_root(target, &event);
  XFlush(display);
  // The answer is a property change on the window; SDL reads the event itself later.
  Uint64 deadline = SDL_GetTicks64() + 500;
  int left, top;
  while (!read_frame_extents(target, &left, &top)) {
    Sint64 wait = Sint64(deadline) - Sint64(SDL_GetTicks64());
    if (wait <= 0)
      return false;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, int(wait));
    XEventsQueued(display, QueuedAfterReading);
  }
  return true;
}

// A startup-notification message: 20 bytes per client message, the first of type BEGIN, the
// text's closing zero included.
void send_startup_message(const X11Target& target, const std::string& text)
{
  Atom begin = XInternAtom(target.display, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(target.display, "_NET_STARTUP_INFO", False);
  size_t length = text.size() + 1;
  for (size_t offset = 0; offset < length; offset += 20) {
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = target.window;
    event.xclient.message_type = offset == 0 ? begin : more;
    event.xclient.format = 8;
    size_t count = length - offset < 20 ? length - offset : 20;
    memcpy(event.xclient.data.b, text.c_str() + offset, count);
    XSendEvent(target.display, DefaultRootWindow(target.display), False, PropertyChangeMask, &event);
  }
}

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

void x11_place_before_map(SDL_Window* window, int x, int y)
{
  X11Target target;
  if (!x11_target(window, &target))
    return;
  int left = 0, top = 0;
  if (frame_extents_known(target))
    read_frame_extents(target, &left, &top);
  XMoveWindow(target.display, target.window, x - left, y - top);
  XFlush(target.display);
}

bool x11_move_client_area(SDL_Window* window, int x, int y)
{
  X11Target target;
  if (!x11_target(window, &target))
    return false;
  int left = 0, top = 0;
  read_frame_extents(target, &left, &top);
  XMoveWindow(target.display, target.window, x - left, y - top);
  XFlush(target.display);
  return true;
}

bool x11_frame_extents_changed(const SDL_SysWMmsg* message, unsigned long* window)
{
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& event = message->msg.x11.event;
  if (event.type != PropertyNotify)
    return false;
  if (event.xproperty.atom != XInternAtom(event.xproperty.display, "_NET_FRAME_EXTENTS", True))
    return false;
  *window = event.xproperty.window;
  return true;
}

unsigned long x11_window_id(SDL_Window* window)
{
  X11Target target;
  return x11_target(window, &target) ? target.window : 0;
}

std::string x11_resources()
{
  const char* name = getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0')
    return "";
  ::Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return "";
  const char* resources = XResourceManagerString(display);
  std::string text = resources != nullptr ? resources : "";
  XCloseDisplay(display);
  return text;
}

bool x11_reachable()
{
  // SDL's X11 driver does this before its first connection too; it must come first.
  XInitThreads();
  // A busy X server now and then closes a new connection during its set-up; a server that is
  // not there refuses at once, every time.
  for (int attempt = 0; attempt < 3; attempt++) {
    if (attempt > 0)
      usleep(50 * 1000);
    if (::Display* display = XOpenDisplay(nullptr); display != nullptr) {
      XCloseDisplay(display);
      return true;
    }
  }
  return false;
}

const std::string& x11_startup_id()
{
  static const std::string sID = [] {
    const char* value = getenv("DESKTOP_STARTUP_ID");
    std::string id = value != nullptr ? value : "";
    unsetenv("DESKTOP_STARTUP_ID");
    return id;
  }();
  return sID;
}

void x11_announce_startup(SDL_Window* window, const std::string& id)
{
  X11Target target;
  if (id.empty() || !x11_target(window, &target))
    return;
  Atom utf8 = XInternAtom(target.display, "UTF8_STRING", False);
  XChangeProperty(target.display, target.window, XInternAtom(target.display, "_NET_STARTUP_ID", False), utf8,
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(id.c_str()), int(id.size()));
  unsigned long time = startup_time(id);
  if (time != 0) {
    long value = long(time);
    XChangeProperty(target.display, target.window, XInternAtom(target.display, "_NET_WM_USER_TIME", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  }
  XFlush(target.display);
}

void x11_complete_startup(SDL_Window* window, const std::string& id)
{
  X11Target target;
  if (id.empty() || !x11_target(window, &target))
    return;
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = target.window;
  event.xclient.message_type = XInternAtom(target.display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // from an application
  event.xclient.data.l[1] = long(startup_time(id));
  send_to_root(target, &event);
  send_startup_message(target, "remove: ID=" + quoted(id));
  XFlush(target.display);
}

void x11_abandon_startup(const std::string& id)
{
  const char* name = getenv("DISPLAY");
  if (id.empty() || name == nullptr || name[0] == '\0')
    return;
  X11Target target;
  target.display = XOpenDisplay(name);
  if (target.display == nullptr)
    return;
  // The protocol names a window of the sender's in each message: an unmapped one will do.
  target.window = XCreateSimpleWindow(target.display, DefaultRootWindow(target.display), 0, 0, 1, 1, 0, 0, 0);
  send_startup_message(target, "remove: ID=" + quoted(id));
  XDestroyWindow(target.display, target.window);
  XCloseDisplay(target.display);
}
