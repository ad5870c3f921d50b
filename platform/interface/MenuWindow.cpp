/*
 * Shows a BMenu in a borderless floating window of its own, sized to the menu and fitted to the
 * screen. The window only borrows the menu: closing takes it out again and tells the shared
 * tracker that this level is gone. A kCloseLevel message ends the window through that same path.
 */
#include "interface/MenuWindow.h"

#include <Menu.h>
#include <Message.h>

#include "interface/MenuTracker.h"
#include "interface/WidgetLook.h"

namespace BPrivate {

namespace {
constexpr uint32 kPopupFlags = B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_RESIZABLE | B_NOT_ZOOMABLE |
                               B_NOT_MINIMIZABLE | B_AVOID_FOCUS | B_WILL_ACCEPT_FIRST_CLICK;

BRect PopupFrame(BMenu* menu, BPoint where)
{
  float width = 0;
  float height = 0;
  menu->GetPreferredSize(&width, &height);
  return look::FitOnScreen(BRect(where.x, where.y, where.x + width, where.y + height));
}
}  // namespace

MenuWindow::MenuWindow(BMenu* menu, BPoint screenWhere, std::shared_ptr<MenuTracker> tracker)
    : BWindow(PopupFrame(menu, screenWhere), menu->Name(), B_NO_BORDER_WINDOW_LOOK,
              B_FLOATING_ALL_WINDOW_FEEL, kPopupFlags),
      fMenu(menu),
      fTracker(std::move(tracker))
{
  BRect bounds = Bounds();
  fMenu->MoveTo(0, 0);
  fMenu->ResizeTo(bounds.Width(), bounds.Height());
  AddChild(fMenu);
  fMenu->MakeFocus(true);
}

MenuWindow::~MenuWindow()
{
  // Whoever ends the window (the application quitting included), the menu is not its to delete.
  Close();
}

void MenuWindow::Close()
{
  // kCloseLevel runs Close and then Quit, whose destruction of the window runs Close again; the
  // flag keeps LevelClosed from being reported twice.
  if (fClosed)
    return;
  fClosed = true;
  fMenu->fSelected = -1;
  RemoveChild(fMenu);
  fTracker->LevelClosed(this);
}

void MenuWindow::MessageReceived(BMessage* message)
{
  if (message->what == kCloseLevel) {
    Close();
    Quit();
    return;
  }
  BWindow::MessageReceived(message);
}

}  // namespace BPrivate
