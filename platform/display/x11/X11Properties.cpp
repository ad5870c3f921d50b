#include "display/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

Atom atom(::Display* display, const char* name)
{
  return XInternAtom(display, name, False);
}

void set_atoms(::Display* display, Window window, Atom property, const std::vector<Atom>& values)
{
  XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

// The window a manager names in _NET_SUPPORTING_WM_CHECK, 0 without one.
Window check_window(::Display* display, Window window, Atom check)
{
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    found = *reinterpret_cast<const Window*>(data);
  if (data != nullptr)
    XFree(data);
  return found;
}

}  // namespace

X11Atoms::X11Atoms(::Display* display)
    : utf8(atom(display, "UTF8_STRING")),
      wmName(XA_WM_NAME),
      netWmName(atom(display, "_NET_WM_NAME")),
      protocols(atom(display, "WM_PROTOCOLS")),
      deleteWindow(atom(display, "WM_DELETE_WINDOW")),
      ping(atom(display, "_NET_WM_PING")),
      pid(atom(display, "_NET_WM_PID")),
      windowType(atom(display, "_NET_WM_WINDOW_TYPE")),
      typeNormal(atom(display, "_NET_WM_WINDOW_TYPE_NORMAL")),
      typePopupMenu(atom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU")),
      state(atom(display, "_NET_WM_STATE")),
      stateAbove(atom(display, "_NET_WM_STATE_ABOVE")),
      stateSkipTaskbar(atom(display, "_NET_WM_STATE_SKIP_TASKBAR")),
      stateSkipPager(atom(display, "_NET_WM_STATE_SKIP_PAGER")),
      motifHints(atom(display, "_MOTIF_WM_HINTS")),
      icon(atom(display, "_NET_WM_ICON")),
      activeWindow(atom(display, "_NET_ACTIVE_WINDOW")),
      frameExtents(atom(display, "_NET_FRAME_EXTENTS")),
      supportingWmCheck(atom(display, "_NET_SUPPORTING_WM_CHECK"))
{
}

void x11_set_identity(::Display* display, Window window, const X11Atoms& atoms, const X11Identity& who)
{
  XClassHint hint;
  std::string instance = who.instance, className = who.className;
  hint.res_name = instance.data();
  hint.res_class = className.data();
  XSetClassHint(display, window, &hint);

  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof(host) - 1) == 0) {
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), int(strlen(host)));
  }
  long pid = long(getpid());
  XChangeProperty(display, window, atoms.pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom protocols[] = {atoms.deleteWindow, atoms.ping};
  XSetWMProtocols(display, window, protocols, 2);

  XWMHints hints;
  memset(&hints, 0, sizeof(hints));
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, window, &hints);

  set_atoms(display, window, atoms.windowType, {who.popup ? atoms.typePopupMenu : atoms.typeNormal});
  if (who.popup)
    set_atoms(display, window, atoms.state, {atoms.stateAbove, atoms.stateSkipTaskbar, atoms.stateSkipPager});
  if (who.icon != nullptr && !who.icon->empty()) {
    XChangeProperty(display, window, atoms.icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(who.icon->data()), int(who.icon->size()));
  }
}

void x11_set_title(::Display* display, Window window, const X11Atoms& atoms, const std::string& title)
{
  for (Atom property : {Atom(atoms.wmName), Atom(atoms.netWmName)}) {
    XChangeProperty(display, window, property, atoms.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.c_str()), int(title.size()));
  }
}

void x11_set_decorated(::Display* display, Window window, const X11Atoms& atoms, bool decorated)
{
  // flags (decorations given), functions, decorations, input mode, status
  long hints[5] = {2, 0, decorated ? 1 : 0, 0, 0};
  XChangeProperty(display, window, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void x11_set_size_hints(::Display* display, Window window, int x, int y, int width, int height,
                        bool resizable, int minW, int maxW, int minH, int maxH)
{
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr)
    return;
  hints->flags = PPosition | USPosition | PWinGravity;
  hints->x = x;
  hints->y = y;
  hints->win_gravity = NorthWestGravity;
  if (!resizable) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  } else if (maxW > 0) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = minW;
    hints->max_width = maxW;
    hints->min_height = minH;
    hints->max_height = maxH;
  }
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

void x11_set_above(::Display* display, Window window, const X11Atoms& atoms, bool above, bool mapped)
{
  if (!mapped) {
    if (above)
      set_atoms(display, window, atoms.state, {atoms.stateAbove});
    else
      XDeleteProperty(display, window, atoms.state);
    return;
  }
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atoms.state;
  event.xclient.format = 32;
  event.xclient.data.l[0] = above ? 1 : 0;  // add, remove
  event.xclient.data.l[1] = long(atoms.stateAbove);
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

bool x11_manager_running(::Display* display, const X11Atoms& atoms)
{
  Window check = check_window(display, DefaultRootWindow(display), atoms.supportingWmCheck);
  // The manager's own window names itself: a stale property of a manager gone does not.
  return check != 0 && check_window(display, check, atoms.supportingWmCheck) == check;
}

void x11_request_activation(::Display* display, Window window, const X11Atoms& atoms, unsigned long time)
{
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atoms.activeWindow;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // from an application
  event.xclient.data.l[1] = long(time);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}
