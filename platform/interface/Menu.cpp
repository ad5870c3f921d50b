#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuField.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "interface/MenuTracker.h"
#include "interface/WidgetLook.h"

namespace look = BPrivate::look;
using BPrivate::MenuTracker;

namespace {
enum { kMenuChanged = '_mch', kForwardedKey = '_mky' };

constexpr float kPadding = 4;       // above the first and below the last item
constexpr float kCheckColumn = 22;  // room for the check mark left of the labels
constexpr float kRightMargin = 14;
constexpr float kShortcutGap = 28;
constexpr float kArrowColumn = 16;
constexpr float kSeparatorHeight = 9;

// True when the calling thread may draw into the view's window right now.
bool CanDrawNow(const BView* view)
{
  BWindow* window = view->Window();
  return window && window->IsLocked();
}
}  // namespace

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 10, 10), name, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE), fLayout(layout)
{
  SetViewColor(look::MenuSurface());
}

BMenu::~BMenu()
{
  if (auto tracker = MenuTracker::Showing(this))
    tracker->CloseNow();
  for (BMenuItem* item : fItems) {
    item->fMenu = nullptr;
    delete item;
  }
  fItems.clear();
  if (fSuperitem && fSuperitem->fSubmenu == this)
    fSuperitem->fSubmenu = nullptr;
}

bool BMenu::AddItem(BMenuItem* item)
{
  return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
  if (!item || item->fMenu || index < 0 || index > CountItems())
    return false;
  fItems.insert(fItems.begin() + index, item);
  item->fMenu = this;
  if (fSelected >= index)
    fSelected++;
  if (item->IsMarked())
    ItemMarked(item);
  ItemChanged();
  return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
  return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index)
{
  if (!submenu || submenu->fSuperitem || submenu == this)
    return false;
  auto* item = new BMenuItem(submenu);
  if (!AddItem(item, index)) {
    item->fSubmenu = nullptr;
    submenu->fSuperitem = nullptr;
    delete item;
    return false;
  }
  return true;
}

bool BMenu::AddSeparatorItem()
{
  return AddItem(new BSeparatorItem());
}

bool BMenu::RemoveItem(BMenuItem* item)
{
  int32 index = IndexOf(item);
  if (index < 0)
    return false;
  return RemoveItem(index) != nullptr;
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
  if (index < 0 || index >= CountItems())
    return nullptr;
  BMenuItem* item = fItems[index];
  fItems.erase(fItems.begin() + index);
  item->fMenu = nullptr;
  if (fSelected == index)
    fSelected = -1;
  else if (fSelected > index)
    fSelected--;
  ItemChanged();
  NotifyOwner();
  return item;
}

bool BMenu::RemoveItem(BMenu* submenu)
{
  int32 index = IndexOf(submenu);
  if (index < 0)
    return false;
  BMenuItem* item = RemoveItem(index);
  // The submenu goes back to the caller; its item had been made by AddItem(BMenu*).
  item->fSubmenu = nullptr;
  submenu->fSuperitem = nullptr;
  delete item;
  return true;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
  if (index < 0 || count < 0 || index + count > CountItems())
    return false;
  for (int32 i = 0; i < count; i++) {
    BMenuItem* item = RemoveItem(index);
    if (deleteItems)
      delete item;
  }
  return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
  if (index < 0 || index >= CountItems())
    return nullptr;
  return fItems[index];
}

BMenu* BMenu::SubmenuAt(int32 index) const
{
  BMenuItem* item = ItemAt(index);
  return item ? item->Submenu() : nullptr;
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
  auto found = std::find(fItems.begin(), fItems.end(), item);
  return found == fItems.end() ? -1 : static_cast<int32>(found - fItems.begin());
}

