#include <InterfaceDefs.h>
#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "display/DesktopScale.h"
#include "display/DisplayTasks.h"
#include "display/Events.h"
#include "display/Shadows.h"
#include "display/sdl/SDLKeys.h"
#include "display/sdl/SDLModule.h"
#include "display/sdl/WaylandPopup.h"
#include "display/sdl/X11Errors.h"
#include "display/sdl/X11Window.h"
#include "display/x11/X11Desktop.h"

namespace {

// The thin frame of B_BORDERED_WINDOW_LOOK, drawn by us around the content.
const int kThinBorder = 1;
const Uint32 kBorderColor = 0x00707070;

// What the display thread knows of one window.
struct ScreenWindow {
  SDL_Window* sdl = nullptr;
  WindowSpec traits;
  int border = 0;
  BPoint pointer;
  uint32 buttons = 0;
  bool hasPointer = false;
  std::array<int32, 4> limits{};  // min width, max width, min height, max height (0: none)
  bool moveRequested = false;
  BPoint requestedOrigin;
  // Being put in place by us (mapped, or its decoration changed): the client area belongs at
  // placeAt, and the moves on the way there are not the desktop's.
  bool placing = false;
  BPoint placeAt;
  std::map<SDL_Scancode, std::string> pressed;  // bytes of each held key, for its key up
  // A menu or tool tip shown on Wayland, and the window it is shown in.
  std::unique_ptr<WaylandPopup> wayland;
  int32 waylandParent = -1;
  // On Wayland: the desktop has just configured the window anew (its focus or state changed),
  // and its decoration shows the change only with the window's next frame.
  bool redecorated = false;
};

bool on_wayland()
{
  return strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
}

Uint32 window_flags(const WindowSpec& traits, int* border)
{
  Uint32 flags = SDL_WINDOW_HIDDEN;
  *border = 0;
  bool resizable =
      (traits.flags & B_NOT_RESIZABLE) == 0 &&
      (traits.flags & (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE)) != (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
  switch (traits.look) {
    case B_NO_BORDER_WINDOW_LOOK:
      flags |= SDL_WINDOW_BORDERLESS;
      // Menus and tool tips: over everything, outside the window manager's focus handling and
      // its taskbar.
      // (On Wayland SDL's popups end the connection: they are shown as WaylandPopups.)
      if (is_popup(traits) && !on_wayland())
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      resizable = false;
      break;
    case B_BORDERED_WINDOW_LOOK:
      flags |= SDL_WINDOW_BORDERLESS;
      *border = kThinBorder;
      resizable = false;
      break;
    default:
      break;
  }
  if (traits.feel == B_FLOATING_ALL_WINDOW_FEEL || traits.feel == B_MODAL_ALL_WINDOW_FEEL)
    flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (resizable)
    flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

// The program's icon as SDL gives it to the desktop (_NET_WM_ICON on X11), null without one.
SDL_Surface* icon_surface(const AppIcon& icon)
{
  if (icon.width <= 0 || icon.height <= 0 || icon.argb.size() < size_t(icon.width) * size_t(icon.height))
    return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr)
    return nullptr;
  for (int32 y = 0; y < icon.height; y++)
    memcpy(static_cast<uint8*>(surface->pixels) + y * surface->pitch,
           &icon.argb[size_t(y) * size_t(icon.width)], size_t(icon.width) * 4);
  return surface;
}

class SDLDisplayBackend : public Backend {
 public:
  explicit SDLDisplayBackend(SDLModule::Given given)
      : Backend(*given.sink),
        fVideoDrivers(std::move(given.videoDrivers)),
        fAppIcon(std::move(given.icon)),
        fStartupID(std::move(given.startupID))
  {
  }
  ~SDLDisplayBackend() override;

  // Starts the display thread: SDL starts there while the caller goes on.
  void Begin();
  // Waits for SDL's start: empty once it is up, else why not (the thread has then ended).
  const std::string& Started();

  const char* Name() const override { return "sdl"; }
  void CreateWindow(int32 id, const WindowSpec& traits) override;
  void DestroyWindow(int32 id) override;
  void ShowWindow(int32 id, bool show) override;
  void MoveWindow(int32 id, BPoint leftTop) override;
  void ResizeWindow(int32 id, int32 width, int32 height) override;
  void SetTitle(int32 id, const std::string& title) override;
  void SetLook(int32 id, window_look look, window_feel feel, uint32 flags) override;
  void SetSizeLimits(int32 id, int32 minW, int32 maxW, int32 minH, int32 maxH) override;
  void Activate(int32 id) override;
  void Present(int32 id, const PixelBuffer& pixels, BRect damage) override;
  bool LatestPointer(int32 id, BPoint* where, uint32* buttons) override;
  bool Describe(int32 id, NativeWindowState* state) override;

  BRect DesktopFrame() override;
  float Scale() const override { return fScale; }
  BPoint PointerPosition() override;
  status_t SetClipboardText(const std::string& text) override;
  status_t GetClipboardText(std::string* text) override;

 private:
  void Run();
  void Wake();
  void PresentAll();
  void NoteConfigure(ScreenWindow& window);
  void SettleDecorations();
  void PresentOne(int32 id, ScreenWindow& window);
  void DrawBorder(ScreenWindow& window, SDL_Surface* surface);

  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(int32 id, ScreenWindow& window, const SDL_WindowEvent& event);
  void HandleKey(int32 id, ScreenWindow& window, const SDL_KeyboardEvent& event);
  void HandleText(int32 id, ScreenWindow& window, const SDL_TextInputEvent& event);
  void DeliverKey(int32 id, InputEvent::Type type, const std::string& bytes, int32 key, uint32 modifiers);
  void PostMouse(int32 id, ScreenWindow& window, InputEvent::Type type, int x, int y, uint32 buttons,
                 int32 clicks);
  ScreenWindow* WindowFor(Uint32 sdlID, int32* id);
  ScreenWindow* Find(int32 id);
  void MarkAllDamaged(int32 id);
  bool Realize(int32 id, ScreenWindow& window);
  void ApplySizeLimits(ScreenWindow& window);
  void MapInPlace(ScreenWindow& window);
  void PlaceClientArea(ScreenWindow& window, BPoint leftTop);
  void HandleFrameExtents(const SDL_SysWMmsg* message);
  void EndPlacing(int32 id, ScreenWindow& window);
  void DressWindow(ScreenWindow& window);
  void CompleteStartup(const ScreenWindow& window);
  void ReturnFocus(const ScreenWindow& closing);
  int32 PopupParent();
  bool ShowOnWayland(ScreenWindow& window);
  void PlaceOnWayland(ScreenWindow& window);
  bool PresentOnWayland(ScreenWindow& window, const Shadow& shadow);

  std::thread fThread;
  std::promise<std::string> fStart;
  std::future<std::string> fStartResult;
  std::string fStartError;
  Uint32 fWakeEvent = 0;
  std::atomic<bool> fStop{false};
  std::atomic<bool> fWakePending{false};
  // A wake-up from another thread must not overlap SDL_Quit, nor come after it.
  std::mutex fWakeLock;
  bool fSDLDone = false;  // guarded by fWakeLock

  DisplayTasks fTasks{[this] { Wake(); }};

  Shadows fShadows;

  // Display thread only.
  std::map<int32, ScreenWindow> fWindows;
  std::map<Uint32, int32> fIDs;
  KeyTextPairing fKeyText;
  std::vector<int32> fLostFocus;  // deactivations of this batch of events, not yet posted
  int32 fFocusOwner = -1;         // the last ordinary window that had the keyboard
  // Device pixels per unit of window coordinates, fixed at the start.
  float fScale = 1;
  int Px(float units) const { return int(std::lround(units * fScale)); }
  float Units(int pixels) const { return float(std::lround(pixels / fScale)); }
  std::string fVideoDrivers;               // SDL's default choice, as the program made it
  AppIcon fAppIcon;                        // as the program gave it, until SDL has its surface
  SDL_Surface* fIcon = nullptr;            // the program's icon, for every window the desktop lists
  std::string fStartupID;                  // the launcher's startup notification, until a window shows
  std::unique_ptr<WaylandShell> fWayland;  // with the first popup on Wayland
};

SDLDisplayBackend::~SDLDisplayBackend()
{
  if (!fThread.joinable() || !Started().empty())
    return;
  fStop = true;
  Wake();
  if (fTasks.OnDisplayThread())
    fThread.detach();
  else
    fThread.join();
}

void SDLDisplayBackend::Begin()
{
  fStartResult = fStart.get_future();
  fThread = std::thread(&SDLDisplayBackend::Run, this);
}

const std::string& SDLDisplayBackend::Started()
{
  if (fStartResult.valid()) {
    fStartError = fStartResult.get();
    if (!fStartError.empty())
      fThread.join();
  }
  return fStartError;
}

void SDLDisplayBackend::Run()
{
  fTasks.SetDisplayThread();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, fVideoDrivers.c_str(), SDL_HINT_DEFAULT);
  filter_x11_errors_of_gone_windows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fStart.set_value(SDL_GetError());
    return;
  }
  // On X11 the window surface is the server's shared memory. SDL would otherwise back it with an
  // OpenGL texture, which starts a GL driver (with a dozen threads of software rendering where
  // there is no GPU) just to copy pixels.
  if (strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  fWakeEvent = SDL_RegisterEvents(1);
  if (fWakeEvent == Uint32(-1)) {
    fStart.set_value("no SDL user event left for waking the display thread");
    SDL_Quit();
    return;
  }
  // A Wayland compositor scales its windows itself; GDK_SCALE is for X11 programs (as GTK reads
  // it), and on Wayland would scale a second time.
  fScale =
      desktop_scale(getenv("CALVORIA_SCALE"), on_wayland() ? nullptr : getenv("GDK_SCALE"), x11_resources());
  // The manager's decoration changes come as X events.
  if (strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  fIcon = icon_surface(fAppIcon);
  fAppIcon = AppIcon();
  fStart.set_value("");

  while (!fStop) {
    SDL_Event event;
    // Sleeps until the desktop or another thread has something: an idle program uses no CPU.
    if (SDL_WaitEvent(&event) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    do {
      if (event.type == fWakeEvent)
        fWakePending = false;
      else
        HandleEvent(event);
    } while (!fStop && SDL_PollEvent(&event) != 0);
    for (int32 id : fLostFocus) DeliverActivation(id, false);
    fLostFocus.clear();
    fTasks.RunAll();
    SettleDecorations();
    PresentAll();
  }
  {
    std::lock_guard<std::mutex> lock(fWakeLock);
    fSDLDone = true;
  }
  // Popups first: each one's surface lives inside another window's.
  for (auto& [id, window] : fWindows) window.wayland.reset();
  for (auto& [id, window] : fWindows) {
    if (window.sdl != nullptr)
      SDL_DestroyWindow(window.sdl);
  }
  fWindows.clear();
  fWayland.reset();
  x11_abandon_startup(fStartupID);
  if (fIcon != nullptr)
    SDL_FreeSurface(fIcon);
  SDL_Quit();
}

void SDLDisplayBackend::Wake()
{
  if (fWakePending.exchange(true))
    return;
  std::lock_guard<std::mutex> lock(fWakeLock);
  if (fSDLDone)
    return;
  SDL_Event event;
  memset(&event, 0, sizeof(event));
  event.type = fWakeEvent;
  SDL_PushEvent(&event);
}

// ---- window operations (queued to the display thread)

// The SDL window is made when the window is first shown, from everything set until then: a
// look chosen after construction (a utility or popup type) cannot be changed on an open window.
void SDLDisplayBackend::CreateWindow(int32 id, const WindowSpec& traits)
{
  fTasks.Post([this, id, traits] {
    ScreenWindow window;
    window.traits = traits;
    fWindows[id] = std::move(window);
  });
}

bool SDLDisplayBackend::Realize(int32 id, ScreenWindow& window)
{
  if (window.sdl != nullptr)
    return true;
  const WindowSpec& traits = window.traits;
  Uint32 flags = window_flags(traits, &window.border);
  window.border = Px(window.border);
  int b = window.border;
  window.sdl = SDL_CreateWindow(traits.title.c_str(), Px(traits.frame.left) - b, Px(traits.frame.top) - b,
                                Px(traits.frame.IntegerWidth() + 1) + 2 * b,
                                Px(traits.frame.IntegerHeight() + 1) + 2 * b, flags);
  if (window.sdl == nullptr) {
    fprintf(stderr, "display: cannot open the window \"%s\": %s\n", traits.title.c_str(), SDL_GetError());
    return false;
  }
  DressWindow(window);
  ApplySizeLimits(window);
  fIDs[SDL_GetWindowID(window.sdl)] = id;
  return true;
}

// What the desktop needs to know of a new window: its icon, and whether it is the window a
// launcher is waiting for.
void SDLDisplayBackend::DressWindow(ScreenWindow& window)
{
  if (is_popup(window.traits))
    return;
  if (fIcon != nullptr)
    SDL_SetWindowIcon(window.sdl, fIcon);
  x11_announce_startup(window.sdl, fStartupID);
}

// The first ordinary window shown ends the launch: it asks for the focus the launcher gave it.
void SDLDisplayBackend::CompleteStartup(const ScreenWindow& window)
{
  if (fStartupID.empty() || is_popup(window.traits))
    return;
  x11_complete_startup(window.sdl, fStartupID);
  fStartupID.clear();
}

// Maps the window with its client area at the frame's origin. The last thing before the map:
// SDL's size calls move an unmapped window back to where it thinks it is.
void SDLDisplayBackend::MapInPlace(ScreenWindow& window)
{
  BPoint origin = window.traits.frame.LeftTop();
  if (!is_popup(window.traits)) {
    window.placing = true;
    window.placeAt = origin;
    x11_place_before_map(window.sdl, Px(origin.x) - window.border, Px(origin.y) - window.border);
  }
  SDL_ShowWindow(window.sdl);
}

// Puts the client area (the frame's origin) back at `leftTop` after a change of look, now and
// again when the manager has changed its decoration.
void SDLDisplayBackend::PlaceClientArea(ScreenWindow& window, BPoint leftTop)
{
  window.placing = true;
  window.placeAt = leftTop;
  int x = Px(leftTop.x) - window.border, y = Px(leftTop.y) - window.border;
  if (!x11_move_client_area(window.sdl, x, y))
    SDL_SetWindowPosition(window.sdl, x, y);
}

// A click in the window ends a placement the manager did not follow: the window learns where
// the manager put it.
void SDLDisplayBackend::EndPlacing(int32 id, ScreenWindow& window)
{
  if (!window.placing)
    return;
  window.placing = false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window.sdl, &x, &y);
  BPoint origin(Units(x + window.border), Units(y + window.border));
  if (origin == window.traits.frame.LeftTop())
    return;
  window.traits.frame.OffsetTo(origin);
  InputEvent moved = InputEvent::Of(InputEvent::kMoved);
  moved.where = origin;
  Deliver(id, moved);
}

void SDLDisplayBackend::HandleFrameExtents(const SDL_SysWMmsg* message)
{
  unsigned long changed = 0;
  if (!x11_frame_extents_changed(message, &changed))
    return;
  for (auto& [id, window] : fWindows) {
    if (window.sdl != nullptr && window.placing && x11_window_id(window.sdl) == changed)
      PlaceClientArea(window, window.placeAt);
  }
}

void SDLDisplayBackend::DestroyWindow(int32 id)
{
  fShadows.Forget(id);
  fTasks.Post([this, id] {
    auto it = fWindows.find(id);
    if (it == fWindows.end())
      return;
    if (it->second.sdl != nullptr) {
      ReturnFocus(it->second);
      for (auto& [other, window] : fWindows) {
        if (other == id || window.waylandParent == id)
          window.wayland.reset();
      }
      fIDs.erase(SDL_GetWindowID(it->second.sdl));
      SDL_DestroyWindow(it->second.sdl);
    }
    fWindows.erase(it);
  });
}

void SDLDisplayBackend::ShowWindow(int32 id, bool show)
{
  fTasks.Post([this, id, show] {
    ScreenWindow* found = Find(id);
    if (found == nullptr)
      return;
    ScreenWindow& window = *found;
    if (show) {
      if (!Realize(id, window))
        return;
      if (is_popup(window.traits) && on_wayland()) {
        if (ShowOnWayland(window))
          MarkAllDamaged(id);
        return;
      }
      MapInPlace(window);
      CompleteStartup(window);
      MarkAllDamaged(id);
    } else if (window.wayland != nullptr) {
      window.wayland.reset();
    } else if (window.sdl != nullptr) {
      ReturnFocus(window);
      SDL_HideWindow(window.sdl);
    }
  });
}

void SDLDisplayBackend::MoveWindow(int32 id, BPoint leftTop)
{
  fTasks.Post([this, id, leftTop] {
    ScreenWindow* found = Find(id);
    if (found == nullptr)
      return;
    ScreenWindow& window = *found;
    window.traits.frame.OffsetTo(leftTop);
    if (window.sdl == nullptr)
      return;
    if (window.wayland != nullptr) {
      PlaceOnWayland(window);
      return;
    }
    window.moveRequested = true;
    window.requestedOrigin = leftTop;
    window.placing = false;
    SDL_SetWindowPosition(window.sdl, Px(leftTop.x) - window.border, Px(leftTop.y) - window.border);
  });
}

void SDLDisplayBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
  fTasks.Post([this, id, width, height] {
    ScreenWindow* found = Find(id);
    if (found == nullptr)
      return;
    ScreenWindow& window = *found;
    window.traits.frame.right = window.traits.frame.left + width - 1;
    window.traits.frame.bottom = window.traits.frame.top + height - 1;
    if (window.sdl != nullptr)
      SDL_SetWindowSize(window.sdl, Px(width) + 2 * window.border, Px(height) + 2 * window.border);
  });
}

void SDLDisplayBackend::SetTitle(int32 id, const std::string& text)
{
  fTasks.Post([this, id, text] {
    ScreenWindow* window = Find(id);
    if (window == nullptr)
      return;
    window->traits.title = text;
    if (window->sdl != nullptr)
      SDL_SetWindowTitle(window->sdl, text.c_str());
  });
}

void SDLDisplayBackend::SetLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
  fTasks.Post([this, id, look, feel, flags] {
    ScreenWindow* found = Find(id);
    if (found == nullptr)
      return;
    ScreenWindow& window = *found;
    window.traits.look = look;
    window.traits.feel = feel;
    window.traits.flags = flags;
    if (window.sdl == nullptr)
      return;
    // Popup and utility types are fixed once the window is open; border, resizing and staying
    // on top can change.
    int border;
    Uint32 wanted = window_flags(window.traits, &border);
    border = Px(border);
    bool decorated = (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_BORDERLESS) == 0;
    bool redecorate = decorated != ((wanted & SDL_WINDOW_BORDERLESS) == 0);
    SDL_SetWindowBordered(window.sdl, decorated != redecorate ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window.sdl, (wanted & SDL_WINDOW_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window.sdl, (wanted & SDL_WINDOW_ALWAYS_ON_TOP) ? SDL_TRUE : SDL_FALSE);
    BRect frame = window.traits.frame;
    if (border != window.border) {
      window.border = border;
      SDL_SetWindowSize(window.sdl, Px(frame.IntegerWidth() + 1) + 2 * border,
                        Px(frame.IntegerHeight() + 1) + 2 * border);
      ApplySizeLimits(window);
      MarkAllDamaged(id);
    }
    // The client area stays where it was, whatever the manager's new decoration.
    if (redecorate || border != 0)
      PlaceClientArea(window, frame.LeftTop());
  });
}

void SDLDisplayBackend::SetSizeLimits(int32 id, int32 minW, int32 maxW, int32 minH, int32 maxH)
{
  fTasks.Post([this, id, minW, maxW, minH, maxH] {
    ScreenWindow* window = Find(id);
    if (window == nullptr)
      return;
    window->limits = {minW, maxW, minH, maxH};
    ApplySizeLimits(*window);
  });
}

void SDLDisplayBackend::ApplySizeLimits(ScreenWindow& window)
{
  if (window.sdl == nullptr || window.limits[1] <= 0)
    return;
  int b2 = 2 * window.border;
  SDL_SetWindowMinimumSize(window.sdl, Px(window.limits[0]) + b2, Px(window.limits[2]) + b2);
  SDL_SetWindowMaximumSize(window.sdl, Px(window.limits[1]) + b2, Px(window.limits[3]) + b2);
}

void SDLDisplayBackend::Activate(int32 id)
{
  fTasks.Post([this, id] {
    ScreenWindow* window = Find(id);
    if (window != nullptr && window->sdl != nullptr)
      SDL_RaiseWindow(window->sdl);
  });
}

bool SDLDisplayBackend::LatestPointer(int32 id, BPoint* where, uint32* buttons)
{
  bool found = false;
  fTasks.RunSync([&] {
    ScreenWindow* window = Find(id);
    if (window == nullptr || !window->hasPointer)
      return;
    *where = window->pointer;
    *buttons = window->buttons;
    found = true;
  });
  return found;
}

bool SDLDisplayBackend::Describe(int32 id, NativeWindowState* state)
{
  bool found = false;
  fTasks.RunSync([&] {
    ScreenWindow* window = Find(id);
    if (window == nullptr)
      return;
    state->traits = window->traits;
    state->everShown = window->sdl != nullptr;
    state->shown = state->everShown && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    found = true;
  });
  return found;
}

// ---- showing pixels

void SDLDisplayBackend::Present(int32 id, const PixelBuffer& pixels, BRect damage)
{
  if (fShadows.Put(id, pixels, damage))
    Wake();
}

// Without a window manager (a bare X server, Xvfb) SDL gives every window it shows the keyboard,
// popups included; when a popup closes X would leave the focus nowhere, so it goes back to the
// window that had it. Under a window manager popups never take the focus.
void SDLDisplayBackend::ReturnFocus(const ScreenWindow& closing)
{
  if (!is_popup(closing.traits) || SDL_GetKeyboardFocus() != closing.sdl)
    return;
  ScreenWindow* owner = Find(fFocusOwner);
  if (owner != nullptr && owner->sdl != nullptr && (SDL_GetWindowFlags(owner->sdl) & SDL_WINDOW_SHOWN) != 0)
    SDL_SetWindowInputFocus(owner->sdl);
}

// The window a menu or tool tip on Wayland is shown in: the one under the pointer, else the
// one with the keyboard, else the last one that had it.
int32 SDLDisplayBackend::PopupParent()
{
  for (SDL_Window* candidate : {SDL_GetMouseFocus(), SDL_GetKeyboardFocus()}) {
    int32 id = -1;
    ScreenWindow* window = candidate != nullptr ? WindowFor(SDL_GetWindowID(candidate), &id) : nullptr;
    if (window != nullptr && !is_popup(window->traits))
      return id;
  }
  ScreenWindow* owner = Find(fFocusOwner);
  if (owner != nullptr && owner->sdl != nullptr && (SDL_GetWindowFlags(owner->sdl) & SDL_WINDOW_SHOWN) != 0)
    return fFocusOwner;
  return -1;
}

// The popup's SDL window stays unmapped; its surface is shown inside its parent's.
bool SDLDisplayBackend::ShowOnWayland(ScreenWindow& window)
{
  if (window.wayland != nullptr)
    return true;
  if (fWayland == nullptr)
    fWayland = WaylandShell::Open(window.sdl);
  window.waylandParent = PopupParent();
  ScreenWindow* parent = Find(window.waylandParent);
  if (fWayland == nullptr || parent == nullptr)
    return false;
  window.wayland = WaylandPopup::Open(*fWayland, window.sdl, parent->sdl, 0, 0);
  if (window.wayland == nullptr)
    return false;
  PlaceOnWayland(window);
  return true;
}

// Wayland has no screen coordinates: the popup goes where its frame is relative to its parent's.
void SDLDisplayBackend::PlaceOnWayland(ScreenWindow& window)
{
  ScreenWindow* parent = Find(window.waylandParent);
  if (parent == nullptr)
    return;
  BPoint offset = window.traits.frame.LeftTop() - parent->traits.frame.LeftTop();
  window.wayland->MoveTo(Px(offset.x) + parent->border - window.border,
                         Px(offset.y) + parent->border - window.border);
}

bool SDLDisplayBackend::PresentOnWayland(ScreenWindow& window, const Shadow& shadow)
{
  return window.wayland->Present(shadow.pixels.data(), shadow.width, shadow.height, shadow.width * 4);
}

void SDLDisplayBackend::MarkAllDamaged(int32 id)
{
  fShadows.DamageAll(id);
}

// A focus or state change on Wayland comes with a configure that libdecor answers by drawing
// the decoration anew; those frames wait for the window's own commit (see
// wayland_settle_decoration), which a window whose content did not change would never make.
void SDLDisplayBackend::NoteConfigure(ScreenWindow& window)
{
  if (window.sdl != nullptr && window.wayland == nullptr && !is_popup(window.traits) && on_wayland() &&
      (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_BORDERLESS) == 0)
    window.redecorated = true;
}

// Presents every window whose decoration changed, once the configures behind the changes are in.
void SDLDisplayBackend::SettleDecorations()
{
  SDL_Window* any = nullptr;
  for (auto& [id, window] : fWindows) {
    if (window.redecorated)
      any = window.sdl;
  }
  if (any == nullptr)
    return;
  wayland_settle_decoration(any);
  for (auto& [id, window] : fWindows) {
    if (!window.redecorated)
      continue;
    window.redecorated = false;
    MarkAllDamaged(id);
  }
}

void SDLDisplayBackend::PresentAll()
{
  for (auto& [id, window] : fWindows) PresentOne(id, window);
}

void SDLDisplayBackend::PresentOne(int32 id, ScreenWindow& window)
{
  bool shown = window.wayland != nullptr ||
               (window.sdl != nullptr && (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_SHOWN) != 0);
  if (!shown)
    return;
  fShadows.ShowDamaged(id, [&](Shadow& shadow) {
    if (window.wayland != nullptr)
      return PresentOnWayland(window, shadow);
    SDL_Surface* target = SDL_GetWindowSurface(window.sdl);
    if (target == nullptr)
      return false;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        shadow.pixels.data(), shadow.width, shadow.height, 32, shadow.width * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr)
      return false;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    BRect d = shadow.damage;
    SDL_Rect from = {int(d.left), int(d.top), d.IntegerWidth() + 1, d.IntegerHeight() + 1};
    SDL_Rect to = {from.x + window.border, from.y + window.border, from.w, from.h};
    SDL_BlitSurface(source, &from, target, &to);
    SDL_FreeSurface(source);
    if (window.border > 0) {
      DrawBorder(window, target);
      SDL_UpdateWindowSurface(window.sdl);
    } else {
      SDL_UpdateWindowSurfaceRects(window.sdl, &to, 1);
    }
    return true;
  });
}

