#include "display/x11/X11Backend.h"

#include <InterfaceDefs.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "display/AppIcon.h"
#include "display/DesktopScale.h"
#include "display/DisplayTasks.h"
#include "display/Shadows.h"
#include "display/x11/X11Clipboard.h"
#include "display/x11/X11Desktop.h"
#include "display/x11/X11Keys.h"
#include "display/x11/X11Properties.h"
#include "interface/FontCairo.h"

// Xlib last: its macros (None, Status, Bool ...) would rename the layer's own words.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The thin frame of B_BORDERED_WINDOW_LOOK, drawn by us around the content.
const int kThinBorder = 1;
const unsigned long kBorderColor = 0x707070;
// Two presses of a button this close in time and place are a double click.
const Time kDoubleClickTime = 500;
const int kDoubleClickDistance = 4;

// What the display thread knows of one window.
struct XWindow {
  Window xid = 0;
  WindowSpec traits;
  int border = 0;  // device pixels
  int pixelWidth = 0, pixelHeight = 0;
  bool shown = false;   // asked to be shown
  bool mapped = false;  // the server says so
  bool announced = false;
  bool focusOnMap = false;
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
  struct Held {
    std::string bytes;
    int32 key = 0;
  };
  std::map<unsigned int, Held> pressed;  // by X key code, for the key up
};

