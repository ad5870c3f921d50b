#pragma once

#include <Window.h>

#include <memory>
#include <string>
#include <vector>

class BButton;
class BInvoker;

enum alert_type {
  B_EMPTY_ALERT = 0,
  B_INFO_ALERT,
  B_IDEA_ALERT,
  B_WARNING_ALERT,
  B_STOP_ALERT,
};

enum button_width {
  B_WIDTH_AS_USUAL,  // every button at least the usual width, wider when its label needs it
  B_WIDTH_FIXED,
  B_WIDTH_FROM_WIDEST,  // every button as wide as the widest label needs
  B_WIDTH_FROM_LABEL,   // each button as wide as its own label needs
};

namespace BPrivate {
struct AlertState;
}

// A small modal window with a drawn icon for its type, a text and up to three buttons, from
// left to right; the rightmost is the default button. Go() shows it, waits until a button is
// chosen (by click, Enter for the default button, or a key given with SetShortcut) and returns
// the button's index; the alert then quits itself, so the object is gone after Go returns.
class BAlert : public BWindow {
 public:
  BAlert(const char* title, const char* text, const char* button1, const char* button2 = nullptr,
         const char* button3 = nullptr, button_width width = B_WIDTH_AS_USUAL,
         alert_type type = B_INFO_ALERT);
  ~BAlert() override;

  void SetShortcut(int32 index, char key);
  char Shortcut(int32 index) const;

  // Blocks the calling thread; called from a window's own thread, that window is still drawn.
  int32 Go();
  // Returns at once; when a button is chosen the invoker's message (with int32 "which", the
  // button's index) is sent to its target and the invoker deleted. A null invoker just shows.
  status_t Go(BInvoker* invoker);

  BButton* ButtonAt(int32 index) const;
  int32 CountButtons() const { return static_cast<int32>(fButtons.size()); }
  const char* Text() const { return fText.c_str(); }
  alert_type Type() const { return fType; }

  void MessageReceived(BMessage* message) override;
  void DispatchMessage(BMessage* message, BHandler* handler) override;

 private:
  void Layout(button_width width);
  void Choose(int32 index);
  void Register();

  std::string fText;
  alert_type fType;
  std::vector<BButton*> fButtons;
  std::vector<char> fShortcuts;
  std::shared_ptr<BPrivate::AlertState> fState;
  BInvoker* fInvoker = nullptr;
};
