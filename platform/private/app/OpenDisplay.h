#pragma once

// Internal to the platform layer: the bridge from the application kit to the display, which
// platform/display implements. The BApplication constructor opens the display before it takes
// the program's bus name: a program that cannot show its windows ends there with one line on
// standard error and status 1, and no client waits for a window nobody can see.

namespace BPrivate {

void open_display();

}  // namespace BPrivate
