#pragma once

#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class BView;
class BWindow;

namespace BPrivate {

// Shows a view's tool tip (BView::SetToolTip) in a small bordered popup near the pointer once the
// pointer has rested on the view for kDelay, and hides it when the pointer leaves the view or a
// mouse button is pressed. Windows report their pointer events to it (WidgetHooks); one thread
// waits for the deadlines on a condition variable.
class ToolTipManager {
 public:
  static constexpr bigtime_t kDelay = 700000;

  static ToolTipManager& Default();

  // In the window's thread, window locked; under is the view below the pointer or null.
  void PointerMoved(BWindow* window, BView* under, BPoint screenWhere);
  void ButtonPressed(BWindow* window);
  void WindowGone(BWindow* window);

  // What is shown now: its text (empty when no tip is shown) and its frame on the screen.
  std::string ShownText();
  BRect ShownFrame();

  ~ToolTipManager();
  ToolTipManager(const ToolTipManager&) = delete;
  ToolTipManager& operator=(const ToolTipManager&) = delete;

 private:
  ToolTipManager();
  void Run();
  void StartThread();
  // Takes the shown tip away (under fLock); the caller ends it after unlocking.
  BMessenger TakeShownTip();
  static void EndTip(const BMessenger& tip);

  std::mutex fLock;
  std::condition_variable fWake;
  std::thread fThread;
  bool fStop = false;

  BWindow* fWindow = nullptr;  // where the pointer is, and the view whose tip applies
  const BView* fView = nullptr;
  std::string fText;
  BPoint fWhere;
  bigtime_t fDeadline = 0;   // 0: nothing pending
  bool fSuppressed = false;  // a click hid the tip; it stays hidden until the view changes

  BMessenger fTip;  // the shown tip window
  std::string fShownText;
  BRect fShownFrame;
};

}  // namespace BPrivate