bool resizable(const WindowSpec& traits)
{
  if (traits.look == B_NO_BORDER_WINDOW_LOOK || traits.look == B_BORDERED_WINDOW_LOOK)
    return false;
  return (traits.flags & B_NOT_RESIZABLE) == 0 &&
         (traits.flags & (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE)) != (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
}

bool decorated(const WindowSpec& traits)
{
  return traits.look != B_NO_BORDER_WINDOW_LOOK && traits.look != B_BORDERED_WINDOW_LOOK;
}

bool above(const WindowSpec& traits)
{
  return traits.feel == B_FLOATING_ALL_WINDOW_FEEL || traits.feel == B_MODAL_ALL_WINDOW_FEEL;
}

std::string executable_name()
{
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string path = length > 0 ? std::string(buffer, size_t(length)) : std::string("calvoria");
  return path.substr(path.find_last_of('/') + 1);
}

// Errors about windows that have just gone (a popup closed while a request for it was on its
// way) are expected; none of them ends the program, as Xlib's own handler would.
int quiet_error(::Display*, XErrorEvent*)
{
  return 0;
}

[[noreturn]] int lost_connection(::Display*)
{
  fprintf(stderr, "%s: the connection to the X server was lost\n", program_invocation_short_name);
  fflush(nullptr);
  _exit(1);
}

class X11DisplayBackend : public Backend {
 public:
  X11DisplayBackend(EventSink& sink, XConnection connection) : Backend(sink), fX(connection) {}
  ~X11DisplayBackend() override;

  void Begin();
  const std::string& Started();

  const char* Name() const override { return "x11"; }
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
  std::string Connect();
  void Run();
  void Disconnect();
  void Wake();
  void Sleep();

  XWindow* Find(int32 id);
  XWindow* WindowFor(Window xid, int32* id);
  bool Realize(int32 id, XWindow& window);
  void ApplySizeHints(XWindow& window);
  void MapInPlace(XWindow& window);
  void PlaceClientArea(XWindow& window, BPoint leftTop);
  void NotePosition(int32 id, XWindow& window, int x, int y);
  void QueryPosition(int32 id, XWindow& window);
  void EndPlacing(int32 id, XWindow& window);
  void PresentAll();
  void PresentOne(int32 id, XWindow& window);

  void HandleEvent(XEvent& event);
  void HandleButton(int32 id, XWindow& window, const XButtonEvent& event);
  void HandleMotion(int32 id, XWindow& window, XEvent& event);
  void HandleKey(int32 id, XWindow& window, XKeyEvent& event);
  void HandleConfigure(int32 id, XWindow& window, const XConfigureEvent& event);
  void HandleMap(int32 id, XWindow& window);
  void HandleFocus(int32 id, XWindow& window, const XFocusChangeEvent& event);
  void HandleClientMessage(int32 id, const XClientMessageEvent& event);
  void PostMouse(int32 id, XWindow& window, InputEvent::Type type, int x, int y, unsigned int state,
                 uint32 buttons, int32 clicks);

  int Px(float units) const { return int(std::lround(units * fScale)); }
  float Units(int pixels) const { return float(std::lround(pixels / fScale)); }

  std::thread fThread;
  std::promise<std::string> fStart;
  std::future<std::string> fStartResult;
  std::string fStartError;
  std::atomic<bool> fStop{false};
  int fWake = -1;

  DisplayTasks fTasks{[this] { Wake(); }};
  Shadows fShadows;

  // Display thread only.
  ::Display* fX = nullptr;
  Window fRoot = 0;
  Visual* fVisual = nullptr;
  int fDepth = 24;
  Colormap fColormap = 0;
  GC fGC = nullptr;
  std::unique_ptr<X11Atoms> fAtoms;
  std::unique_ptr<X11Clipboard> fClipboard;
  X11Modifiers fModifierKeys;
  std::map<int32, XWindow> fWindows;
  std::map<Window, int32> fIDs;
  std::vector<int32> fLostFocus;  // deactivations of this batch of events, not yet posted
  Time fUserTime = 0;             // of the newest key or button press
  Time fClickTime = 0;
  unsigned int fClickButton = 0;
  int fClickX = 0, fClickY = 0;
  int32 fClicks = 0;
  float fScale = 1;
  std::vector<long> fIcon;  // _NET_WM_ICON's cardinals
  std::string fInstance, fClassName;
  std::string fStartupID;  // the launcher's startup notification, until a window shows
};

X11DisplayBackend::~X11DisplayBackend()
{
  if (fThread.joinable() && Started().empty()) {
    fStop = true;
    Wake();
    if (fTasks.OnDisplayThread())
      fThread.detach();
    else
      fThread.join();
  }
  // A thread left running (the program ends on it) still sleeps on the descriptor.
  if (fWake >= 0 && !fTasks.OnDisplayThread())
    close(fWake);
}

void X11DisplayBackend::Begin()
{
  // Fontconfig's start-up overlaps the connection's instead of delaying the first draw.
  prepare_fonts();
  fStartupID = x11_startup_id();
  fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  fStartResult = fStart.get_future();
  fThread = std::thread(&X11DisplayBackend::Run, this);
}

const std::string& X11DisplayBackend::Started()
{
  if (fStartResult.valid()) {
    fStartError = fStartResult.get();
    if (!fStartError.empty()) {
      fThread.join();
      finish_preparing_fonts();
    }
  }
  return fStartError;
}

// The connection and everything made once for all windows; empty when it worked.
std::string X11DisplayBackend::Connect()
{
  if (fWake < 0) {
    std::string why = std::string("no wake-up descriptor for the display thread: ") + strerror(errno);
    if (fX != nullptr)
      XCloseDisplay(fX);
    return why;
  }
  XSetErrorHandler(quiet_error);
  XSetIOErrorHandler(lost_connection);
  if (fX == nullptr)
    fX = x11_connect();
  if (fX == nullptr)
    return "the X server does not answer";
  int screen = DefaultScreen(fX);
  fRoot = RootWindow(fX, screen);
  // The backing stores are 32-bit words of 0x00RRGGBB, what a 24-bit TrueColor visual takes.
  XVisualInfo info;
  if (!XMatchVisualInfo(fX, screen, 24, TrueColor, &info) || info.red_mask != 0xff0000 ||
      info.green_mask != 0xff00 || info.blue_mask != 0xff) {
    XCloseDisplay(fX);
    fX = nullptr;
    return "the X server has no 24-bit TrueColor visual";
  }
  fVisual = info.visual;
  fDepth = info.depth;
  fColormap = fVisual == DefaultVisual(fX, screen) ? DefaultColormap(fX, screen)
                                                   : XCreateColormap(fX, fRoot, fVisual, AllocNone);
  fAtoms = std::make_unique<X11Atoms>(fX);
  fClipboard = std::make_unique<X11Clipboard>(fX, fRoot);
  fModifierKeys.Learn(fX);
  // A held key repeats as presses alone, not as pairs of release and press.
  XkbSetDetectableAutoRepeat(fX, True, nullptr);
  fScale = desktop_scale(getenv("CALVORIA_SCALE"), getenv("GDK_SCALE"), x11_resources(fX));
  std::string name = executable_name();
  fClassName = name;
  for (char& c : name) c = char(tolower(uint8(c)));
  fInstance = name;
  AppIcon icon;
  if (load_app_icon(&icon)) {
    fIcon.reserve(2 + icon.argb.size());
    fIcon.push_back(icon.width);
    fIcon.push_back(icon.height);
    for (uint32 pixel : icon.argb) fIcon.push_back(long(pixel));
  }
  return "";
}

void X11DisplayBackend::Run()
{
  fTasks.SetDisplayThread();
  std::string failure = Connect();
  fStart.set_value(failure);
  if (!failure.empty())
    return;
  while (!fStop) {
    while (!fStop && XPending(fX) > 0) {
      XEvent event;
      XNextEvent(fX, &event);
      HandleEvent(event);
    }
    for (int32 id : fLostFocus) DeliverActivation(id, false);
    fLostFocus.clear();
    fTasks.RunAll();
    PresentAll();
    XFlush(fX);
    // Sleeps until the server or another thread has something: an idle program uses no CPU.
    if (!fStop && XEventsQueued(fX, QueuedAlready) == 0)
      Sleep();
  }
  Disconnect();
}

void X11DisplayBackend::Sleep()
{
  pollfd waits[2] = {{ConnectionNumber(fX), POLLIN, 0}, {fWake, POLLIN, 0}};
  if (poll(waits, 2, -1) < 0 && errno != EINTR)
    usleep(10000);
  uint64_t count;
  if ((waits[1].revents & POLLIN) != 0 && read(fWake, &count, sizeof(count)) < 0 && errno != EAGAIN)
    usleep(10000);
}

void X11DisplayBackend::Disconnect()
{
  for (auto& [id, window] : fWindows) {
    if (window.xid != 0)
      XDestroyWindow(fX, window.xid);
  }
  fWindows.clear();
  fIDs.clear();
  fClipboard.reset();
  x11_abandon_startup(fStartupID);
  if (fGC != nullptr)
    XFreeGC(fX, fGC);
  XCloseDisplay(fX);
  fX = nullptr;
}

void X11DisplayBackend::Wake()
{
  uint64_t one = 1;
  if (write(fWake, &one, sizeof(one)) < 0 && errno != EAGAIN)
    fprintf(stderr, "display: cannot wake the display thread: %s\n", strerror(errno));
}

XWindow* X11DisplayBackend::Find(int32 id)
{
  auto it = fWindows.find(id);
  return it != fWindows.end() ? &it->second : nullptr;
}

XWindow* X11DisplayBackend::WindowFor(Window xid, int32* id)
{
  auto found = fIDs.find(xid);
  if (found == fIDs.end())
    return nullptr;
  *id = found->second;
  return Find(found->second);
}

// ---- window operations (queued to the display thread)

// The X window is made when the window is first shown, from everything set until then: whether
// it is a popup (outside the manager's care) cannot change once it exists.
void X11DisplayBackend::CreateWindow(int32 id, const WindowSpec& traits)
{
  fTasks.Post([this, id, traits] {
    XWindow window;
    window.traits = traits;
    fWindows[id] = std::move(window);
  });
}

bool X11DisplayBackend::Realize(int32 id, XWindow& window)
{
  if (window.xid != 0)
    return true;
  const WindowSpec& traits = window.traits;
  bool popup = is_popup(traits);
  window.border = traits.look == B_BORDERED_WINDOW_LOOK ? Px(kThinBorder) : 0;
  int b = window.border;
  window.pixelWidth = std::max(1, Px(traits.frame.IntegerWidth() + 1) + 2 * b);
  window.pixelHeight = std::max(1, Px(traits.frame.IntegerHeight() + 1) + 2 * b);
  XSetWindowAttributes attributes;
  memset(&attributes, 0, sizeof(attributes));
  attributes.background_pixmap = None;  // what was drawn stays until the next frame
  attributes.border_pixel = 0;
  attributes.colormap = fColormap;
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = popup ? True : False;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                          StructureNotifyMask | PropertyChangeMask;
  window.xid = XCreateWindow(
      fX, fRoot, Px(traits.frame.left) - b, Px(traits.frame.top) - b, unsigned(window.pixelWidth),
      unsigned(window.pixelHeight), 0, fDepth, InputOutput, fVisual,
      CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWOverrideRedirect | CWEventMask,
      &attributes);
  if (window.xid == 0) {
    fprintf(stderr, "display: cannot open the window \"%s\"\n", traits.title.c_str());
    return false;
  }
  if (fGC == nullptr)
    fGC = XCreateGC(fX, window.xid, 0, nullptr);
  fIDs[window.xid] = id;
  X11Identity who;
  who.popup = popup;
  who.instance = fInstance;
  who.className = fClassName;
  who.icon = popup ? nullptr : &fIcon;
  x11_set_identity(fX, window.xid, *fAtoms, who);
  x11_set_title(fX, window.xid, *fAtoms, traits.title);
  if (!popup) {
    x11_set_decorated(fX, window.xid, *fAtoms, decorated(traits));
    x11_set_above(fX, window.xid, *fAtoms, above(traits), false);
    x11_announce_startup(fX, window.xid, fStartupID);
  }
  ApplySizeHints(window);
  return true;
}

void X11DisplayBackend::ApplySizeHints(XWindow& window)
{
  if (window.xid == 0 || is_popup(window.traits))
    return;
  int b2 = 2 * window.border;
  const std::array<int32, 4>& l = window.limits;
  bool limited = l[1] > 0;
  x11_set_size_hints(fX, window.xid, Px(window.traits.frame.left) - window.border,
                     Px(window.traits.frame.top) - window.border, window.pixelWidth, window.pixelHeight,
                     resizable(window.traits), limited ? Px(l[0]) + b2 : 0, limited ? Px(l[1]) + b2 : 0,
                     limited ? Px(l[2]) + b2 : 0, limited ? Px(l[3]) + b2 : 0);
}

// Maps the window with its client area at the frame's origin.
void X11DisplayBackend::MapInPlace(XWindow& window)
{
  BPoint origin = window.traits.frame.LeftTop();
  bool managed = x11_manager_running(fX, *fAtoms);
  if (!is_popup(window.traits)) {
    window.placing = true;
    window.placeAt = origin;
    x11_place_before_map(fX, window.xid, Px(origin.x) - window.border, Px(origin.y) - window.border);
  } else {
    XMoveWindow(fX, window.xid, Px(origin.x) - window.border, Px(origin.y) - window.border);
  }
  // Without a manager nobody gives a new window the keyboard, and it would stay where the
  // pointer happens to be: an ordinary window shown takes it. Menus and tool tips never do, as
  // under a manager: keys for an open menu reach it through the window it opened from.
  window.focusOnMap = !managed && !is_popup(window.traits);
  XMapRaised(fX, window.xid);
}

// Puts the client area (the frame's origin) back at `leftTop` after a change of look, now and
// again when the manager has changed its decoration.
void X11DisplayBackend::PlaceClientArea(XWindow& window, BPoint leftTop)
{
  window.placing = true;
  window.placeAt = leftTop;
  x11_move_client_area(fX, window.xid, Px(leftTop.x) - window.border, Px(leftTop.y) - window.border);
}

void X11DisplayBackend::DestroyWindow(int32 id)
{
  fShadows.Forget(id);
  fTasks.Post([this, id] {
    auto it = fWindows.find(id);
    if (it == fWindows.end())
      return;
    if (it->second.xid != 0) {
      fIDs.erase(it->second.xid);
      XDestroyWindow(fX, it->second.xid);
    }
    fWindows.erase(it);
  });
}

void X11DisplayBackend::ShowWindow(int32 id, bool show)
{
  fTasks.Post([this, id, show] {
    XWindow* found = Find(id);
    if (found == nullptr)
      return;
    XWindow& window = *found;
    if (show) {
      if (window.shown || !Realize(id, window))
        return;
      window.shown = true;
      MapInPlace(window);
      fShadows.DamageAll(id);
    } else if (window.xid != 0 && window.shown) {
      window.shown = false;
      if (is_popup(window.traits))
        XUnmapWindow(fX, window.xid);
      else
        XWithdrawWindow(fX, window.xid, DefaultScreen(fX));
    }
  });
}

void X11DisplayBackend::MoveWindow(int32 id, BPoint leftTop)
{
  fTasks.Post([this, id, leftTop] {
    XWindow* found = Find(id);
    if (found == nullptr)
      return;
    XWindow& window = *found;
    window.traits.frame.OffsetTo(leftTop);
    if (window.xid == 0)
      return;
    window.moveRequested = true;
    window.requestedOrigin = leftTop;
    window.placing = false;
    int x = Px(leftTop.x) - window.border, y = Px(leftTop.y) - window.border;
    if (is_popup(window.traits))
      XMoveWindow(fX, window.xid, x, y);
    else
      x11_move_client_area(fX, window.xid, x, y);
  });
}

void X11DisplayBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
  fTasks.Post([this, id, width, height] {
    XWindow* found = Find(id);
    if (found == nullptr)
      return;
    XWindow& window = *found;
    window.traits.frame.right = window.traits.frame.left + width - 1;
    window.traits.frame.bottom = window.traits.frame.top + height - 1;
    if (window.xid == 0)
      return;
    window.pixelWidth = std::max(1, Px(width) + 2 * window.border);
    window.pixelHeight = std::max(1, Px(height) + 2 * window.border);
    // A fixed size is a size hint: it must follow first, or the manager refuses the new size.
    ApplySizeHints(window);
    XResizeWindow(fX, window.xid, unsigned(window.pixelWidth), unsigned(window.pixelHeight));
  });
}

