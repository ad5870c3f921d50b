/*
 * Shows a tool tip once the pointer has rested on a view for kDelay. Reported pointer moves,
 * button presses and closing windows set or clear a deadline under fLock; one background thread
 * waits for that deadline, builds the tip window and publishes it in fTip. Tip windows are made
 * and ended with fLock released, so that waiting for a window's thread does not hold up other
 * callers.
 */
#include "interface/ToolTipManager.h"

#include <InterfaceDefs.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "interface/WidgetLook.h"

namespace BPrivate {

namespace {
constexpr float kMargin = 6;
const BPoint kOffset(12, 18);  // below and right of the pointer, so the tip does not cover it

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    // The list is never empty: text without a newline gives one line, and a trailing newline adds
    // an empty last line.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

class ToolTipView : public BView {
 public:
  ToolTipView(BRect frame, const std::string& text)
      : BView(frame, "tool tip", B_FOLLOW_ALL, B_WILL_DRAW), fLines(Lines(text))
  {
  }

  void Draw(BRect) override
  {
    BRect bounds = Bounds();
    SetHighColor(ui_color(B_TOOL_TIP_BACKGROUND_COLOR));
    FillRect(bounds);
    SetHighColor(look::Border());
    StrokeRect(bounds);
    font_height height;
    GetFontHeight(&height);
    float lineHeight = std::ceil(height.ascent + height.descent + height.leading);
    float baseline = kMargin / 2 + 1 + std::ceil(height.ascent);
    SetLowColor(ui_color(B_TOOL_TIP_BACKGROUND_COLOR));
    SetHighColor(ui_color(B_TOOL_TIP_TEXT_COLOR));
    for (const std::string& line : fLines) {
      DrawString(line.c_str(), BPoint(kMargin, baseline));
      baseline += lineHeight;
    }
  }

  static BRect SizeFor(const std::string& text)
  {
    BView probe(BRect(0, 0, 1, 1), "probe", B_FOLLOW_NONE, 0);
    font_height height;
    probe.GetFontHeight(&height);
    float lineHeight = std::ceil(height.ascent + height.descent + height.leading);
    float width = 0;
    std::vector<std::string> lines = Lines(text);
    for (const std::string& line : lines) width = std::max(width, probe.StringWidth(line.c_str()));
    return BRect(0, 0, std::ceil(width + 2 * kMargin), std::ceil(lineHeight * lines.size() + kMargin));
  }

