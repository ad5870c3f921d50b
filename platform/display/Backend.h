#pragma once

// Internal to the platform layer: what a display backend does for the windows of this process.
// Every call may come from any thread; a backend that needs one thread for the OS (SDL) queues
// the call to its display thread. Events go back through Display::PostEvent.

#include <GraphicsDefs.h>
#include <Rect.h>
#include <Window.h>

#include <string>

class Canvas;

struct WindowSpec {
  BRect frame;  // content area in screen coordinates, inclusive
  std::string title;
  window_look look = B_TITLED_WINDOW_LOOK;
  window_feel feel = B_NORMAL_WINDOW_FEEL;
  uint32 flags = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  virtual void CreateWindow(int32 id, const WindowSpec& spec) = 0;
  virtual void DestroyWindow(int32 id) = 0;
  virtual void ShowWindow(int32 id, bool show) = 0;
  virtual void MoveWindow(int32 id, BPoint leftTop) = 0;
  virtual void ResizeWindow(int32 id, int32 width, int32 height) = 0;  // in pixels
  virtual void SetTitle(int32 id, const char* title) = 0;
  virtual void SetLook(int32 id, window_look look, window_feel feel, uint32 flags) = 0;
  virtual void SetSizeLimits(int32 id, int32 minW, int32 maxW, int32 minH, int32 maxH) = 0;
  virtual void Activate(int32 id) = 0;
  // Copies the damaged pixels of the backing store to the screen window.
  virtual void Present(int32 id, const Canvas& canvas, BRect damage) = 0;

  virtual BRect DesktopFrame() = 0;
  virtual BPoint PointerPosition() = 0;
  virtual status_t SetClipboardText(const std::string& text) = 0;
  virtual status_t GetClipboardText(std::string* text) = 0;
};
