/*
 * Turns X key symbols, modifier masks and button numbers into the B_ constants of InterfaceDefs.h.
 * x11_translate_key gives the bytes of a key, while X11Modifiers turns the state mask of an event
 * into modifier bits. For that it uses the meanings of Mod1 to Mod5, which Learn reads from the
 * server, and the set of held keys, which Key maintains and which tells left from right. Key has
 * to see releases as well as presses, or the sides come out wrong.
 */
#include "display/x11/X11Keys.h"

#include <InterfaceDefs.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace {

struct KeyByte {
  unsigned long symbol;
  char byte;
};

// The keypad's movement symbols are those without Num Lock; with it the keypad sends digit
// symbols, which x11_translate_key turns into text.
const KeyByte kSpecialKeys[] = {
    {XK_Return, B_ENTER},
    {XK_KP_Enter, B_ENTER},
    {XK_Tab, B_TAB},
    {XK_ISO_Left_Tab, B_TAB},
    {XK_Escape, B_ESCAPE},
    {XK_BackSpace, B_BACKSPACE},
    {XK_Delete, B_DELETE},
    {XK_KP_Delete, B_DELETE},
    {XK_Insert, B_INSERT},
    {XK_KP_Insert, B_INSERT},
    {XK_Home, B_HOME},
    {XK_KP_Home, B_HOME},
    {XK_End, B_END},
    {XK_KP_End, B_END},
    {XK_Page_Up, B_PAGE_UP},
    {XK_KP_Page_Up, B_PAGE_UP},
    {XK_Page_Down, B_PAGE_DOWN},
    {XK_KP_Page_Down, B_PAGE_DOWN},
    {XK_Left, B_LEFT_ARROW},
    {XK_KP_Left, B_LEFT_ARROW},
    {XK_Right, B_RIGHT_ARROW},
    {XK_KP_Right, B_RIGHT_ARROW},
    {XK_Up, B_UP_ARROW},
    {XK_KP_Up, B_UP_ARROW},
    {XK_Down, B_DOWN_ARROW},
    {XK_KP_Down, B_DOWN_ARROW},
};

const unsigned long kModifierKeys[] = {
    XK_Shift_L,     XK_Shift_R,          XK_Control_L,        XK_Control_R,  XK_Alt_L,
    XK_Alt_R,       XK_Meta_L,           XK_Meta_R,           XK_Super_L,    XK_Super_R,
    XK_Hyper_L,     XK_Hyper_R,          XK_Caps_Lock,        XK_Num_Lock,   XK_Scroll_Lock,
    XK_Mode_switch, XK_ISO_Level3_Shift, XK_ISO_Level5_Shift, XK_Shift_Lock, XK_ISO_Lock,
};

}  // namespace

// Tries the table first, then function keys, command chords and plain text. False means that the
// key yields no bytes, though out->key is set even then.
bool x11_translate_key(unsigned long symbol, unsigned long unshifted, bool command, int32 keycode,
                       X11Key* out)
{
  out->key = keycode;
  for (const KeyByte& entry : kSpecialKeys) {
    if (entry.symbol == symbol) {
      out->bytes = std::string(1, entry.byte);
      return true;
    }
  }
  if (symbol >= XK_F1 && symbol <= XK_F12) {
    out->bytes = std::string(1, char(B_FUNCTION_KEY));
    // All twelve share one byte, so the key code tells them apart: XK_F3 gives B_F1_KEY + 2.
    out->key = B_F1_KEY + int32(symbol - XK_F1);
    return true;
  }
  // A chord stands for its key's unshifted character, whatever the shift level.
  if (command && unshifted > 0x20 && unshifted < 0x7f) {
    // With command set and Shift held, the C key has the symbol for C but yields c.
    out->bytes = std::string(1, char(unshifted));
    return true;
  }
  char text[8] = {};
  // The length counts the closing zero, so a one-byte character gives 2.
  int length = xkb_keysym_to_utf8(uint32(symbol), text, sizeof(text));
  // Zero for a symbol without a character (a dead key); control characters are no text.
  if (length <= 1 || uint8(text[0]) < 0x20 || text[0] == 0x7f)
    return false;
  out->bytes = text;
  return true;
}

bool x11_is_modifier_key(unsigned long symbol)
{
  for (unsigned long key : kModifierKeys) {
    if (key == symbol)
      return true;
  }
  return false;
}

