#pragma once

// Internal: what an X11 window needs from a desktop and SDL 2.26 does not give it. Each call
// does nothing (or answers false) when the window is not on X11.
//
// Window coordinates are the client area's. A decorating window manager keeps a window's
// frame where the window asks to be (north-west gravity, which SDL's own moves assume), so the
// client area lands below and right of that by the decoration; and when the decoration
// changes, the manager keeps the frame's corner and the client area moves. The extents of the
// decoration (_NET_FRAME_EXTENTS) tell where to put the frame for the client area to land
// where it belongs.

#include <SDL.h>

#include <string>

// Before the window maps: asks the manager for the decoration it will add
// (_NET_REQUEST_FRAME_EXTENTS; waits at most half a second for a manager that announces it) and
// puts the window where its frame must be for the client area to map at `x`, `y`.
void x11_place_before_map(SDL_Window* window, int x, int y);

// Moves the window for its client area to land at `x`, `y` under the decoration the manager
// has now. SDL's own move uses the extents it read last, which lag behind a change of look.
bool x11_move_client_area(SDL_Window* window, int x, int y);

// True when the event tells that the decoration of an X11 window changed; `window` is the
// changed window's X id, to compare with x11_window_id.
bool x11_frame_extents_changed(const SDL_SysWMmsg* message, unsigned long* window);
unsigned long x11_window_id(SDL_Window* window);

// The X server's resource string (RESOURCE_MANAGER: Xft.dpi and the like), empty without an X
// server.
std::string x11_resources();

// Whether the X server DISPLAY names accepts a connection (one opened and closed at once).
bool x11_reachable();

// Startup notification: the id the launcher gave the program (DESKTOP_STARTUP_ID, read once and
// taken out of the environment so that programs started from here do not reuse it).
const std::string& x11_startup_id();
// Marks the window as the one the start was for, before it maps (_NET_STARTUP_ID, and the
// launch's time as the window's user time so that focus stealing prevention lets it have the
// focus).
void x11_announce_startup(SDL_Window* window, const std::string& id);
// After the window is shown: asks for the focus as a launched program (_NET_ACTIVE_WINDOW) and
// ends the launcher's busy feedback ("remove:" on _NET_STARTUP_INFO).
void x11_complete_startup(SDL_Window* window, const std::string& id);
// For a program that ends without showing a window (a second start that handed over to the
// running one): ends the launcher's busy feedback all the same.
void x11_abandon_startup(const std::string& id);
