// What the window hands to the desktop: the broadcast of an answer, the clipboard text.

#include <Alert.h>
#include <Clipboard.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Roster.h>
#include <TypeConstants.h>

#include "CLV_Window.h"
#include "WindowCodes.h"

// The roster reaches running applications, not a looper inside this one, so the date service is
// sent its own copy. The code is changed on the copy to leave the caller's message as it was.
void CLV_Window::BroadcastAnswer(BMessage* answer)
{
  be_roster->Broadcast(answer);
  if (fDateService.IsValid()) {
    BMessage copy(*answer);
    copy.what = kMsgPanelBroadcast;
    fDateService.SendMessage(&copy);
  }
}

void CLV_Window::CopyToClipboard(const BString& text)
{
  if (be_clipboard->IsLocked()) {
    BAlert* alert = new BAlert("err", "Clipbord is Locked.. oops\n", " Autch ", nullptr, nullptr,
                               B_WIDTH_AS_USUAL, B_INFO_ALERT);
    alert->SetShortcut(0, B_ENTER);
    alert->Go();
    be_clipboard->Unlock();
  }
  if (!be_clipboard->Lock())
    return;
  be_clipboard->Clear();
  if (BMessage* data = be_clipboard->Data())
    data->AddData("text/plain", B_MIME_TYPE, text.String(), text.Length(), true);
  // Other programs see the new text only after Commit, which needs the lock still held.
  be_clipboard->Commit();
  be_clipboard->Unlock();
}
