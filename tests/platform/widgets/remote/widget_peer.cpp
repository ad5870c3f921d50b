// A program with one window of widgets for the scripting tests:  widget_peer SIGNATURE
// The window "widgets" holds a string view "rdate", a button "done" and a menu field "menMF"
// (items "Expand View" and a "Size" submenu). What the button and the items send comes back to
// the window, which writes it into "rdate" ("done 1", "expd 2" ...), so a test sees through
// scripting alone that they were invoked.
#include <Application.h>
#include <Button.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <String.h>
#include <StringView.h>
#include <Window.h>

#include <cstdio>

namespace {

enum { kDone = 'done', kExpand = 'expd', kSmall = 'smal', kLarge = 'larg' };

class WidgetsWindow : public BWindow {
 public:
  WidgetsWindow() : BWindow(BRect(40, 40, 339, 139), "widgets", B_TITLED_WINDOW, 0)
  {
    fText = new BStringView(BRect(10, 10, 209, 29), "rdate", "Mon 3 May 2027");
    AddChild(fText);
    AddChild(new BButton(BRect(10, 40, 89, 64), "done", "Done", new BMessage(kDone)));
    auto* menu = new BMenu("Menu");
    menu->AddItem(new BMenuItem("Expand View", new BMessage(kExpand), 'E'));
    auto* sizes = new BPopUpMenu("Size");
    sizes->AddItem(new BMenuItem("Small", new BMessage(kSmall)));
    sizes->AddItem(new BMenuItem("Large", new BMessage(kLarge)));
    sizes->ItemAt(0)->SetMarked(true);
    menu->AddItem(sizes);
    AddChild(new BMenuField(BRect(100, 40, 219, 64), "menMF", nullptr, menu));
  }

  void MessageReceived(BMessage* message) override
  {
    switch (message->what) {
      case kDone:
      case kExpand:
      case kSmall:
      case kLarge: {
        fCount++;
        uint32 code = message->what;
        BString text;
        text << char(code >> 24) << char(code >> 16) << char(code >> 8) << char(code) << " " << fCount;
        fText->SetText(text.String());
        return;
      }
      default:
        BWindow::MessageReceived(message);
    }
  }

 private:
  BStringView* fText;
  int32 fCount = 0;
};

class PeerApp : public BApplication {
 public:
  explicit PeerApp(const char* signature) : BApplication(signature, B_MULTIPLE_LAUNCH, nullptr) {}
  void ReadyToRun() override { (new WidgetsWindow())->Show(); }
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    fprintf(stderr, "usage: widget_peer SIGNATURE\n");
    return 2;
  }
  PeerApp app(argv[1]);
  app.Run();
  return 0;
}
