#pragma once

#include <Menu.h>

// A menu opened at a point of the screen, typically under the pointer. By default it is a radio
// menu whose superitem (a menu field) shows the marked item.
class BPopUpMenu : public BMenu {
 public:
  explicit BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
                      menu_layout layout = B_ITEMS_IN_COLUMN);
  ~BPopUpMenu() override;

  // Opens the menu with its top left corner at a point of the screen. Synchronous: blocks until
  // it closes and returns the chosen item (null when none); with deliversMessage the item is
  // also invoked. Asynchronous: returns null at once; the chosen item is invoked when
  // deliversMessage is set, and the menu deletes itself when it closes if SetAsyncAutoDestruct
  // was set. Do not call the synchronous form from the thread of the window whose clicks and
  // keys should close the menu: that window cannot handle them while it waits.
  BMenuItem* Go(BPoint where, bool deliversMessage = false, bool openAnyway = false,
                bool asynchronous = false);
  BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
                bool asynchronous = false);

  void SetAsyncAutoDestruct(bool on) { fAutoDestruct = on; }
  bool AsyncAutoDestruct() const { return fAutoDestruct; }

 private:
  bool fAutoDestruct = false;
};
