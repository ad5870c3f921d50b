#include "display/Events.h"

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>

#include <cctype>
#include <cstring>

BMessage* make_mouse_message(uint32 what, BPoint where, BPoint screenWhere, uint32 buttons, uint32 modifiers,
                             int32 clicks)
{
  BMessage* message = new BMessage(what);
  message->AddInt64("when", system_time());
  message->AddPoint("where", where);
  message->AddPoint("screen_where", screenWhere);
  message->AddInt32("buttons", int32(buttons));
  message->AddInt32("modifiers", int32(modifiers));
  if (what == B_MOUSE_DOWN)
    message->AddInt32("clicks", clicks);
  return message;
}

BMessage* make_pointer_left_message(BPoint where, BPoint screenWhere, uint32 buttons, uint32 modifiers)
{
  BMessage* message = make_mouse_message(B_MOUSE_MOVED, where, screenWhere, buttons, modifiers);
  message->AddBool(kPointerLeftField, true);
  return message;
}

BMessage* make_key_message(uint32 what, const char* bytes, int32 key, uint32 modifiers)
{
  BMessage* message = new BMessage(what);
  const char* text = bytes != nullptr ? bytes : "";
  message->AddInt64("when", system_time());
  message->AddString("bytes", text);
  message->AddInt8("byte", int8(text[0]));
  message->AddInt32("key", key);
  message->AddInt32("raw_char", int32(uint8(tolower(uint8(text[0])))));
  message->AddInt32("modifiers", int32(modifiers));
  return message;
}

BMessage* make_wheel_message(BPoint where, float dx, float dy, uint32 modifiers)
{
  BMessage* message = new BMessage(B_MOUSE_WHEEL_CHANGED);
  message->AddInt64("when", system_time());
  message->AddFloat("be:wheel_delta_x", dx);
  message->AddFloat("be:wheel_delta_y", dy);
  message->AddPoint("where", where);
  message->AddInt32("modifiers", int32(modifiers));
  return message;
}
