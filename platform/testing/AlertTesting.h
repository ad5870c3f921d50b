#pragma once

// Test API of the alerts, beside the display's own (inject events, read pixels): see the alerts
// that are open and press one of their buttons, as a user would.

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

}  // namespace BPrivate::testing
