/*
 * Checks how SDL's keys, modifiers and mouse buttons become the Be ones, and that one key press
 * gives one key-down message. SDL may report a press as a key event, a text event or both.
 * translate_key answers for keys that have a byte of their own and leaves the rest to text input;
 * KeyTextPairing then ties a text to the key before it, or drops it when that key was already
 * reported. KeyDownMessages plays both parts in the order a display would, so the pairing rows
 * test them together.
 */
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/sdl/SDLKeys.h"

namespace {

// The scan code is looked up from the key code, as the rows name only the latter; the braces zero
// the remaining fields.
SDL_Keysym keysym(SDL_Keycode sym, uint16 mod = KMOD_NONE)
{
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  key.scancode = SDL_GetScancodeFromKey(sym);
  return key;
}

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  uint16 mod;
  // An int rather than a byte, so that -1 lies outside the range of real bytes.
  int expectedFirstByte;  // -1: left to text input
  int32 expectedKey;      // 0: the scan code
};

class SDLKeyTable : public ::testing::TestWithParam<KeyCase> {};

// The first byte alone does not tell function keys apart: F1 and F12 both give B_FUNCTION_KEY, so
// the key code is compared as well. Other keys must carry their SDL scan code.
TEST_P(SDLKeyTable, FirstByteAndKeyCode)
{
  const KeyCase& c = GetParam();
  TranslatedKey out;
  bool translated = translate_key(keysym(c.sym, c.mod), &out);
  if (c.expectedFirstByte < 0) {
    EXPECT_FALSE(translated);
    return;
  }
  ASSERT_TRUE(translated);
  // Asserted before the byte is read, since indexing an empty string would give its zero instead
  // of a clear failure.
  ASSERT_EQ(out.bytes.size(), 1u);
  EXPECT_EQ(uint8(out.bytes[0]), c.expectedFirstByte);
  int32 key = c.expectedKey != 0 ? c.expectedKey : int32(SDL_GetScancodeFromKey(c.sym));
  EXPECT_EQ(out.key, key);
}

