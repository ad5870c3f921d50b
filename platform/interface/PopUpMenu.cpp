/*
 * Opens a menu at a screen point by handing it to a MenuTracker with options for delivery,
 * deletion and owner. An asynchronous call returns once the tracker is open, while a synchronous
 * one blocks in WaitForChoice for the item.
 */
#include <PopUpMenu.h>
#include <Window.h>

#include "interface/MenuTracker.h"
#include "interface/WidgetHooks.h"

BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked, menu_layout layout)
    : BMenu(name, layout)
{
  SetRadioMode(radioMode);
  if (labelFromMarked)
    SetLabelFromMarked(true);
}

BPopUpMenu::~BPopUpMenu() = default;

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, bool asynchronous)
{
  return Go(where, deliversMessage, openAnyway, BRect(), asynchronous);
}

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool, BRect, bool asynchronous)
{
  BPrivate::MenuTracker::Options options;
  options.deliver = deliversMessage;
  // Only an asynchronous menu may delete itself: a synchronous caller still gets a pointer to one
  // of its items.
  options.autoDelete = asynchronous && fAutoDestruct;
  // Items without a target of their own answer to the window that opened the menu.
  options.owner = BPrivate::widgets::CallerWindow();
  auto tracker = BPrivate::MenuTracker::Open(this, where, options);
  if (asynchronous)
    return nullptr;
  return tracker->WaitForChoice();
}