void X11DisplayBackend::SetTitle(int32 id, const std::string& text)
{
  fTasks.Post([this, id, text] {
    XWindow* window = Find(id);
    if (window == nullptr)
      return;
    window->traits.title = text;
    if (window->xid != 0)
      x11_set_title(fX, window->xid, *fAtoms, text);
  });
}

void X11DisplayBackend::SetLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
  fTasks.Post([this, id, look, feel, flags] {
    XWindow* found = Find(id);
    if (found == nullptr)
      return;
    XWindow& window = *found;
    bool wasDecorated = decorated(window.traits);
    window.traits.look = look;
    window.traits.feel = feel;
    window.traits.flags = flags;
    if (window.xid == 0 || is_popup(window.traits))
      return;
    // Whether the window is a popup is fixed once it exists; decoration, border, resizing and
    // staying on top can change.
    bool redecorate = wasDecorated != decorated(window.traits);
    if (redecorate)
      x11_set_decorated(fX, window.xid, *fAtoms, decorated(window.traits));
    x11_set_above(fX, window.xid, *fAtoms, above(window.traits), window.mapped);
    BRect frame = window.traits.frame;
    int border = look == B_BORDERED_WINDOW_LOOK ? Px(kThinBorder) : 0;
    if (border != window.border) {
      window.border = border;
      window.pixelWidth = Px(frame.IntegerWidth() + 1) + 2 * border;
      window.pixelHeight = Px(frame.IntegerHeight() + 1) + 2 * border;
      ApplySizeHints(window);
      XResizeWindow(fX, window.xid, unsigned(window.pixelWidth), unsigned(window.pixelHeight));
      fShadows.DamageAll(id);
    } else {
      ApplySizeHints(window);
    }
    // The client area stays where it was, whatever the manager's new decoration.
    if (redecorate || border != 0)
      PlaceClientArea(window, frame.LeftTop());
  });
}

