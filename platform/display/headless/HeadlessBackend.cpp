/*
 * Plays the part of a desktop in memory, so that windows can be shown, moved, activated and sent
 * input without a screen. The window calls change an entry in fWindows under fLock, and calls for
 * an unknown id leave the state alone. Input enters through Inject, which records the pointer for
 * LatestPointer and then passes the event on with Deliver. Focus changes go through
 * ActivateLocked, which keeps fActive and the delivered activations in step.
 */
#include "display/headless/HeadlessBackend.h"

// The caller holds fLock, and uses the pointer only while holding it: DestroyWindow erases the
// entry.
HeadlessBackend::Window* HeadlessBackend::Find(int32 id)
{
  auto it = fWindows.find(id);
  return it != fWindows.end() ? &it->second : nullptr;
}

void HeadlessBackend::CreateWindow(int32 id, const WindowSpec& traits)
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows[id].state.traits = traits;
}

void HeadlessBackend::DestroyWindow(int32 id)
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.erase(id);
  // No deactivation is delivered here, unlike when the active window is hidden.
  if (fActive == id)
    fActive = -1;
}

void HeadlessBackend::ShowWindow(int32 id, bool show)
{
  std::lock_guard<std::mutex> lock(fLock);
  Window* window = Find(id);
  if (window == nullptr)
    return;
  window->state.shown = show;
  // Stays true after a later hide.
  window->state.everShown = window->state.everShown || show;
  const WindowSpec& traits = window->state.traits;
  // Showing takes the focus as a desktop would, except for borderless windows and those that avoid
  // focus; Activate makes no such exception.
  if (show && (traits.flags & B_AVOID_FOCUS) == 0 && traits.look != B_NO_BORDER_WINDOW_LOOK)
    ActivateLocked(id);
  if (!show && fActive == id) {
    fActive = -1;
    DeliverActivation(id, false);
  }
}

void HeadlessBackend::MoveWindow(int32 id, BPoint leftTop)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (Window* window = Find(id))
    window->state.traits.frame.OffsetTo(leftTop);
}

void HeadlessBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (Window* window = Find(id)) {
    BRect& frame = window->state.traits.frame;
    // Frame edges are inclusive: left 10 and width 100 give right 109.
    frame.right = frame.left + width - 1;
    frame.bottom = frame.top + height - 1;
  }
}

void HeadlessBackend::SetTitle(int32 id, const std::string& title)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (Window* window = Find(id))
    window->state.traits.title = title;
}

void HeadlessBackend::SetLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (Window* window = Find(id)) {
    window->state.traits.look = look;
    window->state.traits.feel = feel;
    window->state.traits.flags = flags;
  }
}

void HeadlessBackend::Activate(int32 id)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (Find(id) != nullptr)
    ActivateLocked(id);
}

// Called with fLock held, and delivers while it is held. The mutex is not recursive, so a receiver
// must not call back into this backend from the same thread.
void HeadlessBackend::ActivateLocked(int32 id)
{
  if (fActive == id)
    return;
  // The old window is told first, so two windows are never reported active at once.
  if (fActive >= 0)
    DeliverActivation(fActive, false);
  fActive = id;
  DeliverActivation(id, true);
}

// False until a mouse event was injected for the window; the outputs are then left untouched.
bool HeadlessBackend::LatestPointer(int32 id, BPoint* where, uint32* buttons)
{
  std::lock_guard<std::mutex> lock(fLock);
  Window* window = Find(id);
  if (window == nullptr || !window->hasPointer)
    return false;
  *where = window->pointer;
  *buttons = window->buttons;
  return true;
}

bool HeadlessBackend::Describe(int32 id, NativeWindowState* state)
{
  std::lock_guard<std::mutex> lock(fLock);
  Window* window = Find(id);
  if (window == nullptr)
    return false;
  *state = window->state;
  return true;
}

status_t HeadlessBackend::Inject(int32 id, const InputEvent& event)
{
  {
    // The lock ends with this block, before Deliver, so a receiver may call LatestPointer and find
    // this event's position already recorded.
    std::lock_guard<std::mutex> lock(fLock);
    Window* window = Find(id);
    if (window == nullptr)
      return B_BAD_VALUE;
    if (event.IsMouse()) {
      window->pointer = event.where;
      window->buttons = event.buttons;
      window->hasPointer = true;
    }
  }
  return Deliver(id, event);
}

BPoint HeadlessBackend::PointerPosition()
{
  return BPoint(0, 0);
}

status_t HeadlessBackend::SetClipboardText(const std::string& text)
{
  std::lock_guard<std::mutex> lock(fLock);
  fClipboard = text;
  return B_OK;
}

status_t HeadlessBackend::GetClipboardText(std::string* text)
{
  std::lock_guard<std::mutex> lock(fLock);
  *text = fClipboard;
  return B_OK;
}
