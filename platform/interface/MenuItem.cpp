/*
 * Keeps the state of one menu entry and tells the menu that holds it when something visible
 * changes, so that the menu can lay out and redraw. An item in no menu just stores its values.
 * Whether it can be invoked depends on its own flag, its submenu's and its menu's.
 */
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <cctype>

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, nullptr, nullptr),
      fLabel(label ? label : ""),
      fShortcut(shortcut),
      fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : BInvoker(message, nullptr, nullptr), fLabel(submenu ? submenu->Name() : ""), fSubmenu(submenu)
{
  if (!fSubmenu)
    return;
  fSubmenu->fSuperitem = this;
  // A menu marked before it was added still names its item after the mark.
  if (BMenuItem* marked = fSubmenu->IsLabelFromMarked() ? fSubmenu->FindMarked() : nullptr)
    fLabel = marked->Label();
}

BMenuItem::~BMenuItem()
{
  // Leaves the menu first, so that the menu keeps no pointer to a deleted item.
  if (fMenu)
    fMenu->RemoveItem(this);
  delete fSubmenu;
}

void BMenuItem::SetLabel(const char* label)
{
  BString next(label ? label : "");
  if (next == fLabel)
    return;
  fLabel = next;
  if (fMenu)
    fMenu->ItemChanged();
}

void BMenuItem::SetEnabled(bool enabled)
{
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  if (fMenu)
    fMenu->ItemChanged();
}

bool BMenuItem::IsEnabled() const
{
  if (!fEnabled)
    return false;
  // Reads the submenu's own flag, because its IsEnabled() also looks at the menus above, which the
  // last line covers.
  if (fSubmenu && !fSubmenu->fEnabled)
    return false;
  return !fMenu || fMenu->IsEnabled();
}

void BMenuItem::SetMarked(bool marked)
{
  if (marked == fMarked)
    return;
  // Stored before ItemMarked(), so the menu already sees the new mark there; unmarking skips that
  // call.
  fMarked = marked;
  if (fMenu) {
    if (marked)
      fMenu->ItemMarked(this);
    fMenu->ItemChanged();
    fMenu->NotifyOwner();
  }
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
  fShortcut = shortcut;
  fModifiers = modifiers;
  if (fMenu)
    fMenu->ItemChanged();
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
  if (modifiers)
    *modifiers = fModifiers;
  return fShortcut;
}

BString BMenuItem::ShortcutLabel() const
{
  BString text;
  if (!fShortcut)
    return text;
  // The command key is implied: a shortcut always needs Ctrl.
  text = "Ctrl+";
  if (fModifiers & B_OPTION_KEY)
    text << "Alt+";
  if (fModifiers & B_SHIFT_KEY)
    text << "Shift+";
  // toupper() needs a non-negative value, hence the unsigned char; 'e' with B_SHIFT_KEY gives
  // "Ctrl+Shift+E".
  char key = static_cast<char>(toupper(static_cast<unsigned char>(fShortcut)));
  text << key;
  return text;
}

bool BMenuItem::IsSelected() const
{
  return fMenu && fMenu->fSelected >= 0 && fMenu->ItemAt(fMenu->fSelected) == this;
}

status_t BMenuItem::Invoke(BMessage* message)
{
  if (!IsEnabled())
    return B_NOT_ALLOWED;
  // An item in no menu has no owner window to fall back on, and its message gets no "index".
  BWindow* owner = fMenu ? fMenu->OwnerWindow() : nullptr;
  return SendInvocation(message, this, owner, [this](BMessage* copy) {
    if (fMenu)
      copy->AddInt32("index", fMenu->IndexOf(this));
  });
}