void X11DisplayBackend::SetSizeLimits(int32 id, int32 minW, int32 maxW, int32 minH, int32 maxH)
{
  fTasks.Post([this, id, minW, maxW, minH, maxH] {
    XWindow* window = Find(id);
    if (window == nullptr)
      return;
    window->limits = {minW, maxW, minH, maxH};
    ApplySizeHints(*window);
  });
}

void X11DisplayBackend::Activate(int32 id)
{
  fTasks.Post([this, id] {
    XWindow* window = Find(id);
    if (window == nullptr || window->xid == 0)
      return;
    XRaiseWindow(fX, window->xid);
    if (x11_manager_running(fX, *fAtoms))
      x11_request_activation(fX, window->xid, *fAtoms, fUserTime);
    else if (window->mapped)
      XSetInputFocus(fX, window->xid, RevertToParent, CurrentTime);
  });
}

bool X11DisplayBackend::LatestPointer(int32 id, BPoint* where, uint32* buttons)
{
  bool found = false;
  fTasks.RunSync([&] {
    XWindow* window = Find(id);
    if (window == nullptr || !window->hasPointer)
      return;
    *where = window->pointer;
    *buttons = window->buttons;
    found = true;
  });
  return found;
}

bool X11DisplayBackend::Describe(int32 id, NativeWindowState* state)
{
  bool found = false;
  fTasks.RunSync([&] {
    XWindow* window = Find(id);
    if (window == nullptr)
      return;
    state->traits = window->traits;
    state->everShown = window->xid != 0;
    state->shown = window->shown;
    found = true;
  });
  return found;
}

