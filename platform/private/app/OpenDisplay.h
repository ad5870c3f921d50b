#pragma once

// Internal to the platform layer: the bridge from the application kit to the display, which
// platform/display implements. The BApplication constructor opens the display before it takes
// the program's bus name: a program that cannot show its windows ends there with one line on
// standard error and status 1, and no client waits for a window nobody can see. That check is
// cheap (the screen is asked whether it answers); a start that only hands over to the running
// instance never starts the screen itself.

namespace BPrivate {

void open_display();
// Once the program goes on (it holds its name): starts the screen, which opens while the
// program's own start-up runs; the first use of the screen waits for it.
void begin_display();

}  // namespace BPrivate
