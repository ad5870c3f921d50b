#pragma once

// Internal: what an X11 window needs from the desktop, on a plain X connection. Both screen
// backends use it: the X11 one with its own windows, SDL's with the X windows behind its own.
//
// Window coordinates are the client area's. A decorating window manager keeps a window's
// frame where the window asks to be (north-west gravity), so the client area lands below and
// right of that by the decoration; and when the decoration changes, the manager keeps the
// frame's corner and the client area moves. The extents of the decoration
// (_NET_FRAME_EXTENTS) tell where to put the frame for the client area to land where it
// belongs.

#include <string>

// Xlib's own type, named without its typedef, which would clash with the layer's Display.
struct _XDisplay;
using XConnection = _XDisplay*;
using XWindowID = unsigned long;

// Before the window maps: asks the manager for the decoration it will add
// (_NET_REQUEST_FRAME_EXTENTS; waits at most half a second for a manager that announces it) and
// puts the window where its frame must be for the client area to map at `x`, `y`.
void x11_place_before_map(XConnection display, XWindowID window, int x, int y);

// Moves the window for its client area to land at `x`, `y` under the decoration the manager
// has now.
void x11_move_client_area(XConnection display, XWindowID window, int x, int y);

// The left and top of the window's decoration as the manager set them; false when it set none.
bool x11_frame_extents(XConnection display, XWindowID window, int* left, int* top);

// The X server's resource string (RESOURCE_MANAGER: Xft.dpi and the like), empty without one.
std::string x11_resources(XConnection display);
// The same from a connection of its own to the server DISPLAY names.
std::string x11_resources();

// Whether the X server DISPLAY names accepts a connection (one opened and closed at once).
bool x11_reachable();
// Opens the X server DISPLAY names, with the same retries as x11_reachable; null when it
// does not answer.
XConnection x11_connect();
void x11_disconnect(XConnection display);

// Startup notification: the id the launcher gave the program (DESKTOP_STARTUP_ID, read once and
// taken out of the environment so that programs started from here do not reuse it).
const std::string& x11_startup_id();
// Marks the window as the one the start was for, before it maps (_NET_STARTUP_ID, and the
// launch's time as the window's user time so that focus stealing prevention lets it have the
// focus).
void x11_announce_startup(XConnection display, XWindowID window, const std::string& id);
// After the window is shown: asks for the focus as a launched program (_NET_ACTIVE_WINDOW) and
// ends the launcher's busy feedback ("remove:" on _NET_STARTUP_INFO).
void x11_complete_startup(XConnection display, XWindowID window, const std::string& id);
// For a program that ends without showing a window (a second start that handed over to the
// running one): ends the launcher's busy feedback all the same.
void x11_abandon_startup(const std::string& id);