 private:
  std::vector<std::string> fLines;
};

class ToolTipWindow : public BWindow {
 public:
  ToolTipWindow(BRect frame, const std::string& text)
      : BWindow(frame, "tool tip", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
                B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_AVOID_FOCUS)
  {
    AddChild(new ToolTipView(Bounds(), text));
  }
};

// The view whose tip applies at a view: the nearest one, itself or a parent, that has a tip.
const BView* TipOwner(const BView* view)
{
  for (; view; view = view->Parent()) {
    const char* text = view->ToolTip();
    // An empty tip counts as none, so the search goes on and a parent's tip can apply.
    if (text && *text)
      return view;
  }
  return nullptr;
}
}  // namespace

ToolTipManager& ToolTipManager::Default()
{
  static ToolTipManager manager;
  return manager;
}

ToolTipManager::ToolTipManager() = default;

ToolTipManager::~ToolTipManager()
{
  {
    // Set under the lock, so Run cannot miss it between testing fStop and starting to wait. The
    // join comes after the lock is released, because Run needs the lock to leave its loop.
    std::lock_guard<std::mutex> guard(fLock);
    fStop = true;
  }
  fWake.notify_all();
  if (fThread.joinable())
    fThread.join();
}

void ToolTipManager::StartThread()
{
  if (!fThread.joinable())
    fThread = std::thread([this] { Run(); });
}

// Call with fLock held. Clears the record of the shown tip and hands its messenger to the caller,
// who passes it to EndTip after unlocking.
BMessenger ToolTipManager::TakeShownTip()
{
  BMessenger tip = fTip;
  fTip = BMessenger();
  fShownText.clear();
  fShownFrame = BRect();
  return tip;
}

void ToolTipManager::EndTip(const BMessenger& tip)
{
  if (!tip.IsValid())
    return;
  BLooper* looper = nullptr;
  tip.Target(&looper);
  // Quit needs the looper locked. If the window has already gone, LockTarget fails and there is
  // nothing left to end.
  if (tip.LockTarget() && looper)
    looper->Quit();
}

void ToolTipManager::PointerMoved(BWindow* window, BView* under, BPoint screenWhere)
{
  // A tip window under the pointer must not count as a new window, or the tip would close itself.
  if (dynamic_cast<ToolTipWindow*>(window))
    return;
  BMessenger ending;
  {
    std::lock_guard<std::mutex> guard(fLock);
    const BView* owner = TipOwner(under);
    if (window != fWindow || owner != fView) {
      ending = TakeShownTip();
      fWindow = window;
      fView = owner;
      // Only a change of window or owner lifts the suppression, so after a press further moves
      // over the same view schedule no tip.
      fSuppressed = false;
      fDeadline = 0;
      if (owner) {
        // The text is taken here, on the caller's thread; Run only compares fView and never calls
        // into the view.
        fText = owner->ToolTip();
        fWhere = screenWhere;
        fDeadline = system_time() + kDelay;
        StartThread();
      }
    } else if (owner && !fTip.IsValid() && !fSuppressed && screenWhere != fWhere) {
      // Still moving: the tip waits until the pointer rests.
      fWhere = screenWhere;
      fDeadline = system_time() + kDelay;
    }
  }
  fWake.notify_all();
  EndTip(ending);
}

void ToolTipManager::ButtonPressed(BWindow* window)
{
  BMessenger ending;
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (window != fWindow)
      return;
    ending = TakeShownTip();
    fDeadline = 0;
    fSuppressed = true;
  }
  EndTip(ending);
}

void ToolTipManager::WindowGone(BWindow* window)
{
  BMessenger ending;
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (window != fWindow)
      return;
    ending = TakeShownTip();
    // Forgotten so that a later window or view at the same address is not taken for this one.
    fWindow = nullptr;
    fView = nullptr;
    fDeadline = 0;
  }
  EndTip(ending);
}

std::string ToolTipManager::ShownText()
{
  std::lock_guard<std::mutex> guard(fLock);
  return fTip.IsValid() ? fShownText : std::string();
}

BRect ToolTipManager::ShownFrame()
{
  std::lock_guard<std::mutex> guard(fLock);
  return fTip.IsValid() ? fShownFrame : BRect();
}

void ToolTipManager::Run()
{
  std::unique_lock<std::mutex> lock(fLock);
  while (!fStop) {
    // Zero means no tip is due. Each wake-up returns to the loop's top and tests everything again,
    // so spurious wake-ups and moved deadlines need no special handling.
    if (fDeadline == 0) {
      fWake.wait(lock);
      continue;
    }
    bigtime_t now = system_time();
    if (now < fDeadline) {
      fWake.wait_for(lock, std::chrono::microseconds(fDeadline - now));
      continue;
    }
    fDeadline = 0;
    std::string text = fText;
    BRect frame = look::FitOnScreen(ToolTipView::SizeFor(text).OffsetToCopy(fWhere + kOffset));
    const BView* view = fView;
    lock.unlock();

    auto* tip = new ToolTipWindow(frame, text);
    tip->Show();
    BMessenger messenger(tip);

    lock.lock();
    // State may have changed while unlocked. A move on the same view, for one, sets a new
    // deadline, so this tip is dropped and a fresh one follows when the pointer rests.
    if (fStop || fView != view || fTip.IsValid() || fDeadline != 0) {
      // The pointer moved on while the tip was being made.
      lock.unlock();
      EndTip(messenger);
      lock.lock();
      continue;
    }
    fTip = messenger;
    fShownText = text;
    fShownFrame = frame;
  }
}

}  // namespace BPrivate
