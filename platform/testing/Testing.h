#pragma once

// What tests do to windows instead of a user: list them, press keys and buttons, turn the
// wheel, look at pixels. Input enters the headless display as a screen's would, so the window
// routes it as usual; with another display the input calls answer B_NOT_ALLOWED. Only tests
// link this library.

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <Window.h>

#include <string>
#include <vector>

namespace BPrivate::testing {

struct WindowInfo {
  BWindow* window = nullptr;
  std::string title;
  window_look look = B_TITLED_WINDOW_LOOK;
  window_feel feel = B_NORMAL_WINDOW_FEEL;
  uint32 flags = 0;
  BRect frame;  // screen coordinates
  bool hidden = true;
};

// Every window of the process that still exists, in the order they were made.
std::vector<WindowInfo> Windows();
// The first window with this title; null when none.
BWindow* FindWindow(const char* title);
bool GetWindowInfo(BWindow* window, WindowInfo* info);

// Mouse input at a point in window coordinates. Click moves there, presses and releases.
status_t MouseMove(BWindow* window, BPoint where, uint32 buttons = 0);
status_t MouseDown(BWindow* window, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON, int32 clicks = 1);
status_t MouseUp(BWindow* window, BPoint where);
status_t Click(BWindow* window, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
// The pointer leaves the window (what a real display reports when it crosses the edge).
status_t MouseLeave(BWindow* window);
// One wheel step is 1.0: negative turns the wheel away from the user (scrolls up), positive
// towards the user (scrolls down).
status_t Wheel(BWindow* window, BPoint where, float deltaY, float deltaX = 0);

// Keys: bytes as the key writes them (B_ENTER, "a", B_LEFT_ARROW ...), the raw key code, modifiers.
status_t KeyDown(BWindow* window, const char* bytes, int32 key = 0, uint32 modifiers = 0);
status_t KeyUp(BWindow* window, const char* bytes, int32 key = 0, uint32 modifiers = 0);
// TypeKey presses and releases the key with its modifiers; afterwards no modifier is held.
status_t TypeKey(BWindow* window, const char* bytes, int32 key = 0, uint32 modifiers = 0);
status_t TypeKey(BWindow* window, char byte, uint32 modifiers = 0);
// Modifier keys held from now on (modifiers(), and the mouse messages that follow carry them);
// 0 releases them.
void HoldModifiers(uint32 modifiers);

// Waits until the window has handled everything posted to it so far and drawn what became
// invalid (B_TIMED_OUT after the timeout). A window never shown is idle.
status_t WaitIdle(BWindow* window, bigtime_t timeout = 5000000);
// WaitIdle for every window, repeated until none had work (menus open windows of their own).
status_t WaitAllIdle(bigtime_t timeout = 5000000);

// The backing store, read with the window locked, in device pixels: window coordinates times
// the window's Scale().
rgb_color PixelAt(BWindow* window, int32 x, int32 y);
status_t SaveWindowPNG(BWindow* window, const char* path);

// The windows made from now on have this many device pixels per unit, as on a scaled desktop
// (the headless display only; others answer B_NOT_ALLOWED). 1 is the headless default.
status_t SetDisplayScale(float scale);

}  // namespace BPrivate::testing
