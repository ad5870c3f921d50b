#pragma once

// Scripting the widgets answer: a control's label, value and enabled state, invoking it, a string
// view's text, a menu field and its items, the window's focus. The window and the views call
// these in the window's thread with the window locked. docs/protocol.md lists the properties.
//
// A view keeps every scripting message with a direct specifier (its most derived class sees it
// first in MessageReceived, so a program's own view can answer properties of its own); what no
// class answers reaches HandleView, and what HandleView does not know is refused by the view.

class BMessage;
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

}  // namespace BPrivate::scripting
