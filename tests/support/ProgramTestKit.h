#pragma once

#include <Application.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Testing.h>
#include <View.h>
#include <WidgetTesting.h>
#include <Window.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KZLabel.h"
#include "Labels.h"
#include "TestHome.h"

// Shared scenery of the program tests: a window and a view that record the messages handed to
// them, an application that records what reaches it, and thin wrappers around the headless
// display's input and pixels. Header only: the test folder builds its *_test.cpp files alone.

// Messages received, in order, as copies; safe to read from the test thread.
class MessageLog {
 public:
  void Add(const BMessage* message)
  {
    std::lock_guard<std::mutex> guard(fLock);
    fMessages.push_back(*message);
  }

  std::vector<uint32> Codes() const
  {
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<uint32> codes;
    for (const BMessage& message : fMessages) codes.push_back(message.what);
    return codes;
  }

  int32 Count(uint32 code) const
  {
    std::lock_guard<std::mutex> guard(fLock);
    int32 count = 0;
    for (const BMessage& message : fMessages) count += message.what == code ? 1 : 0;
    return count;
  }

  // The last message with that code (an empty message with what 0 when there is none).
  BMessage Last(uint32 code) const
  {
    std::lock_guard<std::mutex> guard(fLock);
    for (auto it = fMessages.rbegin(); it != fMessages.rend(); ++it) {
      if (it->what == code)
        return *it;
    }
    return BMessage();
  }

  void Clear()
  {
    std::lock_guard<std::mutex> guard(fLock);
    fMessages.clear();
  }

 private:
  mutable std::mutex fLock;
  std::vector<BMessage> fMessages;
};

// Records every message that is not the platform's own (input, updates, test syncs).
inline bool IsProgramMessage(uint32 code)
{
  return (code >> 24) != '_';
}

class RecordingWindow : public BWindow {
 public:
  explicit RecordingWindow(BRect frame) : BWindow(frame, "program test", B_TITLED_WINDOW, B_NOT_RESIZABLE) {}

  void MessageReceived(BMessage* message) override
  {
    if (IsProgramMessage(message->what))
      fLog.Add(message);
    else
      BWindow::MessageReceived(message);
  }

  MessageLog fLog;
};

class RecordingView : public BView {
 public:
  explicit RecordingView(BRect frame) : BView(frame, "recorder", B_FOLLOW_ALL, B_WILL_DRAW)
  {
    SetViewColor(216, 216, 216);
  }

  void MessageReceived(BMessage* message) override { fLog.Add(message); }

  MessageLog fLog;
};

// The application the clock reports to, running on a thread of its own for the whole test
// program (there is one application object per process).
class RecordingApp : public BApplication {
 public:
  RecordingApp() : BApplication("application/x-vnd.calvoria-program-test") {}

  void MessageReceived(BMessage* message) override
  {
    if (IsProgramMessage(message->what))
      fLog.Add(message);
    else
      BApplication::MessageReceived(message);
  }

  // Started on first use, ended when the test program exits.
  static RecordingApp& Get()
  {
    static Runner runner;
    return *runner.app;
  }

  MessageLog fLog;

 private:
  struct Runner {
    Runner()
    {
      // The application belongs to the thread that makes it and runs its loop.
      std::promise<RecordingApp*> made;
      std::future<RecordingApp*> madeApp = made.get_future();
      thread = std::thread([&made] {
        RecordingApp* app = new RecordingApp();
        made.set_value(app);
        app->Run();
      });
      app = madeApp.get();
    }
    ~Runner()
    {
      app->PostMessage(B_QUIT_REQUESTED);
      thread.join();
      delete app;
    }
    RecordingApp* app = nullptr;
    std::thread thread;
  };
};

// A window locked for the lifetime of the guard. Never wait for the window (input, pixels)
// while holding one: the window cannot handle anything until it is released.
class WindowLock {
 public:
  explicit WindowLock(BWindow* window) : fWindow(window) { fWindow->Lock(); }
  ~WindowLock() { fWindow->Unlock(); }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

 private:
  BWindow* fWindow;
};

// The default label texts, as a program without a dictionary shows them.
inline void UseDefaultLabels()
{
  static bool filled = false;
  if (!filled)
    KZLabel::getKZLabel(eLabel[0])->MirrorList(eLabel);
  filled = true;
}

inline BPoint InWindow(BView* view, BPoint where)
{
  WindowLock lock(view->Window());
  return view->Window()->ConvertFromScreen(view->ConvertToScreen(where));
}

// Input injected as the display delivers it; points are in the view's coordinates. Each returns
// once the window has handled the event and drawn what it invalidated.
inline void ClickAt(BView* view, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
{
  BWindow* window = view->Window();
  BPrivate::testing::Click(window, InWindow(view, where), buttons);
  BPrivate::testing::WaitIdle(window);
}

inline void KeyOn(BWindow* window, const char* bytes)
{
  BPrivate::testing::TypeKey(window, bytes);
  BPrivate::testing::WaitIdle(window);
}

inline void WheelAt(BView* view, BPoint where, float deltaY)
{
  BWindow* window = view->Window();
  BPrivate::testing::Wheel(window, InWindow(view, where), deltaY);
  BPrivate::testing::WaitIdle(window);
}

// The colour of the window's backing store at a point of the view, after pending drawing.
inline rgb_color PixelAt(BView* view, BPoint where)
{
  BWindow* window = view->Window();
  BPrivate::testing::WaitIdle(window);
  BPoint point = InWindow(view, where);
  // The first device pixel of that unit on a scaled window.
  float scale = window->Scale();
  return BPrivate::testing::PixelAt(window, int32(point.x * scale), int32(point.y * scale));
}

// Writes a PNG of a window into the build folder, for a person to look at.
inline bool SaveWindowPng(BWindow* window, const std::string& relativePath)
{
  BPrivate::testing::WaitIdle(window);
  std::string path = BuildPath("test-output/" + relativePath);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return BPrivate::testing::SaveWindowPNG(window, path.c_str()) == B_OK;
}

inline bool SaveWindowPng(BView* view, const std::string& relativePath)
{
  return SaveWindowPng(view->Window(), relativePath);
}

// The shown popup window whose menu has this name, waiting a little for it to open; null when
// none opens.
inline BWindow* ShownPopup(const char* name)
{
  BWindow* popup = nullptr;
  WaitFor(
      [&] {
        BPrivate::testing::WaitAllIdle();
        popup = BPrivate::testing::FindWindow(name);
        BPrivate::testing::WindowInfo info;
        return popup != nullptr && BPrivate::testing::GetWindowInfo(popup, &info) && !info.hidden;
      },
      3000);
  return popup;
}

struct MenuItemState {
  std::string label;
  bool marked;
  bool enabled;
};

// The items of the menu a popup window shows.
inline std::vector<MenuItemState> PopupItems(BWindow* popup)
{
  std::vector<MenuItemState> items;
  WindowLock lock(popup);
  BMenu* menu = dynamic_cast<BMenu*>(popup->ChildAt(0));
  if (menu == nullptr)
    return items;
  for (int32 i = 0; i < menu->CountItems(); i++) {
    BMenuItem* item = menu->ItemAt(i);
    items.push_back({item->Label(), item->IsMarked(), item->IsEnabled()});
  }
  return items;
}

inline bool MenuOpen()
{
  BPrivate::testing::WaitAllIdle();
  return BPrivate::testing::IsMenuOpen();
}

inline std::string ColorText(rgb_color color)
{
  char text[32];
  snprintf(text, sizeof(text), "(%d, %d, %d)", color.red, color.green, color.blue);
  return text;
}
