#pragma once

#include <SupportDefs.h>

class BMessage;
class BView;
class BWindow;

// What a window asks of the widget code (menus, the default button, tool tips) while it routes
// input. A window calls these from its own thread with itself locked. They answer for the widgets
// only, so a window without menus, default button or tool tips routes input as if they did not
// exist.
namespace BPrivate::widgets {

// Before a B_KEY_DOWN reaches the focus view: an open menu takes the keys, a Ctrl shortcut of an
// item in one of the window's menus invokes the item, Enter invokes the default button.
// Returns true when the message was consumed and must not be routed further.
bool FilterKeyDown(BWindow* window, BMessage* message);

// An open menu takes every key the window hears (a window that is no menu itself): its presses
// through FilterKeyDown, and the releases of those keys, which the window then drops.
bool MenuTakesKeys(BWindow* window);

// Before a mouse message (B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED) is routed; `under` is the view
// below the pointer, null when the pointer left the window. Returns true when consumed (the click
// outside an open menu that only closes the menu).
bool FilterMouse(BWindow* window, BMessage* message, BView* under);

// The window hides or is about to be destroyed: tool tips and menus that belong to it go away.
void WindowGone(BWindow* window);

// The window lost the activation (the user went to another window or program, where its clicks
// never reach us): its open menus close, its tool tip hides.
void WindowDeactivated(BWindow* window);

// The window whose looper runs on the calling thread, or null.
BWindow* CallerWindow();

}  // namespace BPrivate::widgets
