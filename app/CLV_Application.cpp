#include "CLV_Application.h"

#include <AppDefs.h>
#include <Message.h>

#include <cstdio>

#include "CLV_Window.h"
#include "ControlMessages.h"
#include "DatePickerService.h"
#include "DateProtocol.h"
#include "STMarkups.h"
#include "WindowCodes.h"

CLV_Application::CLV_Application() : BApplication(kSignature, B_SINGLE_LAUNCH, nullptr)
{
  // The registry touches no window: it loads while the screen opens, and the window finds it
  // made. Its traces come where they did, before anything of the window's.
  STMarkups::getSTMarkups();
  fWindow = new CLV_Window(BRect(100, 100, 420, 176));
  fWindowMessenger = BMessenger(fWindow);
  fDatePicker = new DatePickerService(fWindowMessenger);
  fDatePicker->Run();
  fWindow->SetDateService(BMessenger(fDatePicker));
  fWindow->Show();
  fDatePicker->StartService();
}

CLV_Application::~CLV_Application()
{
  if (fDatePicker != nullptr) {
    fDatePicker->StopService();
    fDatePicker->Lock();
    fDatePicker->Quit();
  }
}

void CLV_Application::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kMsgClockTime:
    case kMsgNewPickedDay:
    case kMsgIgnoredRfid:
      HandToWindow(message);
      break;
    case kMsgDateRequest:
      // Without "_ask" it is an answer (our own broadcast among them), not a request.
      if (message->HasBool(kFieldAsk)) {
        // Sent first, so the service knows why its request is cancelled when this one takes over.
        if (fDatePicker != nullptr)
          BMessenger(fDatePicker).SendMessage(DatePickerService::kMsgOtherRequest);
        HandToWindow(message);
      }
      break;
    case B_GET_PROPERTY:
    case B_SET_PROPERTY:
    case B_EXECUTE_PROPERTY:
    case B_COUNT_PROPERTIES:
    case B_GET_SUPPORTED_SUITES:
      // Scripting (the program's name, its windows) is answered by the platform.
      BApplication::MessageReceived(message);
      break;
    case B_SILENT_RELAUNCH:
    case kMsgBRaw:
    case B_MOUSE_DOWN:
    case B_MOUSE_MOVED:
    case B_MOUSE_UP:
    case kMsgLanguage:
    case kMsgVEvent:
      break;
    default:
      printf("CLV_App#");
      message->PrintToStream();
      break;
  }
}

void CLV_Application::HandToWindow(BMessage* message)
{
  // The window runs its handler on the message in its own thread, under its own lock, with the
  // fields and the return address the message came with (the answer to a request goes there).
  // A window that has closed is not there to take it.
  fWindowMessenger.SendMessage(message, message->ReturnAddress());
}
