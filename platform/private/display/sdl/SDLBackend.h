#pragma once

// Internal: real windows through SDL2. One display thread owns every SDL call; it sleeps in
// SDL_WaitEvent, and other threads hand it work through a queue and a wake-up event.

#include <memory>
#include <string>

#include "display/Backend.h"

namespace SDLBackend {
// Why SDL must not open the desktop this process was given, empty when it may: a Wayland
// compositor without a seat, on which SDL 2.26's SDL_Init crashes. A compositor that does not
// answer is not refused here: it is a display that cannot be opened.
std::string Refusal();
// The backend, or null (with the reason) when SDL cannot open a display.
std::unique_ptr<Backend> Create(EventSink& sink, std::string* error);
}  // namespace SDLBackend
