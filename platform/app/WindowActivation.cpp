#include "app/WindowActivation.h"

#include <Message.h>

#include "app/RemoteTransport.h"
#include "app/TokenSpace.h"

namespace BPrivate {

namespace {
const char* const kNextField = "next";
}

void activate_first_shown_window()
{
  activate_first_shown_window(TokenSpace::Default().WindowTokens());
}

void activate_first_shown_window(std::vector<int32> windows)
{
  for (size_t first = 0; first < windows.size(); first++) {
    // A window whose looper never ran was never shown, and would hold the command forever.
    if (TokenSpace::Default().ThreadOf(windows[first]) < 0)
      continue;
    BMessage* command = new BMessage(kMsgActivateFirstShown);
    for (size_t i = first + 1; i < windows.size(); i++) command->AddInt32(kNextField, windows[i]);
    // A window is its own preferred handler; one that is gone passes its turn on.
    if (post_to_token(windows[first], windows[first], command) == B_OK)
      return;
  }
}

void pass_on_activation(const BMessage& command)
{
  std::vector<int32> rest;
  int32 token;
  for (int32 i = 0; command.FindInt32(kNextField, i, &token) == B_OK; i++) rest.push_back(token);
  activate_first_shown_window(std::move(rest));
}

}  // namespace BPrivate