void SDLDisplayBackend::DrawBorder(ScreenWindow& window, SDL_Surface* surface)
{
  int b = window.border, w = surface->w, h = surface->h;
  Uint32 color = SDL_MapRGB(surface->format, (kBorderColor >> 16) & 0xff, (kBorderColor >> 8) & 0xff,
                            kBorderColor & 0xff);
  SDL_Rect edges[] = {{0, 0, w, b}, {0, h - b, w, b}, {0, 0, b, h}, {w - b, 0, b, h}};
  SDL_FillRects(surface, edges, 4, color);
}

// ---- desktop services

BRect SDLDisplayBackend::DesktopFrame()
{
  SDL_Rect bounds = {0, 0, 1024, 768};
  fTasks.RunSync([&bounds] { SDL_GetDisplayBounds(0, &bounds); });
  return BRect(Units(bounds.x), Units(bounds.y), Units(bounds.x + bounds.w) - 1,
               Units(bounds.y + bounds.h) - 1);
}

BPoint SDLDisplayBackend::PointerPosition()
{
  int x = 0, y = 0;
  fTasks.RunSync([&x, &y] { SDL_GetGlobalMouseState(&x, &y); });
  return BPoint(x / fScale, y / fScale);
}

status_t SDLDisplayBackend::SetClipboardText(const std::string& text)
{
  int result = 0;
  fTasks.RunSync([&text, &result] { result = SDL_SetClipboardText(text.c_str()); });
  return result == 0 ? B_OK : B_ERROR;
}

