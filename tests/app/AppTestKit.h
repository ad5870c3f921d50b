#pragma once

#include <Alert.h>
#include <AlertTesting.h>
#include <Application.h>
#include <Button.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Testing.h>
#include <WidgetTesting.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AttrDump.h"
#include "CLV_Application.h"
#include "MonView.h"
#include "Prefs.h"
#include "ProgramTestKit.h"
#include "STMarkups.h"
#include "TDStringView.h"
#include "TDView.h"
#include "TestHome.h"
#include "TimeView.h"

// The scenery of the program tests: the real application object of Calvoria running on a
// thread of its own in a private home, without a session bus (the program is alone), and ways
// to look at its window and drive it as a user or a client program would: invoking menu items
// and buttons, injected clicks and keys, date requests from a recording requester.
// Header only: the test folder builds its *_test.cpp files alone.

// A client program's side of the protocol: a looper that records every message reaching it.
class Requester : public BLooper {
 public:
  explicit Requester(const char* name = "requester") : BLooper(name) {}

  void MessageReceived(BMessage* message) override
  {
    std::lock_guard<std::mutex> guard(fLock);
    fMessages.push_back(*message);
  }

  size_t Count() const
  {
    std::lock_guard<std::mutex> guard(fLock);
    return fMessages.size();
  }

  BMessage At(size_t index) const
  {
    std::lock_guard<std::mutex> guard(fLock);
    return index < fMessages.size() ? fMessages[index] : BMessage();
  }

  // Waits for the n-th message (1-based); false when it does not come.
  bool WaitForCount(size_t n) const
  {
    return WaitFor([&] { return Count() >= n; }, 5000);
  }

  // Made and run; ended with End() (a running looper is never deleted directly).
  static Requester* Start(const char* name = "requester")
  {
    Requester* requester = new Requester(name);
    requester->Run();
    return requester;
  }
  void End()
  {
    Lock();
    Quit();
  }

 private:
  mutable std::mutex fLock;
  std::vector<BMessage> fMessages;
};

// The popup window of an open menu (a borderless window that is shown); null when none opens.
inline BWindow* OpenMenuWindow()
{
  BWindow* found = nullptr;
  WaitFor(
      [&found] {
        BPrivate::testing::WaitAllIdle();
        for (const BPrivate::testing::WindowInfo& info : BPrivate::testing::Windows()) {
          if (!info.hidden && info.look == B_NO_BORDER_WINDOW_LOOK)
            found = info.window;
        }
        return found != nullptr;
      },
      3000);
  return found;
}

// Local date and time as a time value, seconds 0, daylight saving decided by the library.
inline time_t LocalTime(int year, int month, int day, int hour, int minute)
{
  struct tm broken = {};
  broken.tm_year = year - 1900;
  broken.tm_mon = month - 1;
  broken.tm_mday = day;
  broken.tm_hour = hour;
  broken.tm_min = minute;
  broken.tm_isdst = -1;
  return mktime(&broken);
}

// A request as a client sends it; the preset is given as local time when year is not 0.
inline BMessage DateRequest(int year = 0, int month = 1, int day = 1, int hour = 0, int minute = 0)
{
  BMessage request('_EST');
  request.AddBool("_ask", true);
  if (year != 0)
    request.AddInt64("_presetTime", LocalTime(year, month, day, hour, minute));
  return request;
}

// The values the panel shows, the hour as an hour of the day.
struct ShownDate {
  int32 year, month, day, hour, minute, amPm;
  bool amMode;
};

