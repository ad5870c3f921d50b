#pragma once

// Internal to the platform layer: the process's one display. It owns the backend chosen by
// PLATFORM_DISPLAY (display/DisplayChoice.h: "headless", or SDL on the screen that DISPLAY or
// WAYLAND_DISPLAY names; a program without a screen it can open ends with one line on standard
// error and status 1) and knows which window every display id belongs to.

#include <Messenger.h>
#include <Point.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "display/Backend.h"

class BMessage;

class Display {
 public:
  static Display& Get();
  ~Display();

  Backend& GetBackend() { return *fBackend; }
  bool IsHeadless() const { return fHeadless; }

  int32 RegisterWindow(BWindow* window, const WindowSpec& spec);
  void UnregisterWindow(int32 id);
  void SetShown(int32 id, bool shown);
  void SetTitle(int32 id, const char* title);
  // The window's frame (screen coordinates) and look as the window last knew them.
  void NoteFrame(int32 id, BRect frame);
  void NoteLook(int32 id, window_look look, window_feel feel, uint32 flags);

  // Posts an input message to the window of that display id, as the backend reports it, and
  // keeps the newest pointer state and modifiers for GetMouse and modifiers(). Takes ownership.
  status_t PostEvent(int32 id, BMessage* message);
  // Newest pointer state of a window (window coordinates), false when none was reported.
  bool LatestPointer(int32 id, BPoint* where, uint32* buttons);
  uint32 Modifiers();
  void SetModifiers(uint32 modifiers);
  void SetActiveWindow(int32 id) { fActive = id; }
  int32 ActiveWindow() const { return fActive; }

  struct WindowEntry {
    BMessenger messenger;
    BWindow* window = nullptr;
    std::string title;
    BRect frame;
    window_look look = B_TITLED_WINDOW_LOOK;
    window_feel feel = B_NORMAL_WINDOW_FEEL;
    uint32 flags = 0;
    bool shown = false;
    bool started = false;  // shown at least once: its looper runs
    BPoint pointer;
    uint32 buttons = 0;
    bool hasPointer = false;
  };
  // A copy of the registry in the order the windows were made, for the test API.
  std::map<int32, WindowEntry> Windows();
  bool FindWindow(int32 id, WindowEntry* entry);

 private:
  Display();

  std::unique_ptr<Backend> fBackend;
  bool fHeadless = true;
  std::mutex fLock;
  std::map<int32, WindowEntry> fWindows;
  int32 fNextID = 1;
  uint32 fModifiers = 0;
  std::atomic<int32> fActive{-1};  // set by the display thread, cleared by a closing window
};
