#pragma once

// Internal to the platform layer: the input messages a display posts to a window, built in one
// place so that the backends and the test API post exactly the same thing.

#include <Point.h>
#include <SupportDefs.h>

class BMessage;

// B_MOUSE_DOWN / B_MOUSE_UP / B_MOUSE_MOVED: "where" (window coordinates), "screen_where",
// "buttons", "modifiers", "clicks" (mouse down), "when", and "be:transit" is left to the window.
BMessage* make_mouse_message(uint32 what, BPoint where, BPoint screenWhere, uint32 buttons, uint32 modifiers,
                             int32 clicks = 1);
// The B_MOUSE_MOVED a window gets when the pointer leaves it carries this field, true.
inline constexpr const char* kPointerLeftField = "be:pointer_left";
BMessage* make_pointer_left_message(BPoint where, BPoint screenWhere, uint32 buttons, uint32 modifiers);
// B_KEY_DOWN / B_KEY_UP: "bytes" (UTF-8), "byte" (first byte, int8), "key" (raw code),
// "raw_char", "modifiers", "when".
BMessage* make_key_message(uint32 what, const char* bytes, int32 key, uint32 modifiers);
// B_MOUSE_WHEEL_CHANGED: "be:wheel_delta_x", "be:wheel_delta_y", "where", "when".
BMessage* make_wheel_message(BPoint where, float dx, float dy, uint32 modifiers);

// Private commands between the display and a window.
enum : uint32 {
  kMsgRunUpdate = '_UPD',  // run the pending update pass
  kMsgTestSync = '_TSY',   // answered with "pending" bool once everything before it is done
};
