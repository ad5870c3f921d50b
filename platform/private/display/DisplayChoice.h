#pragma once

// Internal to the platform layer: which display a program gets, from its environment. Only an
// explicit PLATFORM_DISPLAY=headless runs without a screen; a program that cannot show its
// windows says so in one line and ends, rather than running unseen while it holds its bus name.

#include <string>

struct DisplayChoice {
  enum Kind { kHeadless, kScreen, kRefused };
  // Which backend opens the screen: the X11 one on an X server, SDL on Wayland or when SDL's
  // own choice is asked for (PLATFORM_DISPLAY=sdl, SDL_VIDEODRIVER).
  enum Opener { kX11, kSDL };
  Kind kind = kRefused;
  Opener opener = kSDL;
  // kX11 chosen only because DISPLAY is set: an X server that does not answer leaves the screen
  // to SDL, which may find a Wayland compositor.
  bool sdlMayFollow = false;
  std::string error;  // kRefused: the line to print (without the program's name)
};

// From the values of PLATFORM_DISPLAY, DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER (null or
// empty when unset).
DisplayChoice ChooseDisplay(const char* platformDisplay, const char* x11Display, const char* waylandDisplay,
                            const char* sdlDriver);

// The line for a screen that was asked for and could not be opened.
std::string CannotOpenDisplay(const char* x11Display, const char* waylandDisplay);
