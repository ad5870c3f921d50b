#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Testing.h>

#include <functional>

#include "display/Display.h"
#include "display/headless/HeadlessBackend.h"
#include "interface/Canvas.h"
#include "interface/ViewHost.h"

namespace BPrivate::testing {

namespace {

// A window as the display knows it: its id and messenger, and its native window's state.
struct Found {
  Display::Registered registered;
  NativeWindowState state;
};

bool describe(const Display::Registered& registered, Found* found)
{
  if (!Display::Get().GetBackend().Describe(registered.id, &found->state))
    return false;
  found->registered = registered;
  return true;
}

WindowInfo info_from(const Found& found)
{
  WindowInfo info;
  info.window = found.registered.window;
  info.title = found.state.traits.title;
  info.look = found.state.traits.look;
  info.feel = found.state.traits.feel;
  info.flags = found.state.traits.flags;
  info.frame = found.state.traits.frame;
  info.hidden = !found.state.shown;
  return info;
}

// The window, while it still exists.
bool find(BWindow* window, Found* found)
{
  if (window == nullptr)
    return false;
  for (const Display::Registered& registered : Display::Get().Windows()) {
    if (registered.window == window)
      return describe(registered, found);
  }
  return false;
}

HeadlessBackend* headless()
{
  return dynamic_cast<HeadlessBackend*>(&Display::Get().GetBackend());
}

status_t inject(BWindow* window, InputEvent event)
{
  HeadlessBackend* backend = headless();
  if (backend == nullptr)
    return B_NOT_ALLOWED;
  Found found;
  if (!find(window, &found))
    return B_BAD_VALUE;
  if (event.IsMouse())
    event.screenWhere = event.where + found.state.traits.frame.LeftTop();
  return backend->Inject(found.registered.id, event);
}

status_t post_mouse(BWindow* window, InputEvent::Type type, BPoint where, uint32 buttons, int32 clicks)
{
  InputEvent event;
  event.type = type;
  event.where = where;
  event.buttons = buttons;
  event.clicks = clicks;
  event.modifiers = Display::Get().Modifiers();
  return inject(window, event);
}

status_t post_key(BWindow* window, InputEvent::Type type, const char* bytes, int32 key, uint32 modifiers)
{
  InputEvent event;
  event.type = type;
  event.bytes = bytes != nullptr ? bytes : "";
  event.key = key;
  event.modifiers = modifiers;
  return inject(window, event);
}

// The second half of a click or a key press: the first half may have closed the window (Escape
// in a menu, a click on a close button), and then there is nobody left to release to.
status_t follow_up(status_t first, BWindow* window, const std::function<status_t()>& second)
{
  if (first != B_OK)
    return first;
  status_t status = second();
  Found found;
  if (status == B_BAD_PORT_ID || (status == B_BAD_VALUE && !find(window, &found)))
    return B_OK;
  return status;
}

bool gone(status_t status)
{
  return status == B_BAD_PORT_ID || status == B_BAD_VALUE || status == B_BAD_HANDLER;
}

// Waits until the window has dispatched everything posted to it before now, and drawn it: the
// window's own properties are answered in its queue's order, after the update of every message
// before. Only the messenger is used: the window may delete itself (a menu, an alert) at any
// moment.
status_t drain_once(const BMessenger& target, bigtime_t timeout)
{
  BMessage question(B_GET_PROPERTY);
  question.AddSpecifier("Title");
  BMessage reply;
  return target.SendMessage(&question, &reply, timeout, timeout);
}

// Messages posted while handling earlier ones (a shortcut's, an invoked control's) are still to
// come, and an update from another thread may be pending: the window is idle once it has none.
status_t has_work(const Found& found, bigtime_t timeout, bool* work)
{
  status_t status = found.registered.messenger.LockTargetWithTimeout(timeout);
  if (status != B_OK)
    return status;
  BWindow* window = found.registered.window;
  *work = window->NeedsUpdate() || window->MessagesWaiting();
  window->Unlock();
  return B_OK;
}

}  // namespace

std::vector<WindowInfo> Windows()
{
  std::vector<WindowInfo> windows;
  for (const Display::Registered& registered : Display::Get().Windows()) {
    Found found;
    if (describe(registered, &found))
      windows.push_back(info_from(found));
  }
  return windows;
}

BWindow* FindWindow(const char* title)
{
  if (title == nullptr)
    return nullptr;
  for (const WindowInfo& info : Windows()) {
    if (info.title == title)
      return info.window;
  }
  return nullptr;
}

bool GetWindowInfo(BWindow* window, WindowInfo* info)
{
  Found found;
  if (!find(window, &found))
    return false;
  *info = info_from(found);
  return true;
}

status_t MouseMove(BWindow* window, BPoint where, uint32 buttons)
{
  return post_mouse(window, InputEvent::kMouseMoved, where, buttons, 0);
}

status_t MouseDown(BWindow* window, BPoint where, uint32 buttons, int32 clicks)
{
  return post_mouse(window, InputEvent::kMouseDown, where, buttons, clicks);
}

status_t MouseUp(BWindow* window, BPoint where)
{
  return post_mouse(window, InputEvent::kMouseUp, where, 0, 0);
}

status_t Click(BWindow* window, BPoint where, uint32 buttons)
{
  status_t status = MouseMove(window, where);
  if (status == B_OK)
    status = MouseDown(window, where, buttons);
  return follow_up(status, window, [&] { return MouseUp(window, where); });
}

status_t MouseLeave(BWindow* window)
{
  return post_mouse(window, InputEvent::kPointerLeft, BPoint(-1, -1), 0, 0);
}

status_t Wheel(BWindow* window, BPoint where, float deltaY, float deltaX)
{
  InputEvent event;
  event.type = InputEvent::kWheel;
  event.where = where;
  event.deltaX = deltaX;
  event.deltaY = deltaY;
  event.modifiers = Display::Get().Modifiers();
  return inject(window, event);
}

status_t KeyDown(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  return post_key(window, InputEvent::kKeyDown, bytes, key, modifiers);
}

status_t KeyUp(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  return post_key(window, InputEvent::kKeyUp, bytes, key, modifiers);
}

status_t TypeKey(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  status_t status = follow_up(KeyDown(window, bytes, key, modifiers), window,
                              [&] { return KeyUp(window, bytes, key, modifiers); });
  // The whole chord is typed: its modifier keys are released afterwards too.
  Display::Get().GetBackend().SetModifiers(0);
  return status;
}

void HoldModifiers(uint32 modifiers)
{
  Display::Get().GetBackend().SetModifiers(modifiers);
}

status_t TypeKey(BWindow* window, char byte, uint32 modifiers)
{
  char bytes[2] = {byte, '\0'};
  return TypeKey(window, bytes, 0, modifiers);
}

status_t WaitIdle(BWindow* window, bigtime_t timeout)
{
  Found found;
  if (!find(window, &found))
    return B_BAD_VALUE;
  // A window never shown has no looper running and nothing to do.
  if (!found.state.everShown)
    return B_OK;
  bigtime_t deadline = system_time() + timeout;
  for (;;) {
    bigtime_t left = deadline - system_time();
    if (left <= 0)
      return B_TIMED_OUT;
    status_t status = drain_once(found.registered.messenger, left);
    bool work = false;
    if (status == B_OK)
      status = has_work(found, std::max<bigtime_t>(deadline - system_time(), 0), &work);
    // A window that quit meanwhile has nothing left to do.
    if (gone(status))
      return B_OK;
    if (status != B_OK)
      return status;
    if (!work)
      return B_OK;
  }
}

status_t WaitAllIdle(bigtime_t timeout)
{
  bigtime_t deadline = system_time() + timeout;
  size_t lastCount = size_t(-1);
  for (int round = 0; round < 20; round++) {
    std::vector<WindowInfo> windows = Windows();
    for (const WindowInfo& info : windows) {
      bigtime_t left = deadline - system_time();
      if (left <= 0)
        return B_TIMED_OUT;
      status_t status = WaitIdle(info.window, left);
      // B_BAD_VALUE: the window went away since the list was taken (a menu that closed).
      if (status != B_OK && status != B_BAD_VALUE)
        return status;
    }
    if (windows.size() == lastCount && Windows().size() == windows.size())
      return B_OK;
    lastCount = windows.size();
  }
  return B_OK;
}

namespace {

// Locks the window through its messenger, which fails cleanly for a window that is gone; once
// locked, the window cannot be deleted until it is unlocked.
status_t lock_existing(BWindow* window)
{
  Found found;
  if (!find(window, &found))
    return B_BAD_VALUE;
  return found.registered.messenger.LockTargetWithTimeout(5000000);
}

}  // namespace

rgb_color PixelAt(BWindow* window, int32 x, int32 y)
{
  if (lock_existing(window) != B_OK)
    return make_color(0, 0, 0, 0);
  rgb_color color = window->Host()->GetCanvas().PixelAt(x, y);
  window->Unlock();
  return color;
}

status_t SaveWindowPNG(BWindow* window, const char* path)
{
  if (path == nullptr)
    return B_BAD_VALUE;
  status_t status = lock_existing(window);
  if (status != B_OK)
    return status;
  status = window->Host()->GetCanvas().WritePNG(path);
  window->Unlock();
  return status;
}

status_t SetDisplayScale(float scale)
{
  HeadlessBackend* backend = headless();
  if (backend == nullptr)
    return B_NOT_ALLOWED;
  if (!(scale >= 1 && scale <= 4))
    return B_BAD_VALUE;
  backend->SetScale(scale);
  return B_OK;
}

}  // namespace BPrivate::testing
