#include "interface/MenuTracker.h"

#include <Menu.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>

#include "interface/MenuWindow.h"

namespace BPrivate {

namespace {
enum { kForwardedKey = '_mky' };

// The chain that is open now; a process shows one chain of menus at a time.
struct CurrentChain {
  std::mutex lock;
  std::shared_ptr<MenuTracker> tracker;
};

CurrentChain& Chain()
{
  static CurrentChain chain;
  return chain;
}
}  // namespace

MenuTracker::MenuTracker(BMenu* root, const Options& options) : fRoot(root), fOptions(options) {}

std::shared_ptr<MenuTracker> MenuTracker::Open(BMenu* root, BPoint screenWhere, const Options& options)
{
  if (auto previous = Current())
    previous->CloseNow();
  std::shared_ptr<MenuTracker> tracker(new MenuTracker(root, options));
  {
    std::lock_guard<std::mutex> guard(Chain().lock);
    Chain().tracker = tracker;
  }
  root->Select(-1);
  tracker->AddLevel(root, screenWhere, options.minWidth);
  return tracker;
}

std::shared_ptr<MenuTracker> MenuTracker::Current()
{
  std::lock_guard<std::mutex> guard(Chain().lock);
  return Chain().tracker;
}

std::shared_ptr<MenuTracker> MenuTracker::Showing(const BMenu* menu)
{
  auto tracker = Current();
  if (!tracker)
    return nullptr;
  std::lock_guard<std::mutex> guard(tracker->fLock);
  for (const Level& level : tracker->fLevels) {
    if (level.menu == menu)
      return tracker;
  }
  return nullptr;
}

MenuWindow* MenuTracker::AddLevel(BMenu* menu, BPoint screenWhere, float minWidth)
{
  menu->fMinWidth = minWidth;
  auto* window = new MenuWindow(menu, screenWhere, shared_from_this());
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fClosing) {
      window->Close();
      delete window;  // never shown, so it has no thread yet
      return nullptr;
    }
    fLevels.push_back(Level{menu, window, BMessenger(window)});
  }
  window->Show();
  return window;
}

BMenuItem* MenuTracker::WaitForChoice()
{
  std::unique_lock<std::mutex> lock(fLock);
  fClosedSignal.wait(lock, [this] { return fClosed; });
  return fChosen;
}

bool MenuTracker::IsClosed()
{
  std::lock_guard<std::mutex> guard(fLock);
  return fClosed;
}

BMenu* MenuTracker::Deepest()
{
  std::lock_guard<std::mutex> guard(fLock);
  return fLevels.empty() ? nullptr : fLevels.back().menu;
}

void MenuTracker::OpenSubmenu(BMenu* parent, BMenuItem* item, bool selectFirst)
{
  BMenu* submenu = item->Submenu();
  if (!submenu)
    return;
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fClosing)
      return;
    auto at = std::find_if(fLevels.begin(), fLevels.end(),
                           [parent](const Level& level) { return level.menu == parent; });
    if (at == fLevels.end())
      return;
    auto next = at + 1;
    if (next != fLevels.end() && next->menu == submenu)
      return;  // already open
  }
  CloseDeeperThan(parent);
  BRect frame = item->Frame();
  BPoint where = parent->ConvertToScreen(BPoint(parent->Bounds().right - 3, frame.top - 4));
  // Set before the submenu's window exists: from then on only that window's thread touches it.
  submenu->fSelected = selectFirst ? submenu->NextSelectable(-1, 1) : -1;
  AddLevel(submenu, where, 0);
}

void MenuTracker::CloseDeeperThan(BMenu* menu)
{
  std::vector<Level> deeper;
  {
    std::lock_guard<std::mutex> guard(fLock);
    auto at = std::find_if(fLevels.begin(), fLevels.end(),
                           [menu](const Level& level) { return level.menu == menu; });
    if (at == fLevels.end())
      return;
    deeper.assign(at + 1, fLevels.end());
  }
  // Deepest first; each is a window below the caller's, so locking it cannot wait on us.
  for (auto level = deeper.rbegin(); level != deeper.rend(); ++level) {
    if (level->messenger.LockTarget()) {
      level->window->Close();
      level->window->Quit();
    }
  }
}

void MenuTracker::Choose(BMenuItem* item)
{
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fClosing)
      return;
    fClosing = true;
    fChosen = item;
  }
  BMenu* menu = item->Menu();
  if (menu && menu->IsRadioMode())
    item->SetMarked(true);
  CloseAll();  // the item is invoked once every level is closed (Finish)
}

void MenuTracker::CloseAll()
{
  std::vector<BMessenger> windows;
  {
    std::unique_lock<std::mutex> lock(fLock);
    fClosing = true;
    if (fLevels.empty()) {
      if (!fClosed)
        Finish(lock);
      return;
    }
    for (auto level = fLevels.rbegin(); level != fLevels.rend(); ++level) windows.push_back(level->messenger);
  }
  for (const BMessenger& window : windows) window.SendMessage(MenuWindow::kCloseLevel);
}

void MenuTracker::CloseNow()
{
  std::vector<Level> levels;
  {
    std::unique_lock<std::mutex> lock(fLock);
    fClosing = true;
    if (fLevels.empty()) {
      if (!fClosed)
        Finish(lock);
      return;
    }
    levels = fLevels;
  }
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    if (level->messenger.LockTarget()) {
      level->window->Close();
      level->window->Quit();
    }
  }
}

void MenuTracker::ForwardKey(BMessage* keyDown)
{
  BMessenger target;
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fLevels.empty() || fClosing)
      return;
    target = BMessenger(fLevels.back().menu, fLevels.back().window);
  }
  BMessage forwarded(*keyDown);
  forwarded.what = kForwardedKey;
  target.SendMessage(&forwarded);
}

void MenuTracker::LevelClosed(MenuWindow* window)
{
  std::unique_lock<std::mutex> lock(fLock);
  auto at = std::find_if(fLevels.begin(), fLevels.end(),
                         [window](const Level& level) { return level.window == window; });
  if (at == fLevels.end())
    return;
  if (at == fLevels.begin() && !fClosing) {
    // The root went away without a choice (its window ended): the rest follows.
    fClosing = true;
    for (auto level = at + 1; level != fLevels.end(); ++level)
      level->messenger.SendMessage(MenuWindow::kCloseLevel);
  }
  fLevels.erase(at);
  if (fLevels.empty() && fClosing && !fClosed)
    Finish(lock);
}

void MenuTracker::Finish(std::unique_lock<std::mutex>& lock)
{
  auto self = shared_from_this();  // the chain's reference may be the last one
  fClosed = true;
  BMenu* doomed = fOptions.autoDelete ? fRoot : nullptr;
  BMenuItem* chosen = fOptions.deliver ? fChosen : nullptr;
  lock.unlock();
  {
    std::lock_guard<std::mutex> guard(Chain().lock);
    if (Chain().tracker.get() == this)
      Chain().tracker.reset();
  }
  // Only now that no popup thread holds a menu of the chain: the target may change the items at
  // once (mark one, rename one) from its own thread.
  if (chosen != nullptr)
    chosen->Invoke();
  fClosedSignal.notify_all();
  delete doomed;
}

}  // namespace BPrivate