status_t SDLDisplayBackend::GetClipboardText(std::string* text)
{
  status_t status = B_OK;
  fTasks.RunSync([text, &status] {
    char* value = SDL_GetClipboardText();
    if (value == nullptr) {
      status = B_ERROR;
      return;
    }
    *text = value;
    SDL_free(value);
  });
  return status;
}

// ---- input

ScreenWindow* SDLDisplayBackend::Find(int32 id)
{
  auto it = fWindows.find(id);
  return it != fWindows.end() ? &it->second : nullptr;
}

ScreenWindow* SDLDisplayBackend::WindowFor(Uint32 sdlID, int32* id)
{
  auto found = fIDs.find(sdlID);
  if (found == fIDs.end())
    return nullptr;
  *id = found->second;
  return Find(found->second);
}

void SDLDisplayBackend::PostMouse(int32 id, ScreenWindow& window, InputEvent::Type type, int x, int y,
                                  uint32 buttons, int32 clicks)
{
  if (type == InputEvent::kMouseDown)
    EndPlacing(id, window);
  InputEvent event;
  event.type = type;
  event.where = BPoint((x - window.border) / fScale, (y - window.border) / fScale);
  event.screenWhere = event.where + window.traits.frame.LeftTop();
  event.buttons = buttons;
  event.modifiers = be_modifiers(uint16(SDL_GetModState()));
  event.clicks = clicks;
  window.pointer = event.where;
  window.buttons = buttons;
  window.hasPointer = true;
  Deliver(id, event);
}

