#pragma once

#include <InterfaceDefs.h>
#include <String.h>
#include <View.h>

class BMenu;
class BMenuItem;

// A label and, right of the divider, a box showing the menu's marked item (for a menu that takes
// its label from the marked item) or the menu's name, with a small arrow. A click on the box, or
// Space, Enter or the down arrow while focused, opens the menu below it. The field owns the menu;
// items without a target of their own send to the field's window.
class BMenuField : public BView {
 public:
  BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BMenuField() override;

  BMenu* Menu() const { return fMenu; }
  // The text the box shows now.
  BString Text() const;

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }
  virtual void SetAlignment(alignment label);
  alignment Alignment() const { return fAlignment; }
  virtual void SetDivider(float position);
  float Divider() const { return fDivider; }

  // Opens the menu below the box (as a click does).
  void ShowMenu();

  void AttachedToWindow() override;
  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void MakeFocus(bool focus = true) override;
  void MessageReceived(BMessage* message) override;

 private:
  friend class BMenu;

  BRect BoxFrame() const;
  void MenuChanged();  // the menu's marks or labels changed: redraw in the field's thread

  BString fLabel;
  BMenu* fMenu;
  float fDivider;
  alignment fAlignment = B_ALIGN_LEFT;
  bool fFixedSize;
  bool fEnabled = true;
};
