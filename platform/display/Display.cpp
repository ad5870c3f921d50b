#include "display/Display.h"

#include <Message.h>
#include <Window.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/OpenDisplay.h"
#include "app/RemoteTransport.h"
#include "display/DisplayChoice.h"
#include "display/headless/HeadlessBackend.h"
#include "display/sdl/SDLBackend.h"
#include "display/x11/X11Backend.h"
#include "display/x11/X11Desktop.h"

// The window's handle: each call goes to the backend under the window's display id.
class Display::NativeWindow : public BPrivate::ScreenWindow {
 public:
  NativeWindow(Display& display, int32 id) : fDisplay(display), fBackend(display.Screen()), fID(id) {}
  ~NativeWindow() override { fDisplay.Close(fID); }

  void Show(bool show) override { fBackend.ShowWindow(fID, show); }
  void SetTitle(const char* title) override { fBackend.SetTitle(fID, title != nullptr ? title : ""); }
  void SetLook(window_look look, window_feel feel, uint32 flags) override
  {
    fBackend.SetLook(fID, look, feel, flags);
  }
  void Move(BPoint leftTop) override { fBackend.MoveWindow(fID, leftTop); }
  void Resize(int32 width, int32 height) override { fBackend.ResizeWindow(fID, width, height); }
  void SetSizeLimits(int32 minW, int32 maxW, int32 minH, int32 maxH) override
  {
    fBackend.SetSizeLimits(fID, minW, maxW, minH, maxH);
  }
  void Activate() override { fBackend.Activate(fID); }
  void Present(const PixelBuffer& pixels, BRect damage) override { fBackend.Present(fID, pixels, damage); }
  bool LatestPointer(BPoint* where, uint32* buttons) override
  {
    return fBackend.LatestPointer(fID, where, buttons);
  }

 private:
  Display& fDisplay;
  Backend& fBackend;
  int32 fID;
};

Display& Display::Get()
{
  static Display sDisplay;
  return sDisplay;
}

BPrivate::DisplayLink& BPrivate::display_link()
{
  return Display::Get();
}

BPrivate::DesktopClipboard& BPrivate::desktop_clipboard()
{
  return Display::Get();
}

namespace {

// Before anything of the program is on the bus or on the screen: stdout's traces so far are
// kept, nothing else needs tidying up.
[[noreturn]] void EndWithoutDisplay(const std::string& why)
{
  fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  fflush(nullptr);
  _exit(1);
}

}  // namespace

// At the program's end a window that closed just before (an alert pressed away) may have left
// the registry from its own thread a moment ago; the lock orders that before the registry goes.
Display::~Display()
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.clear();
  if (fScreenChosen && !fOpening.valid() && !fBackend)
    SDLBackend::EndUnopened();
  if (fX11 != nullptr)
    x11_disconnect(fX11);
}

Display::Display()
{
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  DisplayChoice choice = ChooseDisplay(getenv("PLATFORM_DISPLAY"), x11, wayland, getenv("SDL_VIDEODRIVER"));
  if (choice.kind == DisplayChoice::kRefused)
    EndWithoutDisplay(choice.error);
  if (choice.kind == DisplayChoice::kHeadless) {
    fBackend = std::make_unique<HeadlessBackend>(static_cast<EventSink&>(*this));
    return;
  }
  fScreenChosen = true;
  // The launcher's startup id leaves the environment when it is read: read it now, before the
  // program has other threads that read the environment.
  x11_startup_id();
  if (choice.opener == DisplayChoice::kX11) {
    // The check's connection is the one the backend goes on with.
    fX11 = x11_connect();
    if (fX11 != nullptr)
      return;
    if (!choice.sdlMayFollow)
      EndWithoutDisplay(CannotOpenDisplay(x11, wayland));
  }
  if (std::string refused = SDLBackend::Refusal(); !refused.empty())
    EndWithoutDisplay(refused);
  SDLBackend::Reach reach = SDLBackend::Probe();
  if (reach == SDLBackend::Reach::kUnreachable)
    EndWithoutDisplay(CannotOpenDisplay(x11, wayland));
  // A screen only SDL itself can find is opened here, before the program goes on.
  if (reach == SDLBackend::Reach::kUnknown)
    Screen();
}

// The screen's backend starts on its own thread; whatever needs the screen first waits for it
// in Screen().
void Display::BeginScreen()
{
  std::call_once(fBegun, [this] {
    if (!fScreenChosen || fBackend)
      return;
    EventSink& sink = *this;
    fOpening =
        fX11 != nullptr ? X11Backend::Open(sink, std::exchange(fX11, nullptr)) : SDLBackend::Open(sink);
  });
}

Backend& Display::Screen()
{
  BeginScreen();
  std::call_once(fOpened, [this] {
    if (fBackend)
      return;
    OpenedScreen opened = fOpening.get();
    // The screen answered the probe and has gone since, or its backend could not start on it:
    // the backend's reason goes with the line.
    if (!opened.backend)
      EndWithoutDisplay(CannotOpenDisplay(getenv("DISPLAY"), getenv("WAYLAND_DISPLAY")) + " (" +
                        opened.error + ")");
    fBackend = std::move(opened.backend);
  });
  return *fBackend;
}

void BPrivate::open_display()
{
  Display::Get();
}

void BPrivate::begin_display()
{
  Display::Get().BeginScreen();
}

std::unique_ptr<BPrivate::ScreenWindow> Display::OpenWindow(BWindow* window, const WindowSpec& traits)
{
  int32 id;
  {
    std::lock_guard<std::mutex> lock(fLock);
    id = fNextID++;
    fWindows[id] = Registered{id, window, BMessenger(window)};
  }
  Screen().CreateWindow(id, traits);
  return std::make_unique<NativeWindow>(*this, id);
}

void Display::Close(int32 id)
{
  Screen().DestroyWindow(id);
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.erase(id);
}

// The one conversion of an event into a message; posted without a copy.
status_t Display::Deliver(int32 id, const InputEvent& event)
{
  BPrivate::messenger_address target;
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it == fWindows.end())
      return B_BAD_VALUE;
    target = it->second.messenger.Address();
  }
  return BPrivate::post_to_token(target.looper, target.handler, make_message(event));
}

std::vector<Display::Registered> Display::Windows()
{
  std::lock_guard<std::mutex> lock(fLock);
  std::vector<Registered> windows;
  for (auto& [id, entry] : fWindows) windows.push_back(entry);
  return windows;
}