// With Ctrl or Alt held a letter is translated to itself: Ctrl+Q gives 'q', not a control code.
// Shift alone does not do this, so a shifted letter still waits for its text, as space and plain
// letters do.
INSTANTIATE_TEST_SUITE_P(
    Keys, SDLKeyTable,
    ::testing::Values(KeyCase{"home", SDLK_HOME, 0, 1, 0}, KeyCase{"enter", SDLK_RETURN, 0, 10, 0},
                      KeyCase{"keypad_enter", SDLK_KP_ENTER, 0, 10, 0}, KeyCase{"tab", SDLK_TAB, 0, 9, 0},
                      KeyCase{"escape", SDLK_ESCAPE, 0, 27, 0}, KeyCase{"page_up", SDLK_PAGEUP, 0, 11, 0},
                      KeyCase{"page_down", SDLK_PAGEDOWN, 0, 12, 0}, KeyCase{"left", SDLK_LEFT, 0, 28, 0},
                      KeyCase{"right", SDLK_RIGHT, 0, 29, 0}, KeyCase{"up", SDLK_UP, 0, 30, 0},
                      KeyCase{"down", SDLK_DOWN, 0, 31, 0}, KeyCase{"backspace", SDLK_BACKSPACE, 0, 8, 0},
                      KeyCase{"delete", SDLK_DELETE, 0, 127, 0}, KeyCase{"end", SDLK_END, 0, 4, 0},
                      KeyCase{"f1", SDLK_F1, 0, B_FUNCTION_KEY, B_F1_KEY},
                      KeyCase{"f12", SDLK_F12, 0, B_FUNCTION_KEY, B_F12_KEY},
                      KeyCase{"ctrl_q", SDLK_q, KMOD_LCTRL, 'q', 0},
                      KeyCase{"alt_e", SDLK_e, KMOD_RALT, 'e', 0}, KeyCase{"plain_letter", SDLK_a, 0, -1, 0},
                      KeyCase{"shifted_letter", SDLK_a, KMOD_LSHIFT, -1, 0},
                      KeyCase{"space", SDLK_SPACE, 0, -1, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(SDLModifiers, CtrlIsTheCommandKeyAndSidesAreKept)
{
  for (SDL_Keycode sym : {SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_RGUI, SDLK_CAPSLOCK})
    EXPECT_TRUE(is_modifier_key(sym)) << sym;
  for (SDL_Keycode sym : {SDLK_a, SDLK_RETURN, SDLK_F1, SDLK_LEFT}) EXPECT_FALSE(is_modifier_key(sym)) << sym;
  // Each side gives two bits, the general key and the side it is on. Ctrl becomes Command, Alt
  // becomes Option and the GUI key becomes Control.
  EXPECT_EQ(be_modifiers(KMOD_LCTRL), uint32(B_COMMAND_KEY | B_LEFT_COMMAND_KEY));
  EXPECT_EQ(be_modifiers(KMOD_RSHIFT | KMOD_LALT),
            uint32(B_SHIFT_KEY | B_RIGHT_SHIFT_KEY | B_OPTION_KEY | B_LEFT_OPTION_KEY));
  EXPECT_EQ(be_modifiers(KMOD_LGUI | KMOD_CAPS), uint32(B_CONTROL_KEY | B_LEFT_CONTROL_KEY | B_CAPS_LOCK));
  EXPECT_EQ(be_modifiers(KMOD_NONE), 0u);
  EXPECT_EQ(be_buttons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
            uint32(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));
  EXPECT_EQ(be_buttons(SDL_BUTTON_MMASK), uint32(B_TERTIARY_MOUSE_BUTTON));
}

// What the display makes of a run of SDL key presses and text inputs: one entry per key-down
// message, the scan code it names.
struct Press {
  SDL_Keycode sym;  // SDLK_UNKNOWN: text input
  uint16 mod;
  const char* text = nullptr;  // of a text input: by default the character of the key before
};

// Goes through the events in order with a single pairing object, as what a text means depends on
// the key before it. For a plain "a" the key adds nothing and the text adds a's scan code; for
// Ctrl+1 the key adds the message and TakeText returns false for the "1" that follows.
std::vector<int32> KeyDownMessages(const std::vector<Press>& events)
{
  KeyTextPairing pairing;
  std::vector<int32> messages;
  std::string lastCharacter = "?";
  for (const Press& event : events) {
    if (event.sym == SDLK_UNKNOWN) {
      SDL_Scancode code;
      // False means the text belongs to a press that already gave its message. When true, code
      // names the key the text came from, or SDL_SCANCODE_UNKNOWN if there is none.
      if (pairing.TakeText(event.text != nullptr ? event.text : lastCharacter.c_str(), &code))
        messages.push_back(int32(code));
      continue;
    }
    // Works because the rows use only keys whose SDL key code is their ASCII character.
    lastCharacter = std::string(1, char(event.sym));
    TranslatedKey out;
    SDL_Keysym key = keysym(event.sym, event.mod);
    bool translated = translate_key(key, &out);
    // Called for untranslated keys too, with an empty string: that is how the pairing learns which
    // key the coming text belongs to.
    pairing.KeyDown(key.scancode, translated ? out.bytes : std::string());
    if (translated)
      messages.push_back(out.key);
  }
  return messages;
}

struct PairingCase {
  const char* name;
  std::vector<Press> events;
  // An SDLK_UNKNOWN here turns into scan code 0, the value a text without a key reports.
  std::vector<SDL_Keycode> expected;  // the keys of the messages; SDLK_UNKNOWN: no key
};

class SDLKeyTextPairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(SDLKeyTextPairing, OneKeyDownMessagePerPress)
{
  const PairingCase& c = GetParam();
  std::vector<int32> expected;
  for (SDL_Keycode sym : c.expected) expected.push_back(int32(SDL_GetScancodeFromKey(sym)));
  EXPECT_EQ(KeyDownMessages(c.events), expected);
}

// Marks a row's event as text input. The mod beside it is not read for such events.
constexpr SDL_Keycode kText = SDLK_UNKNOWN;

// A text is dropped only if it matches the chord apart from case: "A" after Ctrl+Shift+A adds
// nothing, but "@" after right Alt+Q is a message of its own, without a key. A key also serves one
// text only, so the second "a" in the last row comes out keyless.
INSTANTIATE_TEST_SUITE_P(
    Presses, SDLKeyTextPairing,
    ::testing::Values(
        // X11 sends Ctrl+1 as a key and as the text "1": one press, one message.
        PairingCase{"ctrl_digit_with_text", {{SDLK_1, KMOD_LCTRL}, {kText, KMOD_LCTRL}}, {SDLK_1}},
        PairingCase{"alt_letter_with_text", {{SDLK_e, KMOD_LALT}, {kText, KMOD_LALT}}, {SDLK_e}},
        PairingCase{"ctrl_letter_without_text", {{SDLK_q, KMOD_LCTRL}}, {SDLK_q}},
        PairingCase{"plain_letter_by_its_text", {{SDLK_a, 0}, {kText, 0}}, {SDLK_a}},
        PairingCase{"two_chords_in_a_row",
                    {{SDLK_1, KMOD_LCTRL}, {kText, KMOD_LCTRL}, {SDLK_1, KMOD_LCTRL}, {kText, KMOD_LCTRL}},
                    {SDLK_1, SDLK_1}},
        PairingCase{"chord_then_plain_letter",
                    {{SDLK_1, KMOD_LCTRL}, {kText, KMOD_LCTRL}, {SDLK_b, 0}, {kText, 0}},
                    {SDLK_1, SDLK_b}},
        PairingCase{"text_of_no_key", {{kText, 0, "x"}}, {SDLK_UNKNOWN}},
        // AltGr read as right Alt: the chord's key and the other character its text brings.
        PairingCase{"other_character_after_a_chord",
                    {{SDLK_q, KMOD_RALT}, {kText, KMOD_RALT, "@"}},
                    {SDLK_q, SDLK_UNKNOWN}},
        PairingCase{"shifted_text_of_a_chord",
                    {{SDLK_a, KMOD_LCTRL | KMOD_LSHIFT}, {kText, KMOD_LCTRL, "A"}},
                    {SDLK_a}},
        PairingCase{"second_text_of_one_key_is_keyless",
                    {{SDLK_a, 0}, {kText, 0}, {kText, 0}},
                    {SDLK_a, SDLK_UNKNOWN}}),
    [](const ::testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

}  // namespace