// ---- showing pixels

void X11DisplayBackend::Present(int32 id, const PixelBuffer& pixels, BRect damage)
{
  if (fShadows.Put(id, pixels, damage))
    Wake();
}

void X11DisplayBackend::PresentAll()
{
  for (auto& [id, window] : fWindows) PresentOne(id, window);
}

// Pixels put into a window that is not mapped are lost (there is no backing store): a window
// shows its whole shadow once the server says it is mapped.
void X11DisplayBackend::PresentOne(int32 id, XWindow& window)
{
  if (!window.mapped || fGC == nullptr)
    return;
  fShadows.ShowDamaged(id, [&](Shadow& shadow) {
    XImage* image =
        XCreateImage(fX, fVisual, unsigned(fDepth), ZPixmap, 0, reinterpret_cast<char*>(shadow.pixels.data()),
                     unsigned(shadow.width), unsigned(shadow.height), 32, shadow.width * 4);
    if (image == nullptr)
      return false;
    // The words are in this machine's order; Xlib swaps them for a server of the other kind.
    image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    BRect d = shadow.damage;
    int b = window.border;
    XPutImage(fX, window.xid, fGC, image, int(d.left), int(d.top), int(d.left) + b, int(d.top) + b,
              unsigned(d.IntegerWidth() + 1), unsigned(d.IntegerHeight() + 1));
    image->data = nullptr;  // the shadow's, not the image's
    XDestroyImage(image);
    if (b > 0) {
      int w = window.pixelWidth, h = window.pixelHeight;
      XRectangle edges[] = {
          {0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(b)},
          {0, static_cast<short>(h - b), static_cast<unsigned short>(w), static_cast<unsigned short>(b)},
          {0, 0, static_cast<unsigned short>(b), static_cast<unsigned short>(h)},
          {static_cast<short>(w - b), 0, static_cast<unsigned short>(b), static_cast<unsigned short>(h)}};
      XSetForeground(fX, fGC, kBorderColor);
      XFillRectangles(fX, window.xid, fGC, edges, 4);
    }
    return true;
  });
}

