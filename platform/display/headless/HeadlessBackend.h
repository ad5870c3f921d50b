/*
 * Keeps all window state in memory behind one mutex; drawing and size limits have no effect here.
 */
#pragma once

// Internal: windows without a screen. Backing stores are the windows' own; this backend keeps
// positions, the active window and an in-process clipboard.

#include <mutex>
#include <unordered_map>

#include "display/Backend.h"

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void CreateWindow(int32 id, const WindowSpec& spec) override;
  void DestroyWindow(int32 id) override;
  void ShowWindow(int32 id, bool show) override;
  void MoveWindow(int32 id, BPoint leftTop) override;
  void ResizeWindow(int32 id, int32 width, int32 height) override;
  void SetTitle(int32, const char*) override {}
  void SetLook(int32 id, window_look look, window_feel feel, uint32 flags) override;
  void SetSizeLimits(int32, int32, int32, int32, int32) override {}
  void Activate(int32 id) override;
  void Present(int32, const Canvas&, BRect) override {}

  // Inclusive edges: 0 to 1919 by 0 to 1079 is a desktop of 1920 by 1080 pixels.
  BRect DesktopFrame() override { return BRect(0, 0, 1919, 1079); }
  BPoint PointerPosition() override;
  status_t SetClipboardText(const std::string& text) override;
  status_t GetClipboardText(std::string* text) override;

 private:
  // Needs fLock already held by the caller; taking it again inside would deadlock.
  void ActivateLocked(int32 id);

  // Guards the windows, the active id and the clipboard.
  std::mutex fLock;
  std::unordered_map<int32, WindowSpec> fWindows;
  // -1 when no window is active; ids from 0 up count as real windows.
  int32 fActive = -1;
  std::string fClipboard;
};