void SDLDisplayBackend::HandleEvent(const SDL_Event& event)
{
  int32 id = -1;
  ScreenWindow* window = nullptr;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if ((window = WindowFor(event.window.windowID, &id)) != nullptr)
        HandleWindowEvent(id, *window, event.window);
      break;
    case SDL_MOUSEMOTION:
      if ((window = WindowFor(event.motion.windowID, &id)) != nullptr)
        PostMouse(id, *window, InputEvent::kMouseMoved, event.motion.x, event.motion.y,
                  be_buttons(event.motion.state), 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if ((window = WindowFor(event.button.windowID, &id)) != nullptr) {
        // The buttons as of this event: SDL's live state may already include a release that
        // is still queued (a quick click arrives as press and release together).
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32 button = be_buttons(SDL_BUTTON(event.button.button));
        uint32 buttons = down ? (window->buttons | button) : (window->buttons & ~button);
        PostMouse(id, *window, down ? InputEvent::kMouseDown : InputEvent::kMouseUp, event.button.x,
                  event.button.y, buttons, event.button.clicks);
      }
      break;
    case SDL_MOUSEWHEEL:
      if ((window = WindowFor(event.wheel.windowID, &id)) != nullptr) {
        float dy = -event.wheel.preciseY, dx = event.wheel.preciseX;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          dy = -dy;
          dx = -dx;
        }
        InputEvent wheel;
        wheel.type = InputEvent::kWheel;
        wheel.where = window->pointer;
        wheel.deltaX = dx;
        wheel.deltaY = dy;
        wheel.modifiers = be_modifiers(uint16(SDL_GetModState()));
        Deliver(id, wheel);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if ((window = WindowFor(event.key.windowID, &id)) != nullptr)
        HandleKey(id, *window, event.key);
      break;
    case SDL_SYSWMEVENT:
      HandleFrameExtents(event.syswm.msg);
      break;
    case SDL_TEXTINPUT:
      if ((window = WindowFor(event.text.windowID, &id)) != nullptr)
        HandleText(id, *window, event.text);
      break;
    default:
      break;
  }
}

