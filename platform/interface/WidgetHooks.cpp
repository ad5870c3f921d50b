#include "interface/WidgetHooks.h"

// Until the widgets are in, every window routes its input unfiltered.
namespace BPrivate::widgets {

bool FilterKeyDown(BWindow*, BMessage*) { return false; }

bool FilterMouse(BWindow*, BMessage*, BView*) { return false; }

void WindowGone(BWindow*) {}

}  // namespace BPrivate::widgets
