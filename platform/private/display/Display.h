#pragma once

// Internal to the platform layer: the process's one display. It owns the backend chosen by
// PLATFORM_DISPLAY (display/DisplayChoice.h: "headless", the X server DISPLAY names, or SDL on
// Wayland; a program without a screen it can open ends with one line on standard
// error and status 1), hands every window its native window and routes each backend event,
// turned into a message once, to its window.

#include <Messenger.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/DesktopClipboard.h"
#include "app/OpenDisplay.h"
#include "display/Backend.h"
#include "display/sdl/SDLBackend.h"
#include "display/x11/X11Desktop.h"
#include "interface/ScreenLink.h"

class Display : public BPrivate::DisplayLink, public BPrivate::DesktopClipboard, private EventSink {
 public:
  static Display& Get();
  ~Display() override;

  Backend& GetBackend() { return Screen(); }

  // DisplayLink
  std::unique_ptr<BPrivate::ScreenWindow> OpenWindow(BWindow* window, const WindowSpec& traits) override;
  BRect DesktopFrame() override { return Screen().DesktopFrame(); }
  float Scale() override { return Screen().Scale(); }
  uint32 Modifiers() override { return Screen().Modifiers(); }

  // DesktopClipboard
  status_t SetText(const std::string& text) override { return Screen().SetClipboardText(text); }
  status_t GetText(std::string* text) override { return Screen().GetClipboardText(text); }

  // Which window a display id belongs to: what routing needs, no window state.
  struct Registered {
    int32 id = -1;
    BWindow* window = nullptr;
    BMessenger messenger;
  };
  // The windows that still exist, in the order they were made.
  std::vector<Registered> Windows();

 private:
  class NativeWindow;

  Display();
  status_t Deliver(int32 id, const InputEvent& event) override;
  void Close(int32 id);

  // The chosen screen's backend, made once its start has ended.
  Backend& Screen();
  void BeginScreen();
  friend void BPrivate::begin_display();

  std::unique_ptr<Backend> fBackend;  // set once: in the constructor or in Screen()
  bool fScreenChosen = false;
  std::once_flag fBegun;
  std::once_flag fOpened;
  // The X server the X11 backend goes on with, until it starts; null for another backend.
  XConnection fX11 = nullptr;
  std::future<OpenedScreen> fOpening;
  std::mutex fLock;
  std::map<int32, Registered> fWindows;
  int32 fNextID = 1;
};
