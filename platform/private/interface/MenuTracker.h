#pragma once

#include <Messenger.h>
#include <Point.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class BMenu;
class BMenuItem;
class BMessage;
class BWindow;

namespace BPrivate {

class MenuWindow;

// The one chain of open menus of the process: the root menu and each submenu opened from it,
// every one in its own popup window. Windows never lock each other upwards: a level closes its
// deeper levels itself (locking them), everything else goes by messages, so two popup threads
// cannot wait for each other.
class MenuTracker : public std::enable_shared_from_this<MenuTracker> {
 public:
  struct Options {
    BWindow* owner = nullptr;  // the window the menu belongs to (may be null for popups)
    bool deliver = true;       // invoke the chosen item
    bool autoDelete = false;   // delete the root menu once everything is closed
    float minWidth = 0;
  };

  // Opens root at a point of the screen, closing whatever menu was open before.
  static std::shared_ptr<MenuTracker> Open(BMenu* root, BPoint screenWhere, const Options& options);
  static std::shared_ptr<MenuTracker> Current();
  // The open chain showing this menu (at any level), or null.
  static std::shared_ptr<MenuTracker> Showing(const BMenu* menu);

  // Blocks until the chain is closed; the chosen item, or null. Not from a popup's own thread.
  BMenuItem* WaitForChoice();
  bool IsClosed();

  BWindow* Owner() const { return fOptions.owner; }
  BMenu* Root() const { return fRoot; }
  BMenu* Deepest();

  // Called from the thread of the window that shows `parent`.
  void OpenSubmenu(BMenu* parent, BMenuItem* item, bool selectFirst);
  void CloseDeeperThan(BMenu* menu);
  void Choose(BMenuItem* item);
  // From any thread: asks every level to close.
  void CloseAll();
  // From a thread that is no popup of this chain (the owner window, destructors): closes every
  // level before it returns.
  void CloseNow();
  // A key that reached the owner window (or a shallower level) while the chain is open.
  void ForwardKey(BMessage* keyDown);

  // The window of a level tells it has given its menu back.
  void LevelClosed(MenuWindow* window);

 private:
  struct Level {
    BMenu* menu;
    MenuWindow* window;
    BMessenger messenger;
  };

  MenuTracker(BMenu* root, const Options& options);
  MenuWindow* AddLevel(BMenu* menu, BPoint screenWhere, float minWidth);
  void Finish(std::unique_lock<std::mutex>& lock);

  BMenu* fRoot;
  Options fOptions;
  std::mutex fLock;
  std::condition_variable fClosedSignal;
  std::vector<Level> fLevels;
  BMenuItem* fChosen = nullptr;
  bool fClosing = false;
  bool fClosed = false;
};

}  // namespace BPrivate
