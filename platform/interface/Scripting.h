#pragma once

// Scripting the widgets answer (a control's text, value, invoking it ...). The window and the
// views call these for B_GET_PROPERTY, B_SET_PROPERTY and B_EXECUTE_PROPERTY messages after
// their own properties ("Frame", "Title", "Hidden") did not match, in the window's thread with
// the window locked. True means the message was answered.

class BMessage;
class BView;
class BWindow;

namespace BPrivate::scripting {

// The specifiers resolved to the window itself.
bool Handle(BWindow* window, BMessage* message);

// The specifiers resolved to this view (its current specifier names one of its properties).
bool HandleView(BView* view, BMessage* message);

}  // namespace BPrivate::scripting
