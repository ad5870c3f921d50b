#pragma once

// Internal to the platform layer: bringing a program's first shown window forward (a second
// start, BRoster::ActivateApp of this program). The bus asks for it from its own thread, which
// must not wait for a window: it posts one command that travels along the windows in the order
// they were made until one that is shown takes it.

#include <SupportDefs.h>

#include <vector>

class BMessage;

namespace BPrivate {

inline constexpr uint32 kMsgActivateFirstShown = '_AFS';

// Posts the command to the first of these windows (looper tokens) that still exists, with the
// others as the rest of its way. Every window of the program when called without a list.
void activate_first_shown_window();
void activate_first_shown_window(std::vector<int32> windows);
// For a window that got the command and is hidden: passes it on.
void pass_on_activation(const BMessage& command);

}  // namespace BPrivate