int32 BMenu::IndexOf(BMenu* submenu) const
{
  for (int32 i = 0; i < CountItems(); i++) {
    if (fItems[i]->Submenu() == submenu)
      return i;
  }
  return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const
{
  if (!label)
    return nullptr;
  for (BMenuItem* item : fItems) {
    if (!item->IsSeparator() && strcmp(item->Label(), label) == 0)
      return item;
    if (item->Submenu()) {
      if (BMenuItem* found = item->Submenu()->FindItem(label))
        return found;
    }
  }
  return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
  for (BMenuItem* item : fItems) {
    if (item->Message() && item->Command() == command)
      return item;
    if (item->Submenu()) {
      if (BMenuItem* found = item->Submenu()->FindItem(command))
        return found;
    }
  }
  return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
  for (BMenuItem* item : fItems) {
    if (item->IsMarked())
      return item;
  }
  return nullptr;
}

int32 BMenu::FindMarkedIndex() const
{
  for (int32 i = 0; i < CountItems(); i++) {
    if (fItems[i]->IsMarked())
      return i;
  }
  return -1;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
  status_t result = B_OK;
  for (BMenuItem* item : fItems) {
    status_t status = item->SetTarget(target);
    if (status != B_OK)
      result = status;
  }
  return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
  for (BMenuItem* item : fItems) item->SetTarget(messenger);
  return B_OK;
}

void BMenu::SetEnabled(bool enabled)
{
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  ItemChanged();
  if (fSuperitem && fSuperitem->fMenu)
    fSuperitem->fMenu->ItemChanged();
  NotifyOwner();
}

bool BMenu::IsEnabled() const
{
  if (!fEnabled)
    return false;
  BMenu* super = Supermenu();
  return !super || super->IsEnabled();
}

void BMenu::SetRadioMode(bool on)
{
  fRadioMode = on;
  if (on) {
    if (BMenuItem* marked = FindMarked())
      ItemMarked(marked);
  }
}

void BMenu::SetLabelFromMarked(bool on)
{
  fLabelFromMarked = on;
  // A menu that takes its label from the marked item is a radio menu.
  if (on)
    SetRadioMode(true);
  NotifyOwner();
}

BMenu* BMenu::Supermenu() const
{
  return fSuperitem ? fSuperitem->fMenu : nullptr;
}

BMenu* BMenu::Root()
{
  BMenu* menu = this;
  while (menu->Supermenu()) menu = menu->Supermenu();
  return menu;
}

BWindow* BMenu::OwnerWindow() const
{
  const BMenu* menu = this;
  while (menu->Supermenu()) menu = menu->Supermenu();
  if (menu->fField)
    return menu->fField->Window();
  if (auto tracker = MenuTracker::Showing(menu))
    return tracker->Owner();
  return nullptr;
}

BMenuItem* BMenu::FindShortcut(char key, uint32 modifiers) const
{
  if (!fEnabled || !key)
    return nullptr;
  const uint32 relevant = B_SHIFT_KEY | B_OPTION_KEY;
  int wanted = tolower(static_cast<unsigned char>(key));
  for (BMenuItem* item : fItems) {
    if (item->IsSeparator())
      continue;
    if (item->Submenu()) {
      if (BMenuItem* found = item->Submenu()->FindShortcut(key, modifiers))
        return found;
      continue;
    }
    if (!item->fShortcut || !item->IsEnabled())
      continue;
    if (tolower(static_cast<unsigned char>(item->fShortcut)) != wanted)
      continue;
    if ((item->fModifiers & relevant) == (modifiers & relevant))
      return item;
  }
  return nullptr;
}

void BMenu::ItemMarked(BMenuItem* marked)
{
  if (fRadioMode) {
    for (BMenuItem* item : fItems) {
      if (item != marked && item->fMarked) {
        item->fMarked = false;
      }
    }
  }
  if (fLabelFromMarked && fSuperitem)
    fSuperitem->SetLabel(marked->Label());
}

void BMenu::ItemChanged()
{
  if (!Window())
    return;
  if (CanDrawNow(this)) {
    ComputeLayout();
    Invalidate();
    return;
  }
  // Shown in another thread's window: that thread redraws it (windows never lock each other
  // upwards, see MenuTracker).
  BMessenger(this).SendMessage(kMenuChanged);
}

void BMenu::NotifyOwner()
{
  BMenu* root = Root();
  if (root->fField)
    root->fField->MenuChanged();
}

void BMenu::MessageReceived(BMessage* message)
{
  if (message->what == kMenuChanged) {
    ComputeLayout();
    Invalidate();
    return;
  }
  if (message->what == kForwardedKey) {
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) == B_OK && bytes && *bytes)
      KeyDown(bytes, static_cast<int32>(strlen(bytes)));
    return;
  }
  BView::MessageReceived(message);
}