void X11Modifiers::Learn(::Display* display)
{
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr)
    return;
  unsigned int alt = 0, super = 0, num = 0;
  // Rows 3..7 are Mod1..Mod5.
  for (int row = 3; row < 8; row++) {
    for (int column = 0; column < map->max_keypermod; column++) {
      KeyCode code = map->modifiermap[row * map->max_keypermod + column];
      if (code == 0)
        continue;
      // Group 0, level 0 is the symbol the key has in the first layout with no modifier held.
      KeySym symbol = XkbKeycodeToKeysym(display, code, 0, 0);
      // The row number is the bit number in the state mask: row 3 gives 8, which is Mod1Mask.
      unsigned int mask = 1u << row;
      if (symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R)
        alt |= mask;
      else if (symbol == XK_Super_L || symbol == XK_Super_R)
        super |= mask;
      else if (symbol == XK_Num_Lock)
        num |= mask;
    }
  }
  XFreeModifiermap(map);
  // A modifier not found keeps its earlier mask; a mask of 0 would match no state.
  if (alt != 0)
    fAlt = alt;
  if (super != 0)
    fSuper = super;
  if (num != 0)
    fNum = num;
}

// With only the right key held this adds the right bit, with both held both bits, and with neither
// the left one.
uint32 X11Modifiers::Sided(uint32 both, uint32 left, uint32 right, unsigned long leftKey,
                           unsigned long rightKey) const
{
  bool l = fHeld.count(leftKey) != 0, r = fHeld.count(rightKey) != 0;
  // A modifier held since before the program saw it counts as the left one.
  return both | (r ? right : 0) | (l || !r ? left : 0);
}

uint32 X11Modifiers::Bits(unsigned int state) const
{
  uint32 bits = 0;
  if ((state & ShiftMask) != 0)
    bits |= Sided(B_SHIFT_KEY, B_LEFT_SHIFT_KEY, B_RIGHT_SHIFT_KEY, XK_Shift_L, XK_Shift_R);
  // Control acts as the command key, Alt as option and Super as control.
  if ((state & ControlMask) != 0)
    bits |= Sided(B_COMMAND_KEY, B_LEFT_COMMAND_KEY, B_RIGHT_COMMAND_KEY, XK_Control_L, XK_Control_R);
  if ((state & fAlt) != 0)
    bits |= Sided(B_OPTION_KEY, B_LEFT_OPTION_KEY, B_RIGHT_OPTION_KEY, XK_Alt_L, XK_Alt_R);
  if ((state & fSuper) != 0)
    bits |= Sided(B_CONTROL_KEY, B_LEFT_CONTROL_KEY, B_RIGHT_CONTROL_KEY, XK_Super_L, XK_Super_R);
  if ((state & LockMask) != 0)
    bits |= B_CAPS_LOCK;
  if ((state & fNum) != 0)
    bits |= B_NUM_LOCK;
  return bits;
}

uint32 X11Modifiers::Key(unsigned long symbol, bool down, unsigned int state)
{
  // The set is updated first, because the mask correction and Sided both read it.
  if (down)
    fHeld.insert(symbol);
  else
    fHeld.erase(symbol);
  struct Pair {
    unsigned long left, right;
    unsigned int mask;
  };
  const Pair pairs[] = {{XK_Shift_L, XK_Shift_R, ShiftMask},
                        {XK_Control_L, XK_Control_R, ControlMask},
                        {XK_Alt_L, XK_Alt_R, fAlt},
                        {XK_Meta_L, XK_Meta_R, fAlt},
                        {XK_Super_L, XK_Super_R, fSuper}};
  // The state mask is from before this key: the key's own modifier follows the keys held now.
  for (const Pair& pair : pairs) {
    if (symbol != pair.left && symbol != pair.right)
      continue;
    // Releasing the left Shift while the right one is down keeps ShiftMask, and Bits then reports
    // the right side only.
    bool held = fHeld.count(pair.left) != 0 || fHeld.count(pair.right) != 0;
    state = held ? (state | pair.mask) : (state & ~pair.mask);
  }
  // The mask still shows the lock as it was before the press, so the press flips it; a release
  // leaves the mask alone.
  if (down && symbol == XK_Caps_Lock)
    state ^= LockMask;
  if (down && symbol == XK_Num_Lock)
    state ^= fNum;
  return Bits(state);
}

uint32 x11_button(unsigned int button)
{
  switch (button) {
    case Button1:
      return B_PRIMARY_MOUSE_BUTTON;
    case Button2:
      return B_TERTIARY_MOUSE_BUTTON;
    case Button3:
      return B_SECONDARY_MOUSE_BUTTON;
    // Buttons 4 and up, among them the wheel's steps, have no bit.
    default:
      return 0;
  }
}

// In a button event the mask shows the buttons from just before it, so the button that changed has
// to come from x11_button.
uint32 x11_buttons(unsigned int state)
{
  uint32 buttons = 0;
  if ((state & Button1Mask) != 0)
    buttons |= B_PRIMARY_MOUSE_BUTTON;
  if ((state & Button2Mask) != 0)
    buttons |= B_TERTIARY_MOUSE_BUTTON;
  if ((state & Button3Mask) != 0)
    buttons |= B_SECONDARY_MOUSE_BUTTON;
  return buttons;
}
