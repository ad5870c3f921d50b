/*
 * Gives open menus, shortcuts in menu fields, the default button and tool tips a look at a
 * window's input before its views get it. The filters return true when they have used the event
 * up, and the window then does nothing more with it. They all work on the one current menu
 * tracker, which may be absent or already closed. Windows that are menus themselves are let
 * through, so an open menu does not filter its own input.
 */
#include "interface/WidgetHooks.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuField.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <cstring>

#include "interface/MenuTracker.h"
#include "interface/MenuWindow.h"
#include "interface/ToolTipManager.h"

namespace BPrivate::widgets {

namespace {
// The character a key message names; with Ctrl held some keyboards report the control code
// (Ctrl+E as 5), which must not be read so without Ctrl: Enter is 10 as well.
char KeyCharacter(BMessage* message, uint32 modifiers)
{
  const char* bytes = nullptr;
  if (message->FindString("bytes", &bytes) != B_OK || !bytes || !*bytes)
    return 0;
  char key = bytes[0];
  // Control codes 1 to 26 map back to letters: 5 becomes 'a' + 4, which is 'e'.
  if ((modifiers & B_COMMAND_KEY) && key >= 1 && key <= 26)
    key = static_cast<char>('a' + key - 1);
  return key;
}

// Searches depth first and returns the first match, a field's own menu before its children. A
// disabled field's menu is skipped, but the views below it are still searched.
BMenuItem* FindShortcutIn(BView* view, char key, uint32 modifiers)
{
  if (auto* field = dynamic_cast<BMenuField*>(view)) {
    if (field->IsEnabled() && field->Menu()) {
      if (BMenuItem* item = field->Menu()->FindShortcut(key, modifiers))
        return item;
    }
  }
  for (int32 i = 0; i < view->CountChildren(); i++) {
    if (BMenuItem* item = FindShortcutIn(view->ChildAt(i), key, modifiers))
      return item;
  }
  return nullptr;
}

bool IsOpen(const std::shared_ptr<MenuTracker>& tracker)
{
  return tracker && !tracker->IsClosed();
}
}  // namespace

bool MenuTakesKeys(BWindow* window)
{
  return dynamic_cast<MenuWindow*>(window) == nullptr && IsOpen(MenuTracker::Current());
}

// An open menu comes first and takes every key, then come shortcuts in menu fields, then Enter for
// the default button.
bool FilterKeyDown(BWindow* window, BMessage* message)
{
  if (dynamic_cast<MenuWindow*>(window))
    return false;  // the open menu itself is the focus view there
  if (auto tracker = MenuTracker::Current(); IsOpen(tracker)) {
    tracker->ForwardKey(message);
    return true;
  }
  int32 modifiers = 0;
  message->FindInt32("modifiers", &modifiers);
  char key = KeyCharacter(message, static_cast<uint32>(modifiers));
  if ((modifiers & B_COMMAND_KEY) && key) {
    for (int32 i = 0; i < window->CountChildren(); i++) {
      if (BMenuItem* item = FindShortcutIn(window->ChildAt(i), key, modifiers)) {
        item->Invoke();
        return true;
      }
    }
    // Unmatched, the key stays available for the window's own shortcuts.
    return false;
  }
  // Only these modifiers turn Enter into something else; a lock key such as Caps Lock does not
  // keep it from the default button.
  const uint32 chords = B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY | B_SHIFT_KEY;
  if (key == B_ENTER && !(modifiers & chords)) {
    BButton* button = window->DefaultButton();
    if (button && button->IsEnabled() && !button->IsHidden()) {
      button->Invoke();
      return true;
    }
  }
  return false;
}

// The view under the pointer may be null, when the pointer has left the window. Only a press that
// closes menus is used up.
bool FilterMouse(BWindow* window, BMessage* message, BView* under)
{
  if (dynamic_cast<MenuWindow*>(window))
    return false;
  BPoint where;
  message->FindPoint("where", &where);
  BPoint screen = window->ConvertToScreen(where);
  switch (message->what) {
    case B_MOUSE_DOWN:
      ToolTipManager::Default().ButtonPressed(window);
      if (auto tracker = MenuTracker::Current(); IsOpen(tracker)) {
        // A click outside the open menus closes them and does nothing else.
        tracker->CloseAll();
        return true;
      }
      return false;
    case B_MOUSE_MOVED:
      ToolTipManager::Default().PointerMoved(window, under, screen);
      return false;
    default:
      return false;
  }
}

// Closes menus only if this window owns them; those opened from another window stay.
void WindowGone(BWindow* window)
{
  ToolTipManager::Default().WindowGone(window);
  if (dynamic_cast<MenuWindow*>(window))
    return;
  if (auto tracker = MenuTracker::Current(); IsOpen(tracker) && tracker->Owner() == window)
    tracker->CloseAll();
}

void WindowDeactivated(BWindow* window)
{
  ToolTipManager::Default().ButtonPressed(window);
  if (dynamic_cast<MenuWindow*>(window))
    return;
  if (auto tracker = MenuTracker::Current(); IsOpen(tracker) && tracker->Owner() == window)
    tracker->CloseAll();
}

// Null when the calling thread runs no looper.
BWindow* CallerWindow()
{
  BLooper* looper = BLooper::LooperForThread(find_thread(nullptr));
  return looper ? looper->AsWindow() : nullptr;
}

}  // namespace BPrivate::widgets