// ---- desktop services

BRect X11DisplayBackend::DesktopFrame()
{
  int width = 1024, height = 768;
  fTasks.RunSync([&] {
    width = DisplayWidth(fX, DefaultScreen(fX));
    height = DisplayHeight(fX, DefaultScreen(fX));
  });
  return BRect(0, 0, Units(width) - 1, Units(height) - 1);
}

BPoint X11DisplayBackend::PointerPosition()
{
  int x = 0, y = 0;
  fTasks.RunSync([&] {
    Window root, child;
    int windowX, windowY;
    unsigned int mask;
    XQueryPointer(fX, fRoot, &root, &child, &x, &y, &windowX, &windowY, &mask);
  });
  return BPoint(x / fScale, y / fScale);
}

status_t X11DisplayBackend::SetClipboardText(const std::string& text)
{
  status_t status = B_ERROR;
  fTasks.RunSync([&] { status = fClipboard->SetText(text); });
  return status;
}

status_t X11DisplayBackend::GetClipboardText(std::string* text)
{
  status_t status = B_ERROR;
  fTasks.RunSync([&] { status = fClipboard->GetText(text); });
  return status;
}

// ---- input

void X11DisplayBackend::HandleEvent(XEvent& event)
{
  if (fClipboard->Handle(event))
    return;
  // A changed keyboard map (another layout; a tool giving a spare key a symbol) comes before
  // the keys typed with it.
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    if (event.xmapping.request == MappingModifier || event.xmapping.request == MappingKeyboard)
      fModifierKeys.Learn(fX);
    return;
  }
  int32 id = -1;
  XWindow* window = WindowFor(event.xany.window, &id);
  if (window == nullptr)
    return;
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      HandleButton(id, *window, event.xbutton);
      break;
    case MotionNotify:
      HandleMotion(id, *window, event);
      break;
    case EnterNotify:
      if (event.xcrossing.mode == NotifyNormal)
        PostMouse(id, *window, InputEvent::kMouseMoved, event.xcrossing.x, event.xcrossing.y,
                  event.xcrossing.state, x11_buttons(event.xcrossing.state), 0);
      break;
    case LeaveNotify:
      if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior) {
        InputEvent left;
        left.type = InputEvent::kPointerLeft;
        left.where = window->pointer;
        left.screenWhere = window->pointer + window->traits.frame.LeftTop();
        left.buttons = window->buttons;
        left.modifiers = fModifierKeys.Bits(event.xcrossing.state);
        Deliver(id, left);
      }
      break;
    case KeyPress:
    case KeyRelease:
      HandleKey(id, *window, event.xkey);
      break;
    case FocusIn:
    case FocusOut:
      HandleFocus(id, *window, event.xfocus);
      break;
    case ConfigureNotify:
      HandleConfigure(id, *window, event.xconfigure);
      break;
    case MapNotify:
      HandleMap(id, *window);
      break;
    case UnmapNotify:
      window->mapped = false;
      break;
    case Expose:
      if (event.xexpose.count == 0)
        fShadows.DamageAll(id);
      break;
    case PropertyNotify:
      // The manager changed the decoration of a window on its way to its place.
      if (event.xproperty.atom == fAtoms->frameExtents && window->placing)
        PlaceClientArea(*window, window->placeAt);
      break;
    case ClientMessage:
      HandleClientMessage(id, event.xclient);
      break;
    default:
      break;
  }
}

