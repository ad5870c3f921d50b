/*
 * Converts SDL keys, modifier masks and mouse button masks into Be API values. The conversions are
 * stateless table or bit lookups; only KeyTextPairing keeps state between calls. It remembers the
 * last key press and the bytes it was translated to, so that the next text can be tied to that
 * press or recognised as a repeat of it.
 */
#include "display/sdl/SDLKeys.h"

#include <InterfaceDefs.h>

#include <cctype>
#include <cstring>

namespace {

struct KeyByte {
  SDL_Keycode sym;
  char byte;
};

const KeyByte kSpecialKeys[] = {
    {SDLK_RETURN, B_ENTER},      {SDLK_KP_ENTER, B_ENTER},      {SDLK_TAB, B_TAB},
    {SDLK_ESCAPE, B_ESCAPE},     {SDLK_BACKSPACE, B_BACKSPACE}, {SDLK_DELETE, B_DELETE},
    {SDLK_INSERT, B_INSERT},     {SDLK_HOME, B_HOME},           {SDLK_END, B_END},
    {SDLK_PAGEUP, B_PAGE_UP},    {SDLK_PAGEDOWN, B_PAGE_DOWN},  {SDLK_LEFT, B_LEFT_ARROW},
    {SDLK_RIGHT, B_RIGHT_ARROW}, {SDLK_UP, B_UP_ARROW},         {SDLK_DOWN, B_DOWN_ARROW},
};

}  // namespace

bool translate_key(const SDL_Keysym& keysym, TranslatedKey* out)
{
  // Set before any match, so a false return still leaves the scancode in out->key, with out->bytes
  // untouched.
  out->key = int32(keysym.scancode);
  for (const KeyByte& entry : kSpecialKeys) {
    if (entry.sym == keysym.sym) {
      out->bytes = std::string(1, entry.byte);
      return true;
    }
  }
  if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F12) {
    out->bytes = std::string(1, char(B_FUNCTION_KEY));
    // Every function key shares one byte, so the key code tells them apart: F3 gives B_F1_KEY + 2.
    out->key = B_F1_KEY + int32(keysym.sym - SDLK_F1);
    return true;
  }
  // With Ctrl or Alt there is no text input: the key stands for its unshifted character.
  bool chord = (keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
  // Only 0x21 to 0x7e pass, so the cast to char loses nothing; Ctrl+Space falls through to false.
  if (chord && keysym.sym > 0x20 && keysym.sym < 0x7f) {
    out->bytes = std::string(1, char(keysym.sym));
    return true;
  }
  return false;
}

void KeyTextPairing::KeyDown(SDL_Scancode code, const std::string& translatedBytes)
{
  fCode = code;
  fTranslated = translatedBytes;
}

// Returns false when the text only repeats the press: after KeyDown with "a", text "A" gives
// false, and a second "A" gives true because the first call cleared the state. The code is the
// pressed key's only if that press had no translated bytes.
bool KeyTextPairing::TakeText(const char* text, SDL_Scancode* code)
{
  // A chord's key stands for its unshifted character; the text may come in either case.
  bool repeatsPress = fTranslated.size() == 1 && text != nullptr && strlen(text) == 1 &&
                      tolower(uchar(text[0])) == tolower(uchar(fTranslated[0]));
  *code = fTranslated.empty() ? fCode : SDL_SCANCODE_UNKNOWN;
  // One press brings at most one text; later text (an input method's) is text of no key.
  fCode = SDL_SCANCODE_UNKNOWN;
  fTranslated.clear();
  return !repeatsPress;
}

bool is_modifier_key(SDL_Keycode sym)
{
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

// Ctrl becomes Command, Alt becomes Option and GUI becomes Control. Each side sets the general bit
// plus its own, so left and right Shift together give three bits. Modifiers without a row are
// dropped.
uint32 be_modifiers(uint16 mod)
{
  struct Bit {
    uint16 sdl;
    uint32 be;
  };
  static const Bit kBits[] = {
      {KMOD_LSHIFT, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
      {KMOD_RSHIFT, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
      {KMOD_LCTRL, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
      {KMOD_RCTRL, B_COMMAND_KEY | B_RIGHT_COMMAND_KEY},
      {KMOD_LALT, B_OPTION_KEY | B_LEFT_OPTION_KEY},
      {KMOD_RALT, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
      {KMOD_LGUI, B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
      {KMOD_RGUI, B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
      {KMOD_CAPS, B_CAPS_LOCK},
      {KMOD_NUM, B_NUM_LOCK},
      {KMOD_SCROLL, B_SCROLL_LOCK},
  };
  uint32 result = 0;
  for (const Bit& bit : kBits) {
    if ((mod & bit.sdl) != 0)
      result |= bit.be;
  }
  return result;
}

// Several held buttons combine; SDL's extra buttons are ignored.
uint32 be_buttons(uint32 state)
{
  uint32 buttons = 0;
  if ((state & SDL_BUTTON_LMASK) != 0)
    buttons |= B_PRIMARY_MOUSE_BUTTON;
  if ((state & SDL_BUTTON_RMASK) != 0)
    buttons |= B_SECONDARY_MOUSE_BUTTON;
  if ((state & SDL_BUTTON_MMASK) != 0)
    buttons |= B_TERTIARY_MOUSE_BUTTON;
  return buttons;
}
