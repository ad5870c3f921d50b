#pragma once

// Internal to the display: what a display backend does for the windows of this process. Every
// call may come from any thread; a backend that needs one thread for the OS (SDL) queues the
// call to its display thread. Input goes out through the event sink the backend was made with.

#include <Rect.h>
#include <WindowDefs.h>

#include <atomic>
#include <memory>
#include <string>

#include "display/Events.h"
#include "interface/ScreenLink.h"

using BPrivate::PixelBuffer;
using BPrivate::WindowSpec;

// Where a backend's input goes: the display, which knows whose window an id is.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // B_BAD_VALUE for an id without a window; otherwise whether the window took the message.
  virtual status_t Deliver(int32 id, const InputEvent& event) = 0;
};

// A native window as its backend describes it, for the test API.
struct NativeWindowState {
  WindowSpec traits;
  bool shown = false;
  bool everShown = false;  // the window's looper runs once it has been shown
};

class Backend {
 public:
  explicit Backend(EventSink& sink) : fSink(sink) {}
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  virtual void CreateWindow(int32 id, const WindowSpec& traits) = 0;
  virtual void DestroyWindow(int32 id) = 0;
  virtual void ShowWindow(int32 id, bool show) = 0;
  virtual void MoveWindow(int32 id, BPoint leftTop) = 0;
  virtual void ResizeWindow(int32 id, int32 width, int32 height) = 0;  // in pixels
  virtual void SetTitle(int32 id, const std::string& title) = 0;
  virtual void SetLook(int32 id, window_look look, window_feel feel, uint32 flags) = 0;
  virtual void SetSizeLimits(int32 id, int32 minW, int32 maxW, int32 minH, int32 maxH) = 0;
  virtual void Activate(int32 id) = 0;
  // Copies the damaged pixels of the backing store to the screen window.
  virtual void Present(int32 id, const PixelBuffer& pixels, BRect damage) = 0;
  // Device pixels per unit of window coordinates (see DesktopScale.h).
  virtual float Scale() const { return 1; }
  // The newest pointer state reported for the window; false before the first.
  virtual bool LatestPointer(int32 id, BPoint* where, uint32* buttons) = 0;
  virtual bool Describe(int32 id, NativeWindowState* state) = 0;

  virtual BRect DesktopFrame() = 0;
  virtual BPoint PointerPosition() = 0;
  virtual status_t SetClipboardText(const std::string& text) = 0;
  virtual status_t GetClipboardText(std::string* text) = 0;

  // The modifier keys as of the newest input event (or the newest modifier key).
  uint32 Modifiers() const { return fModifiers; }
  void SetModifiers(uint32 modifiers) { fModifiers = modifiers; }

 protected:
  // Every input event leaves the backend here.
  status_t Deliver(int32 id, const InputEvent& event)
  {
    if (event.CarriesModifiers())
      fModifiers = event.modifiers;
    return fSink.Deliver(id, event);
  }
  status_t DeliverActivation(int32 id, bool active)
  {
    InputEvent event;
    event.type = InputEvent::kActivated;
    event.active = active;
    return Deliver(id, event);
  }

 private:
  EventSink& fSink;
  std::atomic<uint32> fModifiers{0};
};

// A screen backend once its start has ended: the backend, or why it could not start.
struct OpenedScreen {
  std::unique_ptr<Backend> backend;
  std::string error;
};
