// What the window hands to the desktop: the broadcast of an answer, the clipboard text.

#include "CLV_Window.h"

#include <Message.h>
#include <Roster.h>

#include <cstdio>

void CLV_Window::BroadcastAnswer(BMessage* answer)
{
  be_roster->Broadcast(answer);
}

void CLV_Window::CopyToClipboard(const BString& text)
{
  (void)text;
  printf(" (no clipboard yet)\n");
}
