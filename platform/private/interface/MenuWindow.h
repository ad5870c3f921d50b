#pragma once

#include <Window.h>

#include <memory>

class BMenu;

namespace BPrivate {

class MenuTracker;

// The borderless popup window one open menu lies in, at a point of the screen.
class MenuWindow : public BWindow {
 public:
  enum { kCloseLevel = '_mcl' };

  MenuWindow(BMenu* menu, BPoint screenWhere, std::shared_ptr<MenuTracker> tracker);
  ~MenuWindow() override;

  void MessageReceived(BMessage* message) override;

  BMenu* Menu() const { return fMenu; }
  MenuTracker* Tracker() const { return fTracker.get(); }
  // Gives the menu back (takes it out of the window) and ends the window; call with the window
  // locked, from its own thread or another.
  void Close();

 private:
  BMenu* fMenu;
  std::shared_ptr<MenuTracker> fTracker;
  bool fClosed = false;
};

}  // namespace BPrivate
