#pragma once

// Internal: windows without a screen. Backing stores are the windows' own; this backend keeps
// each native window (its traits, whether shown, the newest pointer), the active window and an
// in-process clipboard. Input comes from the test API through Inject, as a screen's would.

#include <atomic>
#include <map>
#include <mutex>

#include "display/Backend.h"

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(EventSink& sink) : Backend(sink) {}

  const char* Name() const override { return "headless"; }
  void CreateWindow(int32 id, const WindowSpec& traits) override;
  void DestroyWindow(int32 id) override;
  void ShowWindow(int32 id, bool show) override;
  void MoveWindow(int32 id, BPoint leftTop) override;
  void ResizeWindow(int32 id, int32 width, int32 height) override;
  void SetTitle(int32 id, const std::string& title) override;
  void SetLook(int32 id, window_look look, window_feel feel, uint32 flags) override;
  void SetSizeLimits(int32, int32, int32, int32, int32) override {}
  void Activate(int32 id) override;
  void Present(int32, const PixelBuffer&, BRect) override {}
  bool LatestPointer(int32 id, BPoint* where, uint32* buttons) override;
  bool Describe(int32 id, NativeWindowState* state) override;

  BRect DesktopFrame() override { return BRect(0, 0, 1919, 1079); }
  float Scale() const override { return fScale; }
  // A scaled desktop for the windows made from now on (1 unless a test asks).
  void SetScale(float scale) { fScale = scale; }
  BPoint PointerPosition() override;
  status_t SetClipboardText(const std::string& text) override;
  status_t GetClipboardText(std::string* text) override;

  // Input as the desktop would report it for that window.
  status_t Inject(int32 id, const InputEvent& event);

 private:
  struct Window {
    NativeWindowState state;
    BPoint pointer;
    uint32 buttons = 0;
    bool hasPointer = false;
  };

  Window* Find(int32 id);
  void ActivateLocked(int32 id);

  std::mutex fLock;
  std::map<int32, Window> fWindows;
  int32 fActive = -1;
  std::string fClipboard;
  std::atomic<float> fScale{1};
};
