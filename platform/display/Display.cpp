#include "display/Display.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/headless/HeadlessBackend.h"
#include "display/sdl/SDLBackend.h"

Display& Display::Get()
{
  static Display sDisplay;
  return sDisplay;
}

// At the program's end a window that closed just before (an alert pressed away) may have left
// the registry from its own thread a moment ago; the lock orders that before the registry goes.
Display::~Display()
{
  std::lock_guard<std::mutex> lock(fLock);
  fWindows.clear();
}

// PLATFORM_DISPLAY=headless never opens a screen, =sdl insists on one; by default SDL is tried
// only when a desktop session is announced, so a console or a CI box does not grab a terminal.
Display::Display()
{
  const char* choice = getenv("PLATFORM_DISPLAY");
  bool headless = choice != nullptr && strcmp(choice, "headless") == 0;
  bool sdl = choice != nullptr && strcmp(choice, "sdl") == 0;
  bool desktop = getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
  if (!headless && (sdl || desktop)) {
    std::string error;
    fBackend = SDLBackend::Create(&error);
    if (fBackend) {
      fHeadless = false;
      return;
    }
    fprintf(stderr, "display: no screen (%s), running headless\n", error.c_str());
  } else if (!headless) {
    fprintf(stderr, "display: no desktop session (DISPLAY is not set), running headless\n");
  }
  fBackend = std::make_unique<HeadlessBackend>();
  fHeadless = true;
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
