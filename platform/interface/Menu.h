#pragma once

#include <MenuItem.h>
#include <SeparatorItem.h>
#include <View.h>

#include <vector>

class BMenuField;
class BMessenger;
class BWindow;

namespace BPrivate {
class MenuTracker;
class MenuWindow;
}  // namespace BPrivate

enum menu_layout {
  B_ITEMS_IN_ROW = 0,
  B_ITEMS_IN_COLUMN,
  B_ITEMS_IN_MATRIX,
};

// A list of items. A menu is a view: while it is open it lies in a borderless popup window over
// the desktop (its submenus in their own, to its side), driven by the mouse (hover highlights,
// a click chooses) and the keys (up, down, Enter, Escape, left and right for submenus). A click
// outside or Escape closes it. The menu owns its items.
//
// In radio mode choosing an item marks it and unmarks the others; with "label from marked" the
// menu's superitem (and the menu field showing it) carries the marked item's label.
class BMenu : public BView {
 public:
  explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
  ~BMenu() override;

  bool AddItem(BMenuItem* item);
  bool AddItem(BMenuItem* item, int32 index);
  bool AddItem(BMenu* submenu);
  bool AddItem(BMenu* submenu, int32 index);
  bool AddSeparatorItem();
  // Takes the item out of the menu; the caller owns it afterwards.
  bool RemoveItem(BMenuItem* item);
  BMenuItem* RemoveItem(int32 index);
  bool RemoveItem(BMenu* submenu);
  bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

  BMenuItem* ItemAt(int32 index) const;
  BMenu* SubmenuAt(int32 index) const;
  int32 CountItems() const { return static_cast<int32>(fItems.size()); }
  int32 IndexOf(BMenuItem* item) const;
  int32 IndexOf(BMenu* submenu) const;
  // Search this menu and its submenus.
  BMenuItem* FindItem(const char* label) const;
  BMenuItem* FindItem(uint32 command) const;
  BMenuItem* FindMarked() const;
  int32 FindMarkedIndex() const;

  virtual status_t SetTargetForItems(BHandler* target);
  virtual status_t SetTargetForItems(BMessenger messenger);
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const;  // false also when a menu above it is disabled
  virtual void SetRadioMode(bool on);
  bool IsRadioMode() const { return fRadioMode; }
  virtual void SetLabelFromMarked(bool on);
  bool IsLabelFromMarked() const { return fLabelFromMarked; }

  BMenu* Supermenu() const;
  BMenuItem* Superitem() const { return fSuperitem; }
  menu_layout Layout() const { return fLayout; }

  // The item a Ctrl shortcut names (this menu and its submenus, enabled items only).
  BMenuItem* FindShortcut(char key, uint32 modifiers) const;
  // The window the menu belongs to: its menu field's window, for submenus the root's.
  BWindow* OwnerWindow() const;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseUp(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void MessageReceived(BMessage* message) override;
  virtual void GetPreferredSize(float* width, float* height);

 private:
  friend class BMenuItem;
  friend class BMenuField;
  friend class BPrivate::MenuTracker;
  friend class BPrivate::MenuWindow;

  void ComputeLayout();
  void ItemChanged();                // relayout and redraw where the menu is shown
  void ItemMarked(BMenuItem* item);  // radio mode and label from marked
  void Select(int32 index);
  int32 ItemIndexAt(BPoint where) const;
  int32 NextSelectable(int32 from, int32 step) const;
  void Activate(int32 index, bool byKey);
  BMenu* Root();
  void NotifyOwner();
  void DrawItem(BMenuItem* item, bool selected);

  std::vector<BMenuItem*> fItems;
  menu_layout fLayout;
  BMenuItem* fSuperitem = nullptr;
  BMenuField* fField = nullptr;  // the field showing this menu (root menus only)
  int32 fSelected = -1;
  float fMinWidth = 0;
  float fWidth = 0;
  float fHeight = 0;
  bool fRadioMode = false;
  bool fLabelFromMarked = false;
  bool fEnabled = true;
};
