#pragma once

// Internal: real windows through SDL2. One display thread owns every SDL call; it sleeps in
// SDL_WaitEvent, and other threads hand it work through a queue and a wake-up event.

#include <future>
#include <memory>
#include <string>

#include "display/Backend.h"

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
// Starts SDL on the display thread and returns at once, so the caller's own start-up runs
// beside SDL's. The future gives the backend once SDL is up, or null with the reason.
using Opened = OpenedScreen;
std::future<Opened> Open(EventSink& sink);
// For a program that chose the screen and ends without opening it.
void EndUnopened();
}  // namespace SDLBackend
