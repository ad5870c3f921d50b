#include "display/sdl/X11InputMethod.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<bool> sDeclined{false};

}  // namespace

void decline_x11_input_method()
{
  sDeclined = true;
}

// Found before libX11's own, as the program defines it; the library's is the next one.
extern "C" XIM XOpenIM(Display* display, XrmDatabase database, char* name, char* className)
{
  if (sDeclined)
    return nullptr;
  using OpenIM = XIM (*)(Display*, XrmDatabase, char*, char*);
  auto next = reinterpret_cast<OpenIM>(dlsym(RTLD_NEXT, "XOpenIM"));
  return next != nullptr ? next(display, database, name, className) : nullptr;
}
