#include "display/DisplayChoice.h"

#include <cstring>

namespace {

bool IsSet(const char* value)
{
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplay(const char* platformDisplay, const char* x11Display, const char* waylandDisplay)
{
  DisplayChoice choice;
  if (IsSet(platformDisplay) && strcmp(platformDisplay, "headless") == 0) {
    choice.kind = DisplayChoice::kHeadless;
    return choice;
  }
  if (IsSet(platformDisplay) && strcmp(platformDisplay, "sdl") != 0) {
    choice.error = std::string("PLATFORM_DISPLAY=") + platformDisplay + " is not a display (headless or sdl)";
    return choice;
  }
  // PLATFORM_DISPLAY=sdl lets SDL look for a screen itself (SDL_VIDEODRIVER may name one).
  bool asked = IsSet(platformDisplay);
  if (!asked && !IsSet(x11Display) && !IsSet(waylandDisplay)) {
    choice.error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return choice;
  }
  choice.kind = DisplayChoice::kScreen;
  return choice;
}

std::string CannotOpenDisplay(const char* x11Display, const char* waylandDisplay)
{
  if (IsSet(x11Display) && IsSet(waylandDisplay))
    return std::string("cannot open display ") + x11Display + " or " + waylandDisplay;
  if (IsSet(x11Display))
    return std::string("cannot open display ") + x11Display;
  if (IsSet(waylandDisplay))
    return std::string("cannot open display ") + waylandDisplay;
  return "cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)";
}
