#pragma once

// Scripting the widgets answer: a control's label, value and enabled state, invoking it, a string
// view's text, a menu field and its items, the window's focus. The window and the views call
// these in the window's thread with the window locked. docs/protocol.md lists the properties.
//
// A view keeps every scripting message with a direct specifier (its most derived class sees it
// first in MessageReceived, so a program's own view can answer properties of its own); what no
// class answers reaches HandleView, and what HandleView does not know is refused by the view.

#include <AppDefs.h>
#include <Message.h>

#include <cstring>

class BView;
class BWindow;

namespace BPrivate::scripting {

// Whether the window keeps a message whose current specifier names this property (ResolveSpecifier).
bool KeepsAtWindow(BWindow* window, BMessage* message, int what, const char* property);
// The same for a view: every direct specifier of a scripting message, and a menu field's "Item".
bool KeepsAtView(BView* view, BMessage* message, int what, const char* property);

// The specifiers resolved to the window itself: true when the message was answered.
bool Handle(BWindow* window, BMessage* message);

// The specifiers resolved to this view, or were all used up on the way to it: true when answered.
bool HandleView(BView* view, BMessage* message);

// "Frame" and "Hidden", which a window and a view both answer through their own geometry and
// visibility: true when the message was a get or set of one of them and is answered.
template <class WindowOrView>
bool HandleFrameOrHidden(WindowOrView* object, BMessage* message, const char* property)
{
  bool frame = strcmp(property, "Frame") == 0;
  bool hidden = strcmp(property, "Hidden") == 0;
  bool get = message->what == B_GET_PROPERTY;
  if ((!frame && !hidden) || (!get && message->what != B_SET_PROPERTY))
    return false;
  BMessage reply(B_REPLY);
  status_t error = B_OK;
  BRect rect;
  bool value;
  if (get && frame) {
    reply.AddRect("result", object->Frame());
  } else if (get) {
    reply.AddBool("result", object->IsHidden());
  } else if (frame && message->FindRect("data", &rect) == B_OK) {
    object->MoveTo(rect.LeftTop());
    object->ResizeTo(rect.Width(), rect.Height());
  } else if (hidden && message->FindBool("data", &value) == B_OK) {
    if (value && !object->IsHidden())
      object->Hide();
    else if (!value && object->IsHidden())
      object->Show();
  } else {
    error = B_BAD_VALUE;
  }
  reply.AddInt32("error", error);
  message->SendReply(&reply);
  return true;
}

}  // namespace BPrivate::scripting
