// A small program for the real-display test: one window with a red view that reports, one line
// each on standard output, what reaches it from the desktop. It also reaches the desktop
// clipboard under the system clipboard, which the application kit's clipboard is built on.

#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <PopUpMenu.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/DesktopClipboard.h"

namespace {

// One whole line per call: the window's and the application's threads both report.
void report(const char* format, float a = 0, float b = 0)
{
  char line[128];
  snprintf(line, sizeof(line), format, a, b);
  printf("%s\n", line);
  fflush(stdout);
}

const uint32 kChosen = 'chos';

BMenuItem* choice(const char* label)
{
  BMessage* message = new BMessage(kChosen);
  message->AddString("label", label);
  return new BMenuItem(label, message);
}

class ProbeView : public BView {
 public:
  ProbeView() : BView(BRect(50, 40, 149, 99), "probe", B_FOLLOW_NONE, B_WILL_DRAW)
  {
    SetViewColor(make_color(255, 0, 0));
  }

  void AttachedToWindow() override { MakeFocus(); }
  void Draw(BRect) override
  {
    // A blue bar along the bottom: shows that Draw ran, not just the view colour.
    SetHighColor(make_color(0, 0, 255));
    FillRect(BRect(0, 50, 99, 59));
  }
  void MouseDown(BPoint where) override
  {
    // The buttons of the press itself, as a view reads them: even a quick click is pressed here.
    uint32 buttons = 0;
    BPoint at;
    GetMouse(&at, &buttons, false);
    report("down %.0f %.0f", where.x, where.y);
    report("buttons %.0f", float(buttons));
  }
  void MouseUp(BPoint where) override { report("up %.0f %.0f", where.x, where.y); }
  void KeyDown(const char* bytes, int32) override
  {
    // Ctrl+C and Ctrl+V exchange text with the desktop clipboard. The key message's own
    // modifiers: by now the keys may already be released.
    BMessage* message = Window()->CurrentMessage();
    bool command = message != nullptr && (message->GetInt32("modifiers", 0) & B_COMMAND_KEY) != 0;
    if (command && strcmp(bytes, "c") == 0) {
      BPrivate::desktop_clipboard().SetText("probe clipboard");
      report("copied");
      return;
    }
    if (command && strcmp(bytes, "v") == 0) {
      std::string text;
      if (BPrivate::desktop_clipboard().GetText(&text) == B_OK)
        printf("pasted %s\n", text.c_str());
      else
        printf("paste refused\n");
      fflush(stdout);
      return;
    }
    if (strcmp(bytes, "g") == 0)
      return;  // see KeyUp
    report("keydown %.0f", uint8(bytes[0]));
  }
  void KeyUp(const char* bytes, int32) override
  {
    // "g", released: another thread locks the window and draws straight into the view, as a
    // timer thread redrawing a clock does. No input follows, so the screen must show it anyway.
    if (strcmp(bytes, "g") == 0) {
      std::thread([this] {
        snooze(100000);  // let the window finish the key up first
        if (!LockLooper())
          return;
        SetHighColor(make_color(0, 160, 0));
        FillRect(BRect(0, 0, 19, 19));
        UnlockLooper();
        report("drawn");
      }).detach();
      return;
    }
    report("keyup %.0f", uint8(bytes[0]));
  }
  void MessageReceived(BMessage* message) override
  {
    if (message->what == B_MOUSE_WHEEL_CHANGED) {
      report("wheel %.0f", message->GetFloat("be:wheel_delta_y", 0));
      return;
    }
    BView::MessageReceived(message);
  }
};

class ProbeWindow : public BWindow {
 public:
  ProbeWindow()
      : BWindow(BRect(100, 100, 399, 299), "Display probe", B_DOCUMENT_WINDOW,
                B_QUIT_ON_WINDOW_CLOSE | B_NOT_RESIZABLE)
  {
    // As the calendar does: the look is chosen after the window was made, before it is shown.
    SetLook(B_FLOATING_WINDOW_LOOK);
    AddChild(new ProbeView);
    BPopUpMenu* menu = new BPopUpMenu("choice");
    menu->AddItem(choice("One"));
    menu->AddItem(choice("Two"));
    menu->ItemAt(0)->SetMarked(true);
    AddChild(new BMenuField(BRect(10, 150, 200, 175), "field", "Pick", menu));
  }
  void MessageReceived(BMessage* message) override
  {
    if (message->what == kChosen) {
      printf("chosen %s\n", message->GetString("label", "?"));
      fflush(stdout);
      return;
    }
    BWindow::MessageReceived(message);
  }
  void FrameMoved(BPoint where) override { report("moved %.0f %.0f", where.x, where.y); }
  void WindowActivated(bool active) override { report("active %.0f", active ? 1 : 0); }
};

class ProbeApp : public BApplication {
 public:
  ProbeApp() : BApplication("application/x-vnd.calvoria-display-probe") {}
  void ReadyToRun() override
  {
    BWindow* window = new ProbeWindow;
    window->Show();
    report("ready");
  }
};

}  // namespace

int main()
{
  ProbeApp app;
  app.Run();
  report("quit");
  return 0;
}
