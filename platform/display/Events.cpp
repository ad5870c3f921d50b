/*
 * Turns a display's input event into the message a window receives. The event's type picks the
 * message code, then the fields that belong to that type are added.
 */
#include "display/Events.h"

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>

#include <cctype>

namespace {

uint32 command_of(InputEvent::Type type)
{
  switch (type) {
    case InputEvent::kMouseDown:
      return B_MOUSE_DOWN;
    case InputEvent::kMouseUp:
      return B_MOUSE_UP;
    case InputEvent::kMouseMoved:
    // A leaving pointer is sent as a move; only the extra field from add_mouse_fields tells the
    // two apart.
    case InputEvent::kPointerLeft:
      return B_MOUSE_MOVED;
    case InputEvent::kWheel:
      return B_MOUSE_WHEEL_CHANGED;
    case InputEvent::kKeyDown:
      return B_KEY_DOWN;
    case InputEvent::kKeyUp:
      return B_KEY_UP;
    case InputEvent::kActivated:
      return B_WINDOW_ACTIVATED;
    case InputEvent::kMoved:
      return B_WINDOW_MOVED;
    case InputEvent::kResized:
      return B_WINDOW_RESIZED;
    case InputEvent::kCloseRequested:
      return B_QUIT_REQUESTED;
  }
  return 0;
}

void add_mouse_fields(const InputEvent& event, BMessage* message)
{
  message->AddPoint("where", event.where);
  message->AddPoint("screen_where", event.screenWhere);
  message->AddInt32("buttons", int32(event.buttons));
  message->AddInt32("modifiers", int32(event.modifiers));
  if (event.type == InputEvent::kMouseDown)
    message->AddInt32("clicks", event.clicks);
  if (event.type == InputEvent::kPointerLeft)
    message->AddBool(BPrivate::kPointerLeftField, true);
}

void add_key_fields(const InputEvent& event, BMessage* message)
{
  // With empty bytes text[0] is the terminating zero, so "byte" and "raw_char" become 0.
  const char* text = event.bytes.c_str();
  message->AddString("bytes", text);
  message->AddInt8("byte", int8(text[0]));
  message->AddInt32("key", event.key);
  // The inner cast keeps tolower from getting a negative value for bytes above 127, and the outer
  // one keeps the result in 0 to 255. "byte" is signed instead: 0xC3 is stored there as -61, but
  // is 195 as an unsigned byte.
  message->AddInt32("raw_char", int32(uint8(tolower(uint8(text[0])))));
  message->AddInt32("modifiers", int32(event.modifiers));
}

}  // namespace

// The message is newly allocated and belongs to the caller; Display::Deliver hands it on to
// post_to_token.
BMessage* make_message(const InputEvent& event)
{
  BMessage* message = new BMessage(command_of(event.type));
  // A close request carries no fields, not even "when".
  if (event.type == InputEvent::kCloseRequested)
    return message;
  // The time is taken when the message is built, not from the event.
  message->AddInt64("when", system_time());
  switch (event.type) {
    case InputEvent::kMouseDown:
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMoved:
    case InputEvent::kPointerLeft:
      add_mouse_fields(event, message);
      break;
    case InputEvent::kWheel:
      message->AddFloat("be:wheel_delta_x", event.deltaX);
      message->AddFloat("be:wheel_delta_y", event.deltaY);
      message->AddPoint("where", event.where);
      message->AddInt32("modifiers", int32(event.modifiers));
      break;
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
      add_key_fields(event, message);
      break;
    case InputEvent::kActivated:
      message->AddBool("active", event.active);
      break;
    case InputEvent::kMoved:
      message->AddPoint("where", event.where);
      break;
    case InputEvent::kResized:
      message->AddFloat("width", event.width);
      message->AddFloat("height", event.height);
      break;
    case InputEvent::kCloseRequested:
      break;
  }
  return message;
}