void X11DisplayBackend::PostMouse(int32 id, XWindow& window, InputEvent::Type type, int x, int y,
                                  unsigned int state, uint32 buttons, int32 clicks)
{
  if (type == InputEvent::kMouseDown)
    EndPlacing(id, window);
  InputEvent event;
  event.type = type;
  event.where = BPoint((x - window.border) / fScale, (y - window.border) / fScale);
  event.screenWhere = event.where + window.traits.frame.LeftTop();
  event.buttons = buttons;
  event.modifiers = fModifierKeys.Bits(state);
  event.clicks = clicks;
  window.pointer = event.where;
  window.buttons = buttons;
  window.hasPointer = true;
  Deliver(id, event);
}

void X11DisplayBackend::HandleButton(int32 id, XWindow& window, const XButtonEvent& event)
{
  bool down = event.type == ButtonPress;
  // Buttons 4 to 7 are the wheel's steps (up, down, left, right); they have no release to report.
  if (event.button >= 4 && event.button <= 7) {
    if (!down)
      return;
    InputEvent wheel;
    wheel.type = InputEvent::kWheel;
    wheel.where = window.pointer;
    wheel.deltaY = event.button == 4 ? -1 : event.button == 5 ? 1 : 0;
    wheel.deltaX = event.button == 6 ? -1 : event.button == 7 ? 1 : 0;
    wheel.modifiers = fModifierKeys.Bits(event.state);
    Deliver(id, wheel);
    return;
  }
  uint32 button = x11_button(event.button);
  if (button == 0)
    return;
  // The state is from before the event.
  uint32 before = x11_buttons(event.state);
  if (!down) {
    PostMouse(id, window, InputEvent::kMouseUp, event.x, event.y, event.state, before & ~button, 1);
    return;
  }
  fUserTime = event.time;
  int near = Px(kDoubleClickDistance);
  bool again = event.button == fClickButton && event.time - fClickTime <= kDoubleClickTime &&
               std::abs(event.x_root - fClickX) <= near && std::abs(event.y_root - fClickY) <= near;
  fClicks = again ? fClicks + 1 : 1;
  fClickButton = event.button;
  fClickTime = event.time;
  fClickX = event.x_root;
  fClickY = event.y_root;
  PostMouse(id, window, InputEvent::kMouseDown, event.x, event.y, event.state, before | button, fClicks);
}

void X11DisplayBackend::HandleMotion(int32 id, XWindow& window, XEvent& event)
{
  // Only the newest position of a run of moves matters.
  while (XEventsQueued(fX, QueuedAlready) > 0) {
    XEvent next;
    XPeekEvent(fX, &next);
    if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
      break;
    XNextEvent(fX, &event);
  }
  const XMotionEvent& motion = event.xmotion;
  PostMouse(id, window, InputEvent::kMouseMoved, motion.x, motion.y, motion.state, x11_buttons(motion.state),
            0);
}

void X11DisplayBackend::HandleKey(int32 id, XWindow& window, XKeyEvent& event)
{
  bool down = event.type == KeyPress;
  char ignored[32];
  KeySym symbol = NoSymbol;
  XLookupString(&event, ignored, sizeof(ignored), &symbol, nullptr);
  if (x11_is_modifier_key(symbol)) {
    SetModifiers(fModifierKeys.Key(symbol, down, event.state));
    return;
  }
  uint32 mods = fModifierKeys.Bits(event.state);
  if (!down) {
    auto held = window.pressed.find(event.keycode);
    // A release whose press went to another window or to nothing has nothing to report.
    if (held == window.pressed.end())
      return;
    XWindow::Held key = held->second;
    window.pressed.erase(held);
    InputEvent up;
    up.type = InputEvent::kKeyUp;
    up.bytes = key.bytes;
    up.key = key.key;
    up.modifiers = mods;
    Deliver(id, up);
    return;
  }
  fUserTime = event.time;
  KeySym unshifted = XLookupKeysym(&event, 0);
  bool command = (mods & (B_COMMAND_KEY | B_OPTION_KEY)) != 0;
  X11Key key;
  if (!x11_translate_key(symbol, unshifted, command, int32(event.keycode), &key)) {
    SetModifiers(mods);
    return;
  }
  window.pressed[event.keycode] = XWindow::Held{key.bytes, key.key};
  InputEvent pressed;
  pressed.type = InputEvent::kKeyDown;
  pressed.bytes = key.bytes;
  pressed.key = key.key;
  pressed.modifiers = mods;
  Deliver(id, pressed);
}