void SDLDisplayBackend::HandleWindowEvent(int32 id, ScreenWindow& window, const SDL_WindowEvent& event)
{
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Deliver(id, InputEvent::Of(InputEvent::kCloseRequested));
      break;
    case SDL_WINDOWEVENT_MOVED: {
      BPoint origin(Units(event.data1 + window.border), Units(event.data2 + window.border));
      // On its way to where the window already believes it is.
      if (window.placing) {
        if (origin == window.placeAt)
          window.placing = false;
        break;
      }
      // The echo of our own move is old news to the window.
      bool echo = window.moveRequested && origin == window.requestedOrigin;
      window.moveRequested = false;
      window.traits.frame.OffsetTo(origin);
      if (echo)
        break;
      InputEvent moved = InputEvent::Of(InputEvent::kMoved);
      moved.where = origin;
      Deliver(id, moved);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      float width = Units(event.data1 - 2 * window.border) - 1;
      float height = Units(event.data2 - 2 * window.border) - 1;
      window.traits.frame.right = window.traits.frame.left + width;
      window.traits.frame.bottom = window.traits.frame.top + height;
      InputEvent resized = InputEvent::Of(InputEvent::kResized);
      resized.width = width;
      resized.height = height;
      Deliver(id, resized);
      MarkAllDamaged(id);
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      MarkAllDamaged(id);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      NoteConfigure(window);
      MarkAllDamaged(id);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      NoteConfigure(window);
      fLostFocus.push_back(id);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      NoteConfigure(window);
      // A menu taking the keyboard does not make its owner inactive.
      if (is_popup(window.traits)) {
        fLostFocus.clear();
        break;
      }
      std::erase(fLostFocus, id);
      fFocusOwner = id;
      DeliverActivation(id, true);
      break;
    case SDL_WINDOWEVENT_LEAVE: {
      InputEvent left;
      left.type = InputEvent::kPointerLeft;
      left.where = window.pointer;
      left.screenWhere = window.pointer + window.traits.frame.LeftTop();
      left.buttons = window.buttons;
      left.modifiers = be_modifiers(uint16(SDL_GetModState()));
      Deliver(id, left);
      break;
    }
    default:
      break;
  }
}

