#pragma once

// Internal to the platform layer: which display a program gets, from its environment. Only an
// explicit PLATFORM_DISPLAY=headless runs without a screen; a program that cannot show its
// windows says so in one line and ends, rather than running unseen while it holds its bus name.

#include <string>

struct DisplayChoice {
  enum Kind { kHeadless, kScreen, kRefused };
  Kind kind = kRefused;
  std::string error;  // kRefused: the line to print (without the program's name)
};

// From the values of PLATFORM_DISPLAY, DISPLAY and WAYLAND_DISPLAY (null or empty when unset).
DisplayChoice ChooseDisplay(const char* platformDisplay, const char* x11Display, const char* waylandDisplay);

// The line for a screen that was asked for and could not be opened.
std::string CannotOpenDisplay(const char* x11Display, const char* waylandDisplay);
