/*
 * Carries out X11 requests on SDL windows. x11_target turns an SDL_Window into its X display and
 * window id, which go to the overloads taking those two. Under another video driver nothing is
 * sent, and the results are false or 0.
 */
#include "display/sdl/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "display/x11/X11Desktop.h"

namespace {

struct X11Target {
  ::Display* display = nullptr;
  Window window = 0;
};

bool x11_target(SDL_Window* window, X11Target* target)
{
  SDL_SysWMinfo info;
  // SDL fills the info only if its version is set beforehand.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  // The members of info.info share storage: x11 may be read only after the subsystem check.
  target->display = info.info.x11.display;
  target->window = info.info.x11.window;
  return target->display != nullptr && target->window != 0;
}

}  // namespace

void x11_place_before_map(SDL_Window* window, int x, int y)
{
  X11Target target;
  if (x11_target(window, &target))
    x11_place_before_map(target.display, target.window, x, y);
}

// True means the move was passed on, not that it took place.
bool x11_move_client_area(SDL_Window* window, int x, int y)
{
  X11Target target;
  if (!x11_target(window, &target))
    return false;
  x11_move_client_area(target.display, target.window, x, y);
  return true;
}

// Sets *window only when returning true.
bool x11_frame_extents_changed(const SDL_SysWMmsg* message, unsigned long* window)
{
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& event = message->msg.x11.event;
  if (event.type != PropertyNotify)
    return false;
  // True looks the atom up without creating it; if it does not exist the result is None, which
  // matches no property.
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

void x11_announce_startup(SDL_Window* window, const std::string& id)
{
  X11Target target;
  if (!id.empty() && x11_target(window, &target))
    x11_announce_startup(target.display, target.window, id);
}

void x11_complete_startup(SDL_Window* window, const std::string& id)
{
  X11Target target;
  if (!id.empty() && x11_target(window, &target))
    x11_complete_startup(target.display, target.window, id);
}