void SDLDisplayBackend::HandleKey(int32 id, ScreenWindow& window, const SDL_KeyboardEvent& event)
{
  SDL_Scancode code = event.keysym.scancode;
  if (is_modifier_key(event.keysym.sym)) {
    // The event's own state may lag behind the key it reports.
    SetModifiers(be_modifiers(uint16(SDL_GetModState())));
    return;
  }
  uint32 mods = be_modifiers(event.keysym.mod);
  if (event.type == SDL_KEYUP) {
    std::string bytes;
    auto held = window.pressed.find(code);
    if (held != window.pressed.end()) {
      bytes = held->second;
      window.pressed.erase(held);
    } else {
      TranslatedKey key;
      if (translate_key(event.keysym, &key))
        bytes = key.bytes;
      else if (event.keysym.sym > 0x20 && event.keysym.sym < 0x7f)
        bytes = std::string(1, char(event.keysym.sym));
    }
    // A release whose press went to another window or to nothing has no bytes to report.
    if (!bytes.empty())
      DeliverKey(id, InputEvent::kKeyUp, bytes, int32(code), mods);
    return;
  }
  TranslatedKey key;
  if (!translate_key(event.keysym, &key)) {
    fKeyText.KeyDown(code, std::string());  // the text input that follows carries the character
    SetModifiers(mods);
    return;
  }
  fKeyText.KeyDown(code, key.bytes);
  window.pressed[code] = key.bytes;
  DeliverKey(id, InputEvent::kKeyDown, key.bytes, key.key, mods);
}

