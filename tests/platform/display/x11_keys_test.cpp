// What the X11 backend makes of key symbols and modifier state.
#include <InterfaceDefs.h>
#include <gtest/gtest.h>

#include <string>

#include "display/x11/X11Keys.h"

// X's headers last: their macros (None ...) would rename gtest's own words.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// One row of the table: the arguments for x11_translate_key and what it must answer. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct KeyCase {
  const char* name;
  unsigned long symbol;
  // Decides the bytes when command is set: XK_Q with XK_q here gives "q" in a chord, but "A" stays
  // "A" without one.
  unsigned long unshifted;
  bool command;
  const char* bytes;  // null: the key sends no key message
  int32 key;          // 0: the X key code given (38)
};

class X11KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(X11KeyTable, BytesAndKeyCode)
{
  const KeyCase& c = GetParam();
  X11Key out;
  bool sent = x11_translate_key(c.symbol, c.unshifted, c.command, 38, &out);
  // For a refused key only the return value counts; out is not looked at.
  if (c.bytes == nullptr) {
    EXPECT_FALSE(sent);
    return;
  }
  ASSERT_TRUE(sent);
  EXPECT_EQ(out.bytes, c.bytes);
  // The 38 handed in comes back unchanged unless the row names a key code of its own, as the
  // function keys do.
  EXPECT_EQ(out.key, c.key != 0 ? c.key : 38);
}

// The zero at the end makes each one a C string that can be compared with out.bytes. They are
// static because the rows keep bare pointers to them until the tests run.
const char kLeft[] = {B_LEFT_ARROW, 0}, kEnter[] = {B_ENTER, 0}, kTab[] = {B_TAB, 0},
           kFunction[] = {char(B_FUNCTION_KEY), 0}, kDelete[] = {B_DELETE, 0}, kPageDown[] = {B_PAGE_DOWN, 0};

INSTANTIATE_TEST_SUITE_P(
    Keys, X11KeyTable,
    ::testing::Values(
        KeyCase{"letter", XK_a, XK_a, false, "a", 0}, KeyCase{"shifted_letter", XK_A, XK_a, false, "A", 0},
        KeyCase{"digit", XK_7, XK_7, false, "7", 0}, KeyCase{"space", XK_space, XK_space, false, " ", 0},
        KeyCase{"latin1_letter", XK_eacute, XK_eacute, false, "\xc3\xa9", 0},
        KeyCase{"shifted_latin1", XK_Eacute, XK_eacute, false, "\xc3\x89", 0},
        KeyCase{"cyrillic_letter", XK_Cyrillic_ya, XK_Cyrillic_ya, false, "\xd1\x8f", 0},
        KeyCase{"euro", XK_EuroSign, XK_e, false, "\xe2\x82\xac", 0},
        // A chord stands for the key's unshifted character, whatever the level.
        KeyCase{"ctrl_q", XK_q, XK_q, true, "q", 0}, KeyCase{"ctrl_shift_q", XK_Q, XK_q, true, "q", 0},
        KeyCase{"ctrl_on_cyrillic_key", XK_Cyrillic_ya, XK_z, true, "z", 0},
        KeyCase{"left", XK_Left, XK_Left, false, kLeft, 0},
        KeyCase{"keypad_left", XK_KP_Left, XK_KP_4, false, kLeft, 0},
        KeyCase{"keypad_enter", XK_KP_Enter, XK_KP_Enter, false, kEnter, 0},
        KeyCase{"shift_tab", XK_ISO_Left_Tab, XK_Tab, false, kTab, 0},
        KeyCase{"keypad_delete", XK_KP_Delete, XK_KP_Decimal, false, kDelete, 0},
        KeyCase{"page_down", XK_Page_Down, XK_Page_Down, false, kPageDown, 0},
        KeyCase{"f1", XK_F1, XK_F1, false, kFunction, B_F1_KEY},
        KeyCase{"f12", XK_F12, XK_F12, true, kFunction, B_F12_KEY},
        KeyCase{"dead_key", XK_dead_acute, XK_dead_acute, false, nullptr, 0},
        KeyCase{"no_symbol", NoSymbol, NoSymbol, false, nullptr, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// One X11Modifiers object goes through all the steps and remembers what Key told it, so their
// order matters.
TEST(X11Modifiers, StateMaskAndTheSideOfTheKeysHeld)
{
  for (unsigned long symbol :
       {XK_Shift_L, XK_Control_R, XK_Alt_L, XK_Super_R, XK_Caps_Lock, XK_ISO_Level3_Shift})
    EXPECT_TRUE(x11_is_modifier_key(symbol)) << symbol;
  for (unsigned long symbol : {XK_a, XK_Return, XK_F1, XK_Left})
    EXPECT_FALSE(x11_is_modifier_key(symbol)) << symbol;

  X11Modifiers modifiers;
  EXPECT_EQ(modifiers.Bits(0), 0u);
  // Held since before the program saw them: the left ones.
  EXPECT_EQ(modifiers.Bits(ControlMask), uint32(B_COMMAND_KEY | B_LEFT_COMMAND_KEY));
  EXPECT_EQ(modifiers.Bits(Mod1Mask | Mod4Mask),
            uint32(B_OPTION_KEY | B_LEFT_OPTION_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY));
  // A modifier's own press is not in its state mask yet, its release still is.
  EXPECT_EQ(modifiers.Key(XK_Shift_R, true, 0), uint32(B_SHIFT_KEY | B_RIGHT_SHIFT_KEY));
  // The mask does not tell the side. Bits answers right because the press of XK_Shift_R above was
  // noted; without it the answer would be the left key.
  EXPECT_EQ(modifiers.Bits(ShiftMask), uint32(B_SHIFT_KEY | B_RIGHT_SHIFT_KEY));
  // The state still holds ShiftMask here, yet the released key must be gone from the result.
  EXPECT_EQ(modifiers.Key(XK_Shift_R, false, ShiftMask), 0u);
  EXPECT_EQ(modifiers.Key(XK_Caps_Lock, true, 0), uint32(B_CAPS_LOCK));
  EXPECT_EQ(modifiers.Bits(LockMask | Mod2Mask), uint32(B_CAPS_LOCK | B_NUM_LOCK));
}

TEST(X11Buttons, MiddleIsTheTertiaryButton)
{
  EXPECT_EQ(x11_button(Button1), uint32(B_PRIMARY_MOUSE_BUTTON));
  EXPECT_EQ(x11_button(Button2), uint32(B_TERTIARY_MOUSE_BUTTON));
  EXPECT_EQ(x11_button(Button3), uint32(B_SECONDARY_MOUSE_BUTTON));
  // X reports wheel steps as presses of Button4 and up, so this one must not turn into a mouse
  // button.
  EXPECT_EQ(x11_button(Button4), 0u);
  // x11_buttons takes a state mask and may give several bits; x11_button takes a single button
  // number.
  EXPECT_EQ(x11_buttons(Button1Mask | Button3Mask),
            uint32(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));
}

}  // namespace
