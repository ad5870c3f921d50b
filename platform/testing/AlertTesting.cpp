/*
 * Lets a test list the open alerts and press their buttons by message. Each call fetches the list
 * anew, so an index from OpenAlerts() may mean another alert once one has closed.
 */
#include <AlertTesting.h>
#include <Message.h>

#include "interface/AlertRegistry.h"

namespace BPrivate::testing {

namespace {
bool Press(const OpenAlert& alert, int32 button)
{
  if (button < 0 || button >= static_cast<int32>(alert.buttons.size()))
    return false;
  BMessage press(kAlertButton);
  press.AddInt32("which", button);
  // True says that the message was sent, not that the alert has acted on it.
  return alert.window.SendMessage(&press) == B_OK;
}
}  // namespace

std::vector<AlertSnapshot> OpenAlerts()
{
  std::vector<AlertSnapshot> snapshots;
  for (const OpenAlert& alert : AlertRegistry::List())
    snapshots.push_back(AlertSnapshot{alert.title, alert.text, alert.buttons});
  return snapshots;
}

bool PressAlertButton(int32 alert, int32 button)
{
  std::vector<OpenAlert> alerts = AlertRegistry::List();
  if (alert < 0 || alert >= static_cast<int32>(alerts.size()))
    return false;
  return Press(alerts[alert], button);
}

bool PressAlertButton(const char* label)
{
  if (!label)
    return false;
  for (const OpenAlert& alert : AlertRegistry::List()) {
    for (size_t i = 0; i < alert.buttons.size(); i++) {
      // The label must match exactly, including case. The first match decides the result, even if
      // sending fails.
      if (alert.buttons[i] == label)
        return Press(alert, static_cast<int32>(i));
    }
  }
  return false;
}

}  // namespace BPrivate::testing
