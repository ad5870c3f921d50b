#pragma once

// Internal: keeps harmless X errors from ending the program.
//
// A thread that posts to the display thread while it waits makes SDL send a wake-up message to
// one of its windows over a second X connection. When the display thread, woken by something
// else meanwhile, closes that window first, the message fails with BadWindow, and Xlib's default
// handler would exit the program. The wake-up has nothing left to do then (the event is already
// in SDL's queue), nor has any message sent to a window that is gone (a clipboard answer to a
// requestor that quit). Every other error goes on to the handler that was there before.
//
// Call before SDL_Init: SDL keeps the handler it finds and puts it back when it closes its
// connections, which is when a late error is read. Does nothing where libX11 is not installed.
void filter_x11_errors_of_gone_windows();