void X11DisplayBackend::HandleFocus(int32 id, XWindow& window, const XFocusChangeEvent& event)
{
  // A grab (a global hot key, the manager's own) and moves within the window are no change of
  // the window's focus.
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyInferior ||
      event.detail == NotifyPointer)
    return;
  if (event.type == FocusOut) {
    fLostFocus.push_back(id);
    return;
  }
  // A menu taking the keyboard does not make its owner inactive.
  if (is_popup(window.traits)) {
    fLostFocus.clear();
    return;
  }
  std::erase(fLostFocus, id);
  DeliverActivation(id, true);
}

void X11DisplayBackend::HandleConfigure(int32 id, XWindow& window, const XConfigureEvent& event)
{
  if (event.width != window.pixelWidth || event.height != window.pixelHeight) {
    window.pixelWidth = event.width;
    window.pixelHeight = event.height;
    float width = Units(event.width - 2 * window.border) - 1;
    float height = Units(event.height - 2 * window.border) - 1;
    if (width != window.traits.frame.Width() || height != window.traits.frame.Height()) {
      window.traits.frame.right = window.traits.frame.left + width;
      window.traits.frame.bottom = window.traits.frame.top + height;
      InputEvent resized = InputEvent::Of(InputEvent::kResized);
      resized.width = width;
      resized.height = height;
      Deliver(id, resized);
    }
    fShadows.DamageAll(id);
  }
  if (!window.mapped)
    return;
  // A manager's own notice names the place on the screen; the server's, inside the frame.
  if (event.send_event)
    NotePosition(id, window, event.x, event.y);
  else
    QueryPosition(id, window);
}

void X11DisplayBackend::QueryPosition(int32 id, XWindow& window)
{
  int x = 0, y = 0;
  Window child;
  if (XTranslateCoordinates(fX, window.xid, fRoot, 0, 0, &x, &y, &child))
    NotePosition(id, window, x, y);
}

// The window's client area is now at x, y (device pixels, with our own border).
void X11DisplayBackend::NotePosition(int32 id, XWindow& window, int x, int y)
{
  BPoint origin(Units(x + window.border), Units(y + window.border));
  // On its way to where the window already believes it is.
  if (window.placing) {
    if (origin == window.placeAt)
      window.placing = false;
    return;
  }
  if (origin == window.traits.frame.LeftTop()) {
    if (window.moveRequested && origin == window.requestedOrigin)
      window.moveRequested = false;
    return;
  }
  // The echo of our own move is old news to the window.
  bool echo = window.moveRequested && origin == window.requestedOrigin;
  window.moveRequested = false;
  window.traits.frame.OffsetTo(origin);
  if (echo)
    return;
  InputEvent moved = InputEvent::Of(InputEvent::kMoved);
  moved.where = origin;
  Deliver(id, moved);
}

// A click in the window ends a placement the manager did not follow: the window learns where
// the manager put it.
void X11DisplayBackend::EndPlacing(int32 id, XWindow& window)
{
  if (!window.placing)
    return;
  window.placing = false;
  QueryPosition(id, window);
}

void X11DisplayBackend::HandleMap(int32 id, XWindow& window)
{
  window.mapped = true;
  fShadows.DamageAll(id);
  if (window.focusOnMap) {
    window.focusOnMap = false;
    XSetInputFocus(fX, window.xid, RevertToParent, CurrentTime);
  }
  if (is_popup(window.traits))
    return;
  // The first ordinary window shown ends the launch: it asks for the focus the launcher gave it.
  if (!window.announced && !fStartupID.empty()) {
    x11_complete_startup(fX, window.xid, fStartupID);
    fStartupID.clear();
  }
  window.announced = true;
  QueryPosition(id, window);
}

void X11DisplayBackend::HandleClientMessage(int32 id, const XClientMessageEvent& event)
{
  if (event.message_type != fAtoms->protocols || event.format != 32)
    return;
  if (Atom(event.data.l[0]) == fAtoms->deleteWindow) {
    Deliver(id, InputEvent::Of(InputEvent::kCloseRequested));
  } else if (Atom(event.data.l[0]) == fAtoms->ping) {
    // The manager asks whether the program still answers.
    XEvent pong;
    pong.xclient = event;
    pong.xclient.window = fRoot;
    XSendEvent(fX, fRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &pong);
  }
}

}  // namespace

std::future<OpenedScreen> X11Backend::Open(EventSink& sink, XConnection connection)
{
  auto backend = std::make_unique<X11DisplayBackend>(sink, connection);
  backend->Begin();
  return std::async(std::launch::deferred, [backend = std::move(backend)]() mutable {
    OpenedScreen opened;
    opened.error = backend->Started();
    if (opened.error.empty())
      opened.backend = std::move(backend);
    return opened;
  });
}
