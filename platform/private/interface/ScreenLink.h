#pragma once

// Internal to the platform layer: the bridge between a window and the screen. The interface
// kit only calls this; platform/display implements it (one display per process, returned by
// display_link()). A window's title, frame and look live in the BWindow and in the display's
// native window, nowhere else.

#include <Point.h>
#include <Rect.h>
#include <WindowDefs.h>

#include <memory>
#include <string>

class BWindow;

namespace BPrivate {

// The B_MOUSE_MOVED a window gets when the pointer leaves it carries this field, true.
inline constexpr const char* kPointerLeftField = "be:pointer_left";

// What a native window is made from.
struct WindowSpec {
  BRect frame;  // content area in screen coordinates, inclusive
  std::string title;
  window_look look = B_TITLED_WINDOW_LOOK;
  window_feel feel = B_NORMAL_WINDOW_FEEL;
  uint32 flags = 0;
};

// The pixels of a backing store (32-bit B, G, R, A rows), lent for one Present call.
struct PixelBuffer {
  const uint8* data = nullptr;
  int32 width = 0;
  int32 height = 0;
  int32 bytesPerRow = 0;
  float scale = 1;  // device pixels per unit of window coordinates
  BRect Bounds() const { return BRect(0, 0, width - 1, height - 1); }
};

// A window's handle on its native window. Every call may come from any thread; deleting the
// handle closes the native window. Input comes back to the window as messages on its queue.
class ScreenWindow {
 public:
  virtual ~ScreenWindow() = default;

  virtual void Show(bool show) = 0;
  virtual void SetTitle(const char* title) = 0;
  virtual void SetLook(window_look look, window_feel feel, uint32 flags) = 0;
  virtual void Move(BPoint leftTop) = 0;
  virtual void Resize(int32 width, int32 height) = 0;  // in pixels
  virtual void SetSizeLimits(int32 minWidth, int32 maxWidth, int32 minHeight, int32 maxHeight) = 0;
  virtual void Activate() = 0;
  // Copies the damaged pixels (backing store coordinates) to the screen.
  virtual void Present(const PixelBuffer& pixels, BRect damage) = 0;
  // The newest pointer state the screen reported for this window (window coordinates), which
  // may be ahead of the message being handled; false before the first report.
  virtual bool LatestPointer(BPoint* where, uint32* buttons) = 0;
};

class DisplayLink {
 public:
  virtual ~DisplayLink() = default;

  // A native window for the window, hidden until shown; its input goes to window's queue.
  virtual std::unique_ptr<ScreenWindow> OpenWindow(BWindow* window, const WindowSpec& traits) = 0;
  virtual BRect DesktopFrame() = 0;
  // Device pixels per unit of window coordinates: a window's backing store is that many times
  // its frame, its views draw at the screen's resolution.
  virtual float Scale() = 0;
  // The modifier keys held as of the newest input.
  virtual uint32 Modifiers() = 0;
};

// The process's display; made on first use.
DisplayLink& display_link();

}  // namespace BPrivate
