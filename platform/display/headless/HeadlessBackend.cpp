#include "display/headless/HeadlessBackend.h"

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>

#include "display/Display.h"

namespace {

void post_activation(int32 id, bool active)
{
  BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
  message->AddBool("active", active);
  message->AddInt64("when", system_time());
  Display::Get().PostEvent(id, message);
}

}  // namespace

void HeadlessBackend::CreateWindow(int32 id, const WindowSpec& spec)
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows[id] = spec;
}

void HeadlessBackend::DestroyWindow(int32 id)
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.erase(id);
  if (fActive == id)
    fActive = -1;
}

void HeadlessBackend::ShowWindow(int32 id, bool show)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it == fWindows.end())
    return;
  if (show && (it->second.flags & B_AVOID_FOCUS) == 0 && it->second.look != B_NO_BORDER_WINDOW_LOOK)
    ActivateLocked(id);
  if (!show && fActive == id) {
    fActive = -1;
    post_activation(id, false);
  }
}

void HeadlessBackend::MoveWindow(int32 id, BPoint leftTop)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it != fWindows.end())
    it->second.frame.OffsetTo(leftTop);
}

void HeadlessBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it != fWindows.end()) {
    it->second.frame.right = it->second.frame.left + width - 1;
    it->second.frame.bottom = it->second.frame.top + height - 1;
  }
}

void HeadlessBackend::SetLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it != fWindows.end()) {
    it->second.look = look;
    it->second.feel = feel;
    it->second.flags = flags;
  }
}

void HeadlessBackend::Activate(int32 id)
{
  std::lock_guard<std::mutex> lock(fLock);
  if (fWindows.count(id) != 0)
    ActivateLocked(id);
}

void HeadlessBackend::ActivateLocked(int32 id)
{
  if (fActive == id)
    return;
  if (fActive >= 0)
    post_activation(fActive, false);
  fActive = id;
  Display::Get().SetActiveWindow(id);
  post_activation(id, true);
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
