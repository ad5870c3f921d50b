#pragma once

// Test API of the menus and tool tips, beside the display's own (inject events, read pixels):
// whether a menu is open, closing it, and the tool tip shown now.

#include <Rect.h>

#include <string>

namespace BPrivate::testing {

// The text of the tool tip shown now (empty when none) and its frame on the screen.
std::string ShownToolTip();
BRect ShownToolTipFrame();

// Whether a menu is open, and closing every open menu (returns once they are closed).
bool IsMenuOpen();
void CloseMenus();

}  // namespace BPrivate::testing
