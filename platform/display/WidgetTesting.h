#pragma once

// Test API of the widgets, beside the display's own (inject events, read pixels): answer open
// alerts and look at tool tips and menus, so that headless tests can drive them.

#include <Rect.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate::testing {

struct AlertSnapshot {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // labels, left to right (index order)
};

// The alerts shown now, oldest first.
std::vector<AlertSnapshot> OpenAlerts();
// Presses a button of the alert-th open alert (0 = oldest); false when there is no such button.
bool PressAlertButton(int32 alert, int32 button);
// Presses the button with this label on the oldest open alert that has one.
bool PressAlertButton(const char* label);

// The text of the tool tip shown now (empty when none) and its frame on the screen.
std::string ShownToolTip();
BRect ShownToolTipFrame();

// Whether a menu is open.
bool IsMenuOpen();

}  // namespace BPrivate::testing
