/*
 * Writes the properties and sends the root messages through which a window tells its manager who
 * it is, what it is called and how it wants to be treated. X11Atoms looks up the names once and
 * the other functions take the result, so it has to be built first, on the same server. The
 * setters do not flush: what they send waits in Xlib's buffer until the next flush, round trip or
 * wait for events.
 */
#include "display/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Replaces the whole list. Format 32 makes Xlib take one long per element, which is the width of
// Atom.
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
  // Asks for one item and accepts it only with the right type, format and count. Data may be
  // allocated even when these do not match, so it is freed in either case.
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    found = *reinterpret_cast<const Window*>(data);
  if (data != nullptr)
    XFree(data);
  return found;
}

// The text in Latin-1, false when a character of it has no place there (or it is no UTF-8).
bool latin1_of(const std::string& utf8, std::string* latin1)
{
  // U+00E9 arrives as C3 A9: the low two bits of C3 give C0, the low six of A9 give 29, together
  // E9. On failure latin1 holds just the part converted so far, so the caller must not use it.
  latin1->clear();
  for (size_t i = 0; i < utf8.size(); i++) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      *latin1 += char(c);
      continue;
    }
    // Two bytes starting with C2 or C3 are U+0080 to U+00FF.
    if ((c != 0xc2 && c != 0xc3) || i + 1 >= utf8.size() || (uint8_t(utf8[i + 1]) & 0xc0) != 0x80)
      return false;
    *latin1 += char(((c & 0x03) << 6) | (uint8_t(utf8[++i]) & 0x3f));
  }
  return true;
}

}  // namespace

X11Atoms::X11Atoms(::Display* display)
{
  // One round trip for all of them.
  const char* names[] = {"UTF8_STRING",
                         "_NET_WM_NAME",
                         "WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "_NET_WM_PING",
                         "_NET_WM_PID",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_ABOVE",
                         "_NET_WM_STATE_SKIP_TASKBAR",
                         "_NET_WM_STATE_SKIP_PAGER",
                         "_MOTIF_WM_HINTS",
                         "_NET_WM_ICON",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_FRAME_EXTENTS",
                         "_NET_SUPPORTING_WM_CHECK"};
  const int count = int(sizeof(names) / sizeof(names[0]));
  Atom atoms[count] = {};
  // False creates the atoms the server does not know yet, so the fields do not depend on a manager
  // having run before.
  XInternAtoms(display, const_cast<char**>(names), count, False, atoms);
  // Same order as names: each field gets the atom at its index. The check below compares only the
  // counts, so two swapped entries would still compile and mix up properties.
  unsigned long* fields[] = {&utf8,         &netWmName,        &protocols,        &deleteWindow,  &ping,
                             &pid,          &windowType,       &typeNormal,       &typePopupMenu, &state,
                             &stateAbove,   &stateSkipTaskbar, &stateSkipPager,   &motifHints,    &icon,
                             &activeWindow, &frameExtents,     &supportingWmCheck};
  static_assert(sizeof(fields) / sizeof(fields[0]) == sizeof(names) / sizeof(names[0]));
  for (int i = 0; i < count; i++) *fields[i] = atoms[i];
  wmName = XA_WM_NAME;
}

void x11_set_identity(::Display* display, Window window, const X11Atoms& atoms, const X11Identity& who)
{
  XClassHint hint;
  // XClassHint takes pointers to writable characters, hence the copies; they have to live until
  // XSetClassHint returns.
  std::string instance = who.instance, className = who.className;
  hint.res_name = instance.data();
  hint.res_class = className.data();
  XSetClassHint(display, window, &hint);

  // One byte more than gethostname may fill keeps the name zero-terminated for strlen.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof(host) - 1) == 0) {
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), int(strlen(host)));
  }
  // Has to be a long, as Xlib reads a format 32 item as one even where long has 64 bits. The
  // number means something only together with the host name set above.
  long pid = long(getpid());
  XChangeProperty(display, window, atoms.pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // Declaring these obliges the event code to handle them: a close request then comes as a
  // message, and a ping left unanswered can make the manager treat the window as hung.
  Atom protocols[] = {atoms.deleteWindow, atoms.ping};
  XSetWMProtocols(display, window, protocols, 2);

  XWMHints hints;
  memset(&hints, 0, sizeof(hints));
  // The flags say which fields count: the window wants the manager to give it keyboard focus and
  // starts out normal, not iconified.
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, window, &hints);

  set_atoms(display, window, atoms.windowType, {who.popup ? atoms.typePopupMenu : atoms.typeNormal});
  // The manager reads this initial state when the window is mapped, so the identity belongs before
  // that.
  if (who.popup)
    set_atoms(display, window, atoms.state, {atoms.stateAbove, atoms.stateSkipTaskbar, atoms.stateSkipPager});
  if (who.icon != nullptr && !who.icon->empty()) {
    XChangeProperty(display, window, atoms.icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(who.icon->data()), int(who.icon->size()));
  }
}

void x11_set_title(::Display* display, Window window, const X11Atoms& atoms, const std::string& title)
{
  XChangeProperty(display, window, atoms.netWmName, atoms.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.c_str()), int(title.size()));
  // WM_NAME is Latin-1 text for the older tools that read only that; a title beyond it stays
  // UTF-8, as most readers take.
  std::string latin1;
  bool fits = latin1_of(title, &latin1);
  // The bytes and the type must agree: STRING goes with the Latin-1 text, UTF8_STRING with the
  // title as given.
  const std::string& name = fits ? latin1 : title;
  XChangeProperty(display, window, atoms.wmName, fits ? XA_STRING : atoms.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.c_str()), int(name.size()));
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
  // Both position flags ask managers to keep the given place instead of choosing one. North-west
  // gravity makes it the corner of the frame, which the subtraction in x11_place_before_map counts
  // on.
  hints->flags = PPosition | USPosition | PWinGravity;
  hints->x = x;
  hints->y = y;
  hints->win_gravity = NorthWestGravity;
  // Equal limits fix the size: 300 by 200 becomes both minimum and maximum. For a resizable window
  // maxW alone decides, and at 0 or less no limits are sent.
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
  // Before mapping, the window's own program writes the state. Once it is mapped the manager keeps
  // the property, and a change has to be asked for with a message.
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

// The manager may compare time with the user's latest action elsewhere and refuse the focus to an
// older request.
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
