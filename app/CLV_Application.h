#pragma once

#include <Application.h>
#include <Messenger.h>

#include "DateProtocol.h"

class BMessage;
class CLV_Window;

// The application object: makes and shows the main window and hands it the few messages that
// reach the application instead (the clock's 'CTIM', a day cell's 'NDAY', date requests).
class CLV_Application : public BApplication {
 public:
  static constexpr const char* kSignature = kCalvoriaSignature;

  CLV_Application();

  void MessageReceived(BMessage* message) override;

 private:
  // Has the window's handler run on this message, in the window's thread.
  void HandToWindow(BMessage* message);

  CLV_Window* fWindow = nullptr;
  BMessenger fWindowMessenger;  // fails cleanly once the window is gone
};
