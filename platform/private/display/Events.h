#pragma once

// Internal to the display: what a backend reports of one window, as one typed event, and the one
// place that turns it into the message the window receives.

#include <Point.h>
#include <SupportDefs.h>

#include <string>

#include "interface/ScreenLink.h"

class BMessage;

struct InputEvent {
  enum Type : uint8 {
    kMouseDown,       // B_MOUSE_DOWN
    kMouseUp,         // B_MOUSE_UP
    kMouseMoved,      // B_MOUSE_MOVED
    kPointerLeft,     // B_MOUSE_MOVED with kPointerLeftField: the pointer crossed the edge
    kWheel,           // B_MOUSE_WHEEL_CHANGED
    kKeyDown,         // B_KEY_DOWN
    kKeyUp,           // B_KEY_UP
    kActivated,       // B_WINDOW_ACTIVATED
    kMoved,           // B_WINDOW_MOVED (the desktop moved it)
    kResized,         // B_WINDOW_RESIZED (the desktop resized it)
    kCloseRequested,  // B_QUIT_REQUESTED (the close button)
  };

  Type type = kMouseMoved;
  BPoint where;        // window coordinates; the new frame origin for kMoved
  BPoint screenWhere;  // mouse events
  uint32 buttons = 0;
  uint32 modifiers = 0;
  int32 clicks = 1;  // kMouseDown
  float deltaX = 0;  // kWheel: one step is 1.0, positive towards the user
  float deltaY = 0;
  float width = 0;  // kResized, as Frame().Width()
  float height = 0;
  std::string bytes;    // keys: UTF-8 as the key writes it
  int32 key = 0;        // keys: raw code
  bool active = false;  // kActivated

  static InputEvent Of(Type type)
  {
    InputEvent event;
    event.type = type;
    return event;
  }
  bool IsMouse() const { return type <= kPointerLeft; }
  bool CarriesModifiers() const { return type <= kKeyUp; }
};

// The message for the window, with the fields its handlers read: "where", "screen_where",
// "buttons", "modifiers", "clicks" (mouse down); "be:wheel_delta_x"/"_y"; "bytes", "byte",
// "key", "raw_char"; "active"; "width"/"height"; and "when" on all of them.
BMessage* make_message(const InputEvent& event);