void SDLDisplayBackend::HandleText(int32 id, ScreenWindow& window, const SDL_TextInputEvent& event)
{
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  if (!fKeyText.TakeText(event.text, &code))
    return;
  uint32 mods = be_modifiers(uint16(SDL_GetModState()));
  if (code != SDL_SCANCODE_UNKNOWN)
    window.pressed[code] = event.text;
  DeliverKey(id, InputEvent::kKeyDown, event.text, int32(code), mods);
}

void SDLDisplayBackend::DeliverKey(int32 id, InputEvent::Type type, const std::string& bytes, int32 key,
                                   uint32 modifiers)
{
  InputEvent event;
  event.type = type;
  event.bytes = bytes;
  event.key = key;
  event.modifiers = modifiers;
  Deliver(id, event);
}

// Asked only for a compositor the program found answering and SDL would choose.
std::string module_refusal(const char* wayland)
{
  if (wayland == nullptr || wayland[0] == '\0' || wayland_has_seat(wayland))
    return "";
  return std::string("the Wayland compositor on ") + wayland +
         " has no seat (no keyboard or pointer) to run with: start with a seat, or with DISPLAY "
         "set to an X server";
}

SDLModule::Started module_start(SDLModule::Given given)
{
  auto backend = std::make_unique<SDLDisplayBackend>(std::move(given));
  backend->Begin();
  SDLModule::Started started;
  started.error = backend->Started();
  if (started.error.empty())
    started.backend = std::move(backend);
  return started;
}

const SDLModule::Entry kEntry = {SDLModule::kABI, module_refusal, module_start};

}  // namespace

// The module's one exported symbol; the name is SDLModule::kEntrySymbol.
extern "C" __attribute__((visibility("default"))) const SDLModule::Entry* calvoria_sdl_module()
{
  return &kEntry;
}
