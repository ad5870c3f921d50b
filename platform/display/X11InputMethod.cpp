#include "display/X11InputMethod.h"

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

// Both are found before libX11's own, as the program defines them; the library's are the next.
extern "C" XIM XOpenIM(Display* display, XrmDatabase database, char* name, char* className)
{
  if (sDeclined)
    return nullptr;
  using OpenIM = XIM (*)(Display*, XrmDatabase, char*, char*);
  auto next = reinterpret_cast<OpenIM>(dlsym(RTLD_NEXT, "XOpenIM"));
  return next != nullptr ? next(display, database, name, className) : nullptr;
}

// The modifiers only choose an input method; setting them loads Xlib's whole locale database,
// which key reading without an input method loads later only if it needs it.
extern "C" char* XSetLocaleModifiers(const char* modifiers)
{
  if (sDeclined)
    return nullptr;
  using SetModifiers = char* (*)(const char*);
  auto next = reinterpret_cast<SetModifiers>(dlsym(RTLD_NEXT, "XSetLocaleModifiers"));
  return next != nullptr ? next(modifiers) : nullptr;
}