void BMenu::ComputeLayout()
{
  font_height metrics;
  GetFontHeight(&metrics);
  float itemHeight = std::ceil(metrics.ascent + metrics.descent) + 8;
  float labelWidth = 0;
  float shortcutWidth = 0;
  bool anySubmenu = false;
  for (BMenuItem* item : fItems) {
    if (item->IsSeparator())
      continue;
    labelWidth = std::max(labelWidth, StringWidth(item->Label()));
    if (item->fShortcut)
      shortcutWidth = std::max(shortcutWidth, StringWidth(item->ShortcutLabel().String()));
    anySubmenu = anySubmenu || item->Submenu();
  }
  float width = kCheckColumn + labelWidth + kRightMargin;
  if (shortcutWidth > 0)
    width += kShortcutGap + shortcutWidth;
  if (anySubmenu)
    width += kArrowColumn;
  width = std::ceil(std::max({width, fMinWidth, 60.0f}));

  float y = kPadding;
  for (BMenuItem* item : fItems) {
    float height = item->IsSeparator() ? kSeparatorHeight : itemHeight;
    item->fFrame = BRect(1, y, width - 2, y + height - 1);
    y += height;
  }
  fWidth = width;
  fHeight = std::max(y + kPadding - 1, 2 * kPadding);
}

void BMenu::GetPreferredSize(float* width, float* height)
{
  ComputeLayout();
  if (width)
    *width = fWidth;
  if (height)
    *height = fHeight;
}

int32 BMenu::ItemIndexAt(BPoint where) const
{
  for (int32 i = 0; i < CountItems(); i++) {
    if (fItems[i]->fFrame.Contains(where))
      return i;
  }
  return -1;
}

int32 BMenu::NextSelectable(int32 from, int32 step) const
{
  int32 count = CountItems();
  for (int32 n = 1; n <= count; n++) {
    int32 index = ((from + step * n) % count + count) % count;
    BMenuItem* item = fItems[index];
    if (!item->IsSeparator() && item->IsEnabled())
      return index;
  }
  return -1;
}

void BMenu::Select(int32 index)
{
  if (index == fSelected)
    return;
  fSelected = index;
  Invalidate();
}

void BMenu::Activate(int32 index, bool byKey)
{
  BMenuItem* item = ItemAt(index);
  auto tracker = MenuTracker::Showing(this);
  if (!item || item->IsSeparator() || !item->IsEnabled() || !tracker)
    return;
  if (item->Submenu())
    tracker->OpenSubmenu(this, item, byKey);
  else
    tracker->Choose(item);
}

void BMenu::MouseMoved(BPoint where, uint32 transit, const BMessage*)
{
  auto tracker = MenuTracker::Showing(this);
  if (!tracker)
    return;
  int32 index = transit == B_EXITED_VIEW ? -1 : ItemIndexAt(where);
  BMenuItem* item = ItemAt(index);
  if (item && (item->IsSeparator() || !item->IsEnabled()))
    index = -1, item = nullptr;
  if (index < 0) {
    // Leaving towards an open submenu keeps its item highlighted.
    if (transit != B_EXITED_VIEW || tracker->Deepest() == this)
      Select(-1);
    return;
  }
  if (index == fSelected)
    return;
  Select(index);
  if (item->Submenu())
    tracker->OpenSubmenu(this, item, false);
  else
    tracker->CloseDeeperThan(this);
}

