#pragma once

// Internal: what the program and its SDL module (display-sdl.so, loaded only when the display
// chooses SDL) hand each other. The module carries SDL and every library it brings (audio,
// Wayland, libdecor, the X extensions); the program keeps all state of its own (fonts, the
// icon embedded in it, the launcher's startup id) and gives the module what it needs.
//
// Across the boundary go only this header's structs and the display's header-only interfaces
// (Backend, EventSink, InputEvent, WindowSpec, PixelBuffer, AppIcon), built by the same
// compiler: kABI changes with any of them, and a module of another build is refused.

#include <SupportDefs.h>

#include <memory>
#include <string>

#include "display/AppIcon.h"
#include "display/Backend.h"

namespace SDLModule {

inline constexpr uint32 kABI = 1;
// The module's one exported symbol: a function returning its Entry.
inline constexpr char kEntrySymbol[] = "calvoria_sdl_module";
inline constexpr char kFileName[] = "display-sdl.so";

// What the program gives SDL's start.
struct Given {
  EventSink* sink = nullptr;
  AppIcon icon;              // the program's icon, empty without one
  std::string startupID;     // the launcher's startup notification, empty without one
  std::string videoDrivers;  // SDL's default choice of video drivers ("x11,wayland" ...)
};

struct Started {
  std::unique_ptr<Backend> backend;  // null when SDL did not start
  std::string error;                 // why not
};

struct Entry {
  uint32 abi = 0;  // first, so that a module of any build can be asked
  // Why SDL must not open the Wayland compositor `wayland` names (reachable, and the one SDL
  // would choose), empty when it may: one without a seat, on which SDL 2.26's SDL_Init crashes.
  std::string (*refusal)(const char* wayland) = nullptr;
  // Starts SDL on a display thread of its own and returns once it is up, or has failed.
  Started (*start)(Given given) = nullptr;
};

using EntryFunction = const Entry* (*)();

}  // namespace SDLModule
