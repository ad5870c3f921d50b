#include "display/Testing.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <cstring>
#include <functional>

#include "display/Canvas.h"
#include "display/Display.h"
#include "display/Events.h"
#include "interface/ViewHost.h"

namespace BPrivate::testing {

namespace {

WindowInfo info_from(const Display::WindowEntry& entry)
{
  WindowInfo info;
  info.window = entry.window;
  info.title = entry.title;
  info.look = entry.look;
  info.feel = entry.feel;
  info.flags = entry.flags;
  info.frame = entry.frame;
  info.hidden = !entry.shown;
  return info;
}

// The registry entry of a window that still exists.
bool find_entry(BWindow* window, int32* id, Display::WindowEntry* entry)
{
  if (window == nullptr)
    return false;
  for (auto& [key, value] : Display::Get().Windows()) {
    if (value.window == window) {
      *id = key;
      *entry = value;
      return true;
    }
  }
  return false;
}

status_t post_mouse(BWindow* window, uint32 what, BPoint where, uint32 buttons, int32 clicks,
                    bool left = false)
{
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  BPoint screen = where + entry.frame.LeftTop();
  uint32 mods = Display::Get().Modifiers();
  BMessage* message = left ? make_pointer_left_message(where, screen, buttons, mods)
                           : make_mouse_message(what, where, screen, buttons, mods, clicks);
  return Display::Get().PostEvent(id, message);
}

status_t post_key(BWindow* window, uint32 what, const char* bytes, int32 key, uint32 modifiers)
{
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  return Display::Get().PostEvent(id, make_key_message(what, bytes, key, modifiers));
}

// Asks the window to finish its queue and update; pending answers whether it has more to do.
// Only the messenger is used: the window may delete itself (a menu, an alert) at any moment.
status_t sync_once(const BMessenger& target, bigtime_t timeout, bool* pending)
{
  BMessage sync(kMsgTestSync);
  BMessage reply;
  status_t status = target.SendMessage(&sync, &reply, timeout, timeout);
  if (status != B_OK)
    return status;
  *pending = reply.GetBool("pending", false);
  return B_OK;
}

// The second half of a click or a key press: the first half may have closed the window (Escape
// in a menu, a click on a close button), and then there is nobody left to release to.
status_t follow_up(status_t first, BWindow* window, const std::function<status_t()>& second)
{
  if (first != B_OK)
    return first;
  status_t status = second();
  int32 id;
  Display::WindowEntry entry;
  if (status == B_BAD_PORT_ID || (status == B_BAD_VALUE && !find_entry(window, &id, &entry)))
    return B_OK;
  return status;
}

}  // namespace

std::vector<WindowInfo> Windows()
{
  std::vector<WindowInfo> windows;
  for (auto& [id, entry] : Display::Get().Windows()) windows.push_back(info_from(entry));
  return windows;
}

BWindow* FindWindow(const char* title)
{
  for (auto& [id, entry] : Display::Get().Windows()) {
    if (title != nullptr && entry.title == title)
      return entry.window;
  }
  return nullptr;
}

bool GetWindowInfo(BWindow* window, WindowInfo* info)
{
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return false;
  *info = info_from(entry);
  return true;
}

status_t MouseMove(BWindow* window, BPoint where, uint32 buttons)
{
  return post_mouse(window, B_MOUSE_MOVED, where, buttons, 0);
}

status_t MouseDown(BWindow* window, BPoint where, uint32 buttons, int32 clicks)
{
  return post_mouse(window, B_MOUSE_DOWN, where, buttons, clicks);
}

status_t MouseUp(BWindow* window, BPoint where)
{
  return post_mouse(window, B_MOUSE_UP, where, 0, 0);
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
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  BPoint outside(-1, -1);
  return post_mouse(window, B_MOUSE_MOVED, outside, 0, 0, true);
}

status_t Wheel(BWindow* window, BPoint where, float deltaY, float deltaX)
{
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  return Display::Get().PostEvent(id, make_wheel_message(where, deltaX, deltaY, Display::Get().Modifiers()));
}

status_t KeyDown(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  return post_key(window, B_KEY_DOWN, bytes, key, modifiers);
}

status_t KeyUp(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  return post_key(window, B_KEY_UP, bytes, key, modifiers);
}

status_t TypeKey(BWindow* window, const char* bytes, int32 key, uint32 modifiers)
{
  status_t status = follow_up(KeyDown(window, bytes, key, modifiers), window,
                              [&] { return KeyUp(window, bytes, key, modifiers); });
  // The whole chord is typed: its modifier keys are released afterwards too.
  Display::Get().SetModifiers(0);
  return status;
}

void HoldModifiers(uint32 modifiers)
{
  Display::Get().SetModifiers(modifiers);
}

status_t TypeKey(BWindow* window, char byte, uint32 modifiers)
{
  char bytes[2] = {byte, '\0'};
  return TypeKey(window, bytes, 0, modifiers);
}

status_t WaitIdle(BWindow* window, bigtime_t timeout)
{
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  if (!entry.started)
    return B_OK;
  bigtime_t deadline = system_time() + timeout;
  for (;;) {
    bigtime_t left = deadline - system_time();
    if (left <= 0)
      return B_TIMED_OUT;
    bool pending = false;
    status_t status = sync_once(entry.messenger, left, &pending);
    // A window that quit meanwhile has nothing left to do.
    if (status == B_BAD_PORT_ID || status == B_BAD_VALUE)
      return B_OK;
    if (status != B_OK)
      return status;
    if (!pending)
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
  int32 id;
  Display::WindowEntry entry;
  if (!find_entry(window, &id, &entry))
    return B_BAD_VALUE;
  return entry.messenger.LockTargetWithTimeout(5000000);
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

}  // namespace BPrivate::testing
