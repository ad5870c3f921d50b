/*
 * Answers the tool tip queries from the default ToolTipManager and the menu ones from the current
 * MenuTracker, where no tracker counts as no open menu.
 */
#include <WidgetTesting.h>

#include "interface/MenuTracker.h"
#include "interface/ToolTipManager.h"

namespace BPrivate::testing {

std::string ShownToolTip()
{
  return ToolTipManager::Default().ShownText();
}

BRect ShownToolTipFrame()
{
  return ToolTipManager::Default().ShownFrame();
}

bool IsMenuOpen()
{
  auto tracker = MenuTracker::Current();
  return tracker && !tracker->IsClosed();
}

void CloseMenus()
{
  if (auto tracker = MenuTracker::Current())
    tracker->CloseNow();
}

}  // namespace BPrivate::testing
