#pragma once

#include <Invoker.h>
#include <Rect.h>
#include <String.h>

class BMenu;
class BMessage;

// One entry of a menu: a label, a message, an optional shortcut (a character used with the
// command key, Ctrl on Linux, plus the given modifiers), a check mark, an enabled state, or a
// submenu. Invoke sends a copy of the message with "when", "source" and "index" to the item's
// target; without one, to the window the menu belongs to.
class BMenuItem : public BInvoker {
 public:
  BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
  // An item that opens the submenu; its label is the submenu's name. The item owns the submenu.
  explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
  ~BMenuItem() override;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }
  virtual void SetEnabled(bool enabled);
  // False also while the item's menu (or one above it) is disabled.
  bool IsEnabled() const;
  virtual void SetMarked(bool marked);
  bool IsMarked() const { return fMarked; }
  virtual void SetShortcut(char shortcut, uint32 modifiers);
  char Shortcut(uint32* modifiers = nullptr) const;
  // The shortcut as the menu shows it: "Ctrl+Q", "Ctrl+Shift+E"; empty without one.
  BString ShortcutLabel() const;

  BMenu* Submenu() const { return fSubmenu; }
  BMenu* Menu() const { return fMenu; }
  BRect Frame() const { return fFrame; }
  bool IsSelected() const;
  virtual bool IsSeparator() const { return false; }

  status_t Invoke(BMessage* message = nullptr) override;

 private:
  friend class BMenu;

  BString fLabel;
  BMenu* fSubmenu = nullptr;
  BMenu* fMenu = nullptr;
  BRect fFrame;
  char fShortcut = 0;
  uint32 fModifiers = 0;
  bool fEnabled = true;
  bool fMarked = false;
};
