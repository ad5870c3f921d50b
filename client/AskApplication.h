#pragma once

#include <Application.h>

class ask_Window;

// Signatures of the client and of the date service it asks.
inline constexpr const char* kAskAlmerSignature = "application/x-vnd.KZ-AskAlmer";

// The client's application: owns its one window and hands the answers that reach the
// application (through the broadcast's return address) to that window.
class Ask_Application : public BApplication {
 public:
  Ask_Application();
  void MessageReceived(BMessage* message) override;

 private:
  ask_Window* fWindow;
};
