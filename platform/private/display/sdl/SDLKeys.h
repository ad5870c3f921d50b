#pragma once

// Internal: how SDL's keys and modifiers become the bytes, key codes and modifier bits of key
// messages. Printable keys without Ctrl or Alt arrive as SDL text input (so layouts and dead
// keys work); everything else is translated from the key symbol here.

#include <SDL.h>
#include <SupportDefs.h>

#include <string>

struct TranslatedKey {
  std::string bytes;  // what "bytes" carries: B_LEFT_ARROW, "q" for Ctrl+Q ...
  int32 key = 0;      // "key": B_F1_KEY ... for function keys, else the SDL scan code
};

// False when the key is left to the text input that follows it.
bool translate_key(const SDL_Keysym& keysym, TranslatedKey* out);

// Pairs SDL's text input with the key press it belongs to. A key translated above has sent its
// key message already; some chords bring text all the same (on X11 Ctrl+1 also arrives as the
// text "1"), and that text must not become a second message for the same press.
class KeyTextPairing {
 public:
  // A key press: translated (its message is sent with these bytes) or, with no bytes, left to
  // the text that follows.
  void KeyDown(SDL_Scancode code, const std::string& translatedBytes);
  // Text input: false when it repeats a translated press (the same character); else the press
  // it belongs to (SDL_SCANCODE_UNKNOWN for text of no key, as an input method sends it).
  bool TakeText(const char* text, SDL_Scancode* code);

 private:
  SDL_Scancode fCode = SDL_SCANCODE_UNKNOWN;
  std::string fTranslated;
};

// Shift, Ctrl, Alt, Super and the locks only change the modifiers; they send no key message.
bool is_modifier_key(SDL_Keycode sym);

// Ctrl is the command key, Alt the option key, Super the control key.
uint32 be_modifiers(uint16 sdlModifiers);

// SDL's button state as B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON.
uint32 be_buttons(uint32 sdlState);
