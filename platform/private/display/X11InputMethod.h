#pragma once

// Internal: no X input method for programs on this platform.
//
// Its views take keys, not composed text (no field edits free text), yet SDL opens an input
// method on every start, and with it Xlib parses the locale's whole compose table (about
// 500 KB of text, the largest single cost of opening the display) and its locale database.
// Once declined, SDL's XOpenIM gets no input method and its XSetLocaleModifiers sets nothing:
// SDL then reads each key with XLookupString, which gives the same key symbols, modifiers and
// characters (compose and dead-key sequences aside).
//
// Call before SDL_Init. The decline holds for the process; XOpenIM of any other caller before
// it is the library's own.
void decline_x11_input_method();
