#pragma once

// Internal: real windows through SDL2. One display thread owns every SDL call; it sleeps in
// SDL_WaitEvent, and other threads hand it work through a queue and a wake-up event.
//
// SDL and its libraries live in a module of their own (display/sdl/SDLModule.h), loaded on
// the way to the screen: a program that opens no screen, or another one, never loads them.
// This is the program's side, which asks the module only what needs SDL or its libraries.

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "display/Backend.h"
#include "display/sdl/SDLModule.h"

namespace SDLBackend {
// Why SDL must not open the desktop this process was given, empty when it may: a Wayland
// compositor without a seat, on which SDL 2.26's SDL_Init crashes. A compositor that does not
// answer is not refused here: it is a display that cannot be opened.
std::string Refusal();
// Whether the screen SDL would open answers, asked without starting SDL (an X connection
// opened and closed, a compositor's socket): a second start that only hands over to the running
// instance ends without SDL's cost. kUnknown for a driver that cannot be asked that way.
enum class Reach { kReachable, kUnreachable, kUnknown };
Reach Probe();
// Loads the module and starts SDL on the display thread in the background, and returns at
// once, so the caller's own start-up runs beside SDL's. The future gives the backend once SDL
// is up, or null with the reason (a module that cannot be loaded gives the loader's).
using Opened = OpenedScreen;
std::future<Opened> Open(EventSink& sink);
// For a program that chose the screen and ends without opening it.
void EndUnopened();

struct Loaded {
  const SDLModule::Entry* entry = nullptr;
  std::string error;  // why there is none: the loader's words, or a module of another build
};
// The first of `paths` that exists (BPrivate::open_module), loaded and its entry checked.
Loaded LoadModule(const std::vector<std::string>& paths);
}  // namespace SDLBackend