// Frames equal up to the platform's snapping of view edges to whole pixels.
inline ::testing::AssertionResult NearFrame(const BRect& actual, const BRect& expected)
{
  auto near = [](float a, float b) { return a > b - 0.51f && a < b + 0.51f; };
  if (near(actual.left, expected.left) && near(actual.top, expected.top) &&
      near(actual.right, expected.right) && near(actual.bottom, expected.bottom))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frame (" << actual.left << ", " << actual.top << ", " << actual.right << ", " << actual.bottom
         << "), expected about (" << expected.left << ", " << expected.top << ", " << expected.right << ", "
         << expected.bottom << ")";
}

class CalvoriaTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Alone: no other test's program on a shared bus can be reached or take our name.
    const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus != nullptr) {
      fSavedBus = bus;
      fHadBus = true;
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  void TearDown() override
  {
    Stop();
    // The dictionary lives as long as the program: a test program running several starts in
    // one process ends it with each, as the end of the program would.
    KZLabel::getKZLabel(eLabel[0])->DeleteMe();
    for (Requester* requester : fRequesters) requester->End();
    fRequesters.clear();
    if (fHadBus)
      setenv("DBUS_SESSION_BUS_ADDRESS", fSavedBus.c_str(), 1);
  }

  // Settings as a earlier run left them: changed through the store, then saved.
  template <typename Change>
  void StoreSettings(Change change)
  {
    Prefs* prefs = Prefs::getSTPrefs();
    change(prefs);
    prefs->Save();
    prefs->SaveWin();
    prefs->DeleteMe();
  }

  void WriteMarkDays(const std::string& text) { fHome.WriteFile("people/MarkDays", text); }

  // Starts the program: the application made on its own thread, the window shown.
  void Start()
  {
    std::promise<CLV_Application*> made;
    std::future<CLV_Application*> madeApp = made.get_future();
    fAppThread = std::thread([&made] {
      CLV_Application* app = new CLV_Application();
      made.set_value(app);
      app->Run();
    });
    fApp = madeApp.get();
    ASSERT_TRUE(WaitFor([this] { return (fWindow = BPrivate::testing::FindWindow("Calvoria")) != nullptr; }));
    fWindowMessenger = BMessenger(fWindow);
    Sync();
  }

  // Ends the program as the desktop does at logout: the application is asked to quit.
  void Stop()
  {
    if (fApp == nullptr)
      return;
    BPrivate::testing::CloseMenus();
    fApp->PostMessage(B_QUIT_REQUESTED);
    fAppThread.join();
    delete fApp;
    fApp = nullptr;
    fWindow = nullptr;
  }

  // Waits until the application and the window have handled everything sent so far.
  void Sync()
  {
    if (fApp != nullptr) {
      // A mouse message: the application drops it without a trace, and the synchronous send
      // returns once everything before it has been handled.
      BMessage ping(B_MOUSE_MOVED);
      BMessage reply;
      // A deadline, not a measurement: an application that ended meanwhile answers nothing.
      BMessenger(fApp).SendMessage(&ping, &reply, B_INFINITE_TIMEOUT, 10000000);
    }
    if (fWindowMessenger.IsValid())
      BPrivate::testing::WaitAllIdle();
  }

  bool WindowGone() const { return !fWindowMessenger.IsValid(); }

  // ---- looking at the window

  template <typename T = BView>
  T* Find(const char* name)
  {
    WindowLock lock(fWindow);
    return dynamic_cast<T*>(fWindow->FindView(name));
  }

  TDView* Panel() { return Find<TDView>("TD_View"); }
  MonView* Month(const char* name) { return Find<MonView>(name); }
  TimeView* Clock() { return Find<TimeView>("tZeit"); }

  BMenu* MainMenu()
  {
    BMenuField* field = Find<BMenuField>("menMF");
    return field != nullptr ? field->Menu() : nullptr;
  }

  // An item of the menu or its submenus by label; null when there is none.
  BMenuItem* Item(const std::string& label)
  {
    WindowLock lock(fWindow);
    BMenu* menu = MainMenu();
    return menu != nullptr ? menu->FindItem(label.c_str()) : nullptr;
  }

  // The label of the item whose message has this code (the count items change their labels).
  std::string LabelOf(uint32 code)
  {
    WindowLock lock(fWindow);
    BMenuItem* item = MainMenu()->FindItem(code);
    return item != nullptr ? item->Label() : std::string();
  }

  bool Marked(const std::string& label)
  {
    BMenuItem* item = Item(label);
    EXPECT_NE(item, nullptr) << "no menu item \"" << label << "\"";
    WindowLock lock(fWindow);
    return item != nullptr && item->IsMarked();
  }

  // Chooses a menu item as a click on it would: its message goes to the window.
  void Choose(const std::string& label)
  {
    BMenuItem* item = Item(label);
    ASSERT_NE(item, nullptr) << "no menu item \"" << label << "\"";
    item->Invoke();
    Sync();
  }

  void ChooseCode(uint32 code)
  {
    BMenuItem* item = nullptr;
    {
      WindowLock lock(fWindow);
      item = MainMenu()->FindItem(code);
    }
    ASSERT_NE(item, nullptr);
    item->Invoke();
    Sync();
  }

  // Presses a button of the window (or of the panel) by its view name.
  void Press(const char* name)
  {
    BButton* button = Find<BButton>(name);
    ASSERT_NE(button, nullptr) << "no button " << name;
    button->Invoke();
    Sync();
  }

  std::string ButtonLabel(const char* name)
  {
    BButton* button = Find<BButton>(name);
    WindowLock lock(fWindow);
    return button != nullptr ? button->Label() : std::string("<none>");
  }

  bool ButtonEnabled(const char* name)
  {
    BButton* button = Find<BButton>(name);
    WindowLock lock(fWindow);
    return button != nullptr && button->IsEnabled();
  }

  BRect Frame(const char* name)
  {
    BView* view = Find(name);
    WindowLock lock(fWindow);
    return view != nullptr ? view->Frame() : BRect();
  }

  bool Hidden(const char* name)
  {
    BView* view = Find(name);
    WindowLock lock(fWindow);
    return view == nullptr || view->IsHidden();
  }

  BRect WindowFrame()
  {
    WindowLock lock(fWindow);
    return fWindow->Frame();
  }

  BRect WindowBounds()
  {
    WindowLock lock(fWindow);
    return fWindow->Bounds();
  }

  ShownDate Shown()
  {
    WindowLock lock(fWindow);
    TDView* panel = dynamic_cast<TDView*>(fWindow->FindView("TD_View"));
    ShownDate shown = {};
    if (panel == nullptr || panel->fYear == nullptr)
      return shown;
    shown = {panel->fYear->fValue,   panel->fMonth->fValue, panel->fDay->fValue, panel->fHour->fValue,
             panel->fMinute->fValue, panel->fAmPm->fValue,  panel->fAmMode};
    return shown;
  }

  // month/year of a month view ("pMon", "tMon", "nMon"), -1 when it does not exist.
  std::pair<int32, int32> MonthShown(const char* name)
  {
    WindowLock lock(fWindow);
    MonView* view = dynamic_cast<MonView*>(fWindow->FindView(name));
    return view != nullptr ? std::make_pair(view->month, view->year) : std::make_pair(-1, -1);
  }

  int32 DayShown(const char* name)
  {
    WindowLock lock(fWindow);
    MonView* view = dynamic_cast<MonView*>(fWindow->FindView(name));
    return view != nullptr ? view->day : -1;
  }

  // ---- scripting, as another program asks the window

  // A scripting request to the window; the specifiers read from the property out to its view.
  BMessage Script(uint32 what, std::initializer_list<std::pair<const char*, const char*>> specifiers,
                  const BMessage* data = nullptr)
  {
    BMessage request(what);
    if (data != nullptr) {
      request = *data;
      request.what = what;
    }
    for (const auto& [property, name] : specifiers) {
      if (name != nullptr)
        request.AddSpecifier(property, name);
      else
        request.AddSpecifier(property);
    }
    BMessage reply;
    EXPECT_EQ(fWindowMessenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 10000000), B_OK);
    Sync();
    return reply;
  }

  // ---- driving it

  // A message to the application, as another program or a view of the window sends it.
  void ToApp(BMessage message, BHandler* replyTo = nullptr)
  {
    BMessenger(fApp).SendMessage(&message, replyTo);
    Sync();
  }

  // A message posted to the window's queue, as a button or menu item posts it.
  void ToWindow(BMessage message)
  {
    fWindowMessenger.SendMessage(&message);
    Sync();
  }

  Requester* NewRequester(const char* name = "requester")
  {
    Requester* requester = Requester::Start(name);
    fRequesters.push_back(requester);
    return requester;
  }

  // Sends a request from the requester; the window takes it over.
  void Ask(Requester* requester, BMessage request) { ToApp(request, requester); }

  // A click at a point of a view (view coordinates), through the display's input.
  void ClickIn(const char* viewName, BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
  {
    BView* view = Find(viewName);
    ASSERT_NE(view, nullptr) << "no view " << viewName;
    ClickAt(view, where, buttons);
    Sync();
  }

  // Clicks the middle of a panel field ("year", "mon", "day", "hour", "min").
  void ClickField(const char* fieldName)
  {
    BView* field = nullptr;
    BRect bounds;
    {
      WindowLock lock(fWindow);
      if (BView* panel = fWindow->FindView("TD_View"))
        field = panel->FindView(fieldName);
      if (field != nullptr)
        bounds = field->Bounds();
    }
    ASSERT_NE(field, nullptr) << "no panel field " << fieldName;
    ClickAt(field, BPoint(bounds.Width() / 2, bounds.Height() / 2));
    Sync();
  }

  // A picture of the window for a person to look at (build/.../test-output/app/).
  bool SavePng(const std::string& name)
  {
    Sync();
    return SaveWindowPng(fWindow, "app/" + name);
  }

  // A setting as stored in the settings file now, read as another tool reads it (getfattr).
  std::string StoredRaw(const char* key, const char* typeCode)
  {
    std::string type, data;
    if (!TypedAttr(GetFattr(Prefs::FilePath().String()), key, type, data) || type != typeCode)
      return std::string();
    return data;
  }
  int StoredBool(const char* key)  // -1 when missing
  {
    std::string data = StoredRaw(key, "BOOL");
    return data.size() == 1 ? data[0] != 0 : -1;
  }
  int32 StoredInt(const char* key)
  {
    std::string data = StoredRaw(key, "LONG");
    int32 value = -1;
    if (data.size() == sizeof(value))
      memcpy(&value, data.data(), sizeof(value));
    return value;
  }
  BRect StoredRect(const char* key)
  {
    std::string data = StoredRaw(key, "RECT");
    float sides[4] = {0, 0, -1, -1};
    if (data.size() == sizeof(sides))
      memcpy(sides, data.data(), sizeof(sides));
    return BRect(sides[0], sides[1], sides[2], sides[3]);
  }

  TestHome fHome;
  CLV_Application* fApp = nullptr;
  BWindow* fWindow = nullptr;
  BMessenger fWindowMessenger;
  std::thread fAppThread;
  std::vector<Requester*> fRequesters;
  std::string fSavedBus;
  bool fHadBus = false;
};
