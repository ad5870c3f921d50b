#include "display/Display.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/OpenDisplay.h"
#include "display/DisplayChoice.h"
#include "display/headless/HeadlessBackend.h"
#include "display/sdl/SDLBackend.h"

Display& Display::Get()
{
  static Display sDisplay;
  return sDisplay;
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
}

Display::Display()
{
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  DisplayChoice choice = ChooseDisplay(getenv("PLATFORM_DISPLAY"), x11, wayland);
  if (choice.kind == DisplayChoice::kRefused)
    EndWithoutDisplay(choice.error);
  if (choice.kind == DisplayChoice::kScreen) {
    std::string error;
    fBackend = SDLBackend::Create(&error);
    if (!fBackend)
      EndWithoutDisplay(CannotOpenDisplay(x11, wayland));
    fHeadless = false;
    return;
  }
  fBackend = std::make_unique<HeadlessBackend>();
  fHeadless = true;
}

void BPrivate::open_display()
{
  Display::Get();
}

int32 Display::RegisterWindow(BWindow* window, const WindowSpec& spec)
{
  int32 id;
  {
    std::lock_guard<std::mutex> lock(fLock);
    id = fNextID++;
    WindowEntry& entry = fWindows[id];
    entry.messenger = BMessenger(window);
    entry.window = window;
    entry.title = spec.title;
    entry.frame = spec.frame;
    entry.look = spec.look;
    entry.feel = spec.feel;
    entry.flags = spec.flags;
  }
  fBackend->CreateWindow(id, spec);
  return id;
}

void Display::UnregisterWindow(int32 id)
{
  fBackend->DestroyWindow(id);
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.erase(id);
  // Only if it is still this window: the display thread may have activated another meanwhile.
  int32 active = id;
  fActive.compare_exchange_strong(active, -1);
}

void Display::SetShown(int32 id, bool shown)
{
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it != fWindows.end()) {
      it->second.shown = shown;
      it->second.started = it->second.started || shown;
    }
  }
  fBackend->ShowWindow(id, shown);
}

void Display::SetTitle(int32 id, const char* title)
{
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it != fWindows.end())
      it->second.title = title ? title : "";
  }
  fBackend->SetTitle(id, title ? title : "");
}

void Display::NoteFrame(int32 id, BRect frame)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it != fWindows.end())
    it->second.frame = frame;
}

void Display::NoteLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it == fWindows.end())
      return;
    it->second.look = look;
    it->second.feel = feel;
    it->second.flags = flags;
  }
  fBackend->SetLook(id, look, feel, flags);
}

status_t Display::PostEvent(int32 id, BMessage* message)
{
  std::unique_ptr<BMessage> owned(message);
  BMessenger target;
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fWindows.find(id);
    if (it == fWindows.end())
      return B_BAD_VALUE;
    WindowEntry& entry = it->second;
    BPoint where;
    if (message->FindPoint("where", &where) == B_OK &&
        (message->what == B_MOUSE_DOWN || message->what == B_MOUSE_UP || message->what == B_MOUSE_MOVED)) {
      entry.pointer = where;
      entry.hasPointer = true;
      int32 buttons = 0;
      if (message->FindInt32("buttons", &buttons) == B_OK)
        entry.buttons = uint32(buttons);
    }
    int32 mods;
    if (message->FindInt32("modifiers", &mods) == B_OK)
      fModifiers = uint32(mods);
    target = entry.messenger;
  }
  return target.SendMessage(message);
}

bool Display::LatestPointer(int32 id, BPoint* where, uint32* buttons)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it == fWindows.end() || !it->second.hasPointer)
    return false;
  *where = it->second.pointer;
  *buttons = it->second.buttons;
  return true;
}

uint32 Display::Modifiers()
{
  std::lock_guard<std::mutex> lock(fLock);
  return fModifiers;
}

void Display::SetModifiers(uint32 modifiers)
{
  std::lock_guard<std::mutex> lock(fLock);
  fModifiers = modifiers;
}

std::map<int32, Display::WindowEntry> Display::Windows()
{
  std::lock_guard<std::mutex> lock(fLock);
  return fWindows;
}

bool Display::FindWindow(int32 id, WindowEntry* entry)
{
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWindows.find(id);
  if (it == fWindows.end())
    return false;
  *entry = it->second;
  return true;
}
