/*
 * Decides from environment values alone whether to run headless, open a screen or refuse, and
 * words the errors. It opens nothing itself; the caller acts on the returned choice.
 */
#include "display/DisplayChoice.h"

#include <cstring>

namespace {

// A variable that is set but empty counts as not set.
bool IsSet(const char* value)
{
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplay(const char* platformDisplay, const char* x11Display, const char* waylandDisplay,
                            const char* sdlDriver)
{
  DisplayChoice choice;
  std::string asked = IsSet(platformDisplay) ? platformDisplay : "";
  if (asked == "headless") {
    choice.kind = DisplayChoice::kHeadless;
    return choice;
  }
  if (!asked.empty() && asked != "sdl" && asked != "x11") {
    choice.error = "PLATFORM_DISPLAY=" + asked + " is not a display (headless, x11 or sdl)";
    return choice;
  }
  if (asked == "x11" && !IsSet(x11Display)) {
    choice.error = "PLATFORM_DISPLAY=x11 needs an X server, and DISPLAY is not set";
    return choice;
  }
  // PLATFORM_DISPLAY=sdl lets SDL look for a screen itself (SDL_VIDEODRIVER may name one).
  if (asked.empty() && !IsSet(x11Display) && !IsSet(waylandDisplay)) {
    choice.error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return choice;
  }
  choice.kind = DisplayChoice::kScreen;
  // Without an explicit request, a named SDL driver outranks DISPLAY and leads to SDL.
  bool x11 = asked == "x11" || (asked.empty() && !IsSet(sdlDriver) && IsSet(x11Display));
  choice.opener = x11 ? DisplayChoice::kX11 : DisplayChoice::kSDL;
  // SDL may follow a failed X11 attempt only if nothing was asked for and there is a Wayland
  // display to try: with both displays set, X11 goes first, but PLATFORM_DISPLAY=x11 allows no
  // second attempt.
  choice.sdlMayFollow = x11 && asked.empty() && IsSet(waylandDisplay);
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
