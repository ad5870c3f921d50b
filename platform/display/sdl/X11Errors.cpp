#include "display/sdl/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace {

XErrorHandler sNextHandler = nullptr;

int filter_error(Display* display, XErrorEvent* error)
{
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  return sNextHandler != nullptr ? sNextHandler(display, error) : 0;
}

}  // namespace

void filter_x11_errors_of_gone_windows()
{
  if (sNextHandler != nullptr)
    return;
  // The same library SDL loads later by this name; it stays loaded for the process's lifetime.
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr)
    return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler"));
  if (set != nullptr)
    sNextHandler = set(filter_error);
}
