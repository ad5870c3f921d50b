/*
 * Opens the window at start-up and passes date answers and language choices on to it. Those
 * messages arrive on the application's thread while the window runs its own, so the direct call to
 * the window's MessageReceived needs the window's lock.
 */
#include "AskApplication.h"

#include <Message.h>
#include <Rect.h>

#include <cstdio>

#include "AskWindow.h"
#include "DateProtocol.h"
#include "KZLangMenu.h"

Ask_Application::Ask_Application() : BApplication(kAskAlmerSignature)
{
  fWindow = new ask_Window(BRect(100, 100, 400, 270));
  fWindow->Show();
}

void Ask_Application::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kMsgIgnoredRfid:
    case kMsgDateRequest:
    case KZLangMenu::kLanguageSelected:
      // The window reads the answer's fields under its own lock.
      if (fWindow->Lock()) {
        fWindow->MessageReceived(message);
        fWindow->Unlock();
      }
      break;
    case '_MDN':
    case '_MMV':
    case '_MUP':
    case '_MWC':
      break;
    default:
      printf("AskA_App ");
      message->PrintToStream();
      BApplication::MessageReceived(message);
      break;
  }
}