void BMenu::MouseDown(BPoint where)
{
  int32 index = ItemIndexAt(where);
  BMenuItem* item = ItemAt(index);
  if (item && item->Submenu())
    Activate(index, false);
}

void BMenu::MouseUp(BPoint where)
{
  int32 index = ItemIndexAt(where);
  BMenuItem* item = ItemAt(index);
  if (item && !item->Submenu())
    Activate(index, false);
}

void BMenu::KeyDown(const char* bytes, int32 numBytes)
{
  auto tracker = MenuTracker::Showing(this);
  if (!tracker || numBytes < 1)
    return;
  BMenu* deepest = tracker->Deepest();
  if (deepest && deepest != this) {
    // Keys belong to the innermost open menu, whichever window received them.
    if (Window() && Window()->CurrentMessage())
      tracker->ForwardKey(Window()->CurrentMessage());
    return;
  }
  switch (bytes[0]) {
    case B_DOWN_ARROW:
      Select(NextSelectable(fSelected < 0 ? -1 : fSelected, 1));
      break;
    case B_UP_ARROW:
      Select(NextSelectable(fSelected < 0 ? 0 : fSelected, -1));
      break;
    case B_RIGHT_ARROW:
      if (BMenuItem* item = ItemAt(fSelected); item && item->Submenu())
        Activate(fSelected, true);
      break;
    case B_LEFT_ARROW:
      if (Supermenu())
        tracker->CloseDeeperThan(Supermenu());
      break;
    case B_ENTER:
    case B_SPACE:
      Activate(fSelected, true);
      break;
    case B_ESCAPE:
      if (Supermenu())
        tracker->CloseDeeperThan(Supermenu());
      else
        tracker->CloseAll();
      break;
    default:
      break;
  }
}

void BMenu::Draw(BRect)
{
  BRect bounds = Bounds();
  SetHighColor(look::MenuSurface());
  FillRect(bounds);
  SetHighColor(look::Border());
  StrokeRect(bounds);
  for (int32 i = 0; i < CountItems(); i++) DrawItem(fItems[i], i == fSelected);
}

void BMenu::DrawItem(BMenuItem* item, bool selected)
{
  BRect frame = item->fFrame;
  if (item->IsSeparator()) {
    float y = std::floor(frame.top + frame.Height() / 2);
    SetHighColor(look::BorderDisabled());
    StrokeLine(BPoint(frame.left + 6, y), BPoint(frame.right - 6, y));
    return;
  }
  bool enabled = item->IsEnabled();
  rgb_color text = enabled ? look::Text() : look::TextDisabled();
  rgb_color secondary = enabled ? look::Secondary() : look::TextDisabled();
  rgb_color background = look::MenuSurface();
  if (selected && enabled) {
    background = look::Accent();
    SetHighColor(background);
    FillRoundRect(frame.InsetByCopy(2, 0), 3, 3);
    text = secondary = look::AccentText();
  }
  SetLowColor(background);
  float baseline = look::CentredBaseline(this, frame);
  if (item->IsMarked())
    look::DrawCheckMark(this, BRect(frame.left + 5, frame.top + 5, frame.left + 15, frame.bottom - 5), text);
  SetHighColor(text);
  DrawString(item->Label(), BPoint(frame.left + kCheckColumn, baseline));
  float right = frame.right - kRightMargin + 4;
  if (item->Submenu()) {
    look::DrawArrowRight(this, BRect(right - 10, frame.top, right, frame.bottom), text);
    right -= kArrowColumn;
  }
  if (item->fShortcut) {
    BString shortcut = item->ShortcutLabel();
    SetHighColor(secondary);
    DrawString(shortcut.String(), BPoint(right - StringWidth(shortcut.String()), baseline));
  }
}
