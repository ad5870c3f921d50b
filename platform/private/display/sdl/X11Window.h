#pragma once

// Internal: the desktop's X11 services (display/x11/X11Desktop.h) for the X window behind an SDL
// window. Each call does nothing (or answers false) when the window is not on X11.

#include <SDL.h>

#include <string>

void x11_place_before_map(SDL_Window* window, int x, int y);
bool x11_move_client_area(SDL_Window* window, int x, int y);

// True when the event tells that the decoration of an X11 window changed; `window` is the
// changed window's X id, to compare with x11_window_id.
bool x11_frame_extents_changed(const SDL_SysWMmsg* message, unsigned long* window);
unsigned long x11_window_id(SDL_Window* window);

void x11_announce_startup(SDL_Window* window, const std::string& id);
void x11_complete_startup(SDL_Window* window, const std::string& id);
