#pragma once

// A shown window on the headless display that records the messages reaching it, for the
// widget tests: build views into it, drive them through the test API, look at what arrived.

#include <AppDefs.h>
#include <Message.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "TestHome.h"

// Holds a window's lock for one scope.
class WindowLock {
 public:
  explicit WindowLock(BWindow* window) : fWindow(window), fLocked(window->Lock()) {}
  ~WindowLock()
  {
    if (fLocked)
      fWindow->Unlock();
  }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

 private:
  BWindow* fWindow;
  bool fLocked;
};

class RecordingWindow : public BWindow {
 public:
  explicit RecordingWindow(BRect frame, const char* title = "scene")
      : BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
  {
  }

  void MessageReceived(BMessage* message) override
  {
    // Our own commands only: the platform's start with an underscore, and scripting requests
    // go on to the window.
    if ((message->what >> 24) != '_' && !message->HasSpecifiers() && message->what != B_GET_PROPERTY &&
        message->what != B_SET_PROPERTY && message->what != B_EXECUTE_PROPERTY) {
      std::lock_guard<std::mutex> guard(fLock);
      fReceived.push_back(*message);
      return;
    }
    BWindow::MessageReceived(message);
  }

  // Copies of the recorded messages with this command, oldest first.
  std::vector<BMessage> Received(uint32 what)
  {
    std::lock_guard<std::mutex> guard(fLock);
    std::vector<BMessage> found;
    for (const BMessage& message : fReceived) {
      if (message.what == what)
        found.push_back(message);
    }
    return found;
  }
  int32 CountReceived(uint32 what) { return static_cast<int32>(Received(what).size()); }
  int32 CountAll()
  {
    std::lock_guard<std::mutex> guard(fLock);
    return static_cast<int32>(fReceived.size());
  }
  // Waits (with a deadline) until count messages with this command have arrived.
  bool WaitForMessages(uint32 what, int32 count = 1)
  {
    return WaitFor([&] { return CountReceived(what) >= count; });
  }

 private:
  std::mutex fLock;
  std::vector<BMessage> fReceived;
};

// A key press without its release, for keys that close the window they go to (the release
// would find the window gone).
inline status_t PressKey(BWindow* window, char key, uint32 modifiers = 0)
{
  const char bytes[2] = {key, 0};
  return BPrivate::testing::KeyDown(window, bytes, 0, modifiers);
}

// Every window a test opened (menus, tips and alerts included) must be gone before the next
// test starts, or the next one could find a window that is just quitting.
inline void ExpectAllWindowsGone()
{
  EXPECT_TRUE(WaitFor([] { return BPrivate::testing::Windows().empty(); }))
      << BPrivate::testing::Windows().size() << " windows stay open, the first titled \""
      << (BPrivate::testing::Windows().empty() ? "" : BPrivate::testing::Windows()[0].title) << "\"";
}

class WidgetScene : public ::testing::Test {
 protected:
  void SetUp() override
  {
    fWindow = new RecordingWindow(BRect(100, 100, 419, 299));
    fWindow->Show();
    Settle();
  }

  void TearDown() override
  {
    if (fWindow && fWindow->Lock())
      fWindow->Quit();
    fWindow = nullptr;
    ExpectAllWindowsGone();
  }

  // Adds a view to the window (locking it) and lets the window draw it.
  template <typename ViewType>
  ViewType* Add(ViewType* view)
  {
    {
      WindowLock lock(fWindow);
      fWindow->AddChild(view);
    }
    Settle();
    return view;
  }

  // Lets every window handle what was posted to it so far and draw.
  void Settle() { ASSERT_EQ(BPrivate::testing::WaitAllIdle(), B_OK); }

  rgb_color Pixel(int32 x, int32 y)
  {
    WindowLock lock(fWindow);
    return BPrivate::testing::PixelAt(fWindow, x, y);
  }

  TestHome fHome;
  RecordingWindow* fWindow = nullptr;
};

inline bool SameColour(rgb_color a, rgb_color b)
{
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline int Brightness(rgb_color c)
{
  return (c.red + c.green + c.blue) / 3;
}
