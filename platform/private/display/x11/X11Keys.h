#pragma once

// Internal: how X key symbols and modifier state become the bytes, key codes and modifier bits
// of key and mouse messages, without an input method: every field of this platform takes keys,
// not composed text.

#include <SupportDefs.h>

#include <set>
#include <string>

struct _XDisplay;

struct X11Key {
  std::string bytes;  // what "bytes" carries: B_LEFT_ARROW, "q" for Ctrl+Q, "é" ...
  int32 key = 0;      // "key": B_F1_KEY ... for function keys, else the X key code
};

// `symbol` is the key's symbol at the level its modifiers chose, `unshifted` the symbol of its
// first level; `command` whether Ctrl or Alt is held. False for a key that writes nothing (a
// dead key, a key without a symbol): it sends no key message.
bool x11_translate_key(unsigned long symbol, unsigned long unshifted, bool command, int32 keycode,
                       X11Key* out);

// Shift, Ctrl, Alt, Super, AltGr and the locks only change the modifiers; they send no key
// message.
bool x11_is_modifier_key(unsigned long symbol);

// The modifier bits as of an event: which modifiers are on comes from the event's state mask,
// which side of the keyboard they are on from the modifier keys seen held. Ctrl is the command
// key, Alt the option key, Super the control key.
class X11Modifiers {
 public:
  // Which of the server's Mod1..Mod5 masks carry Alt, Super and Num Lock (the keyboard's
  // modifier map); without it, the usual Mod1, Mod4 and Mod2.
  void Learn(_XDisplay* display);
  // For mouse events and other keys: the modifiers the state mask says are on.
  uint32 Bits(unsigned int state) const;
  // A modifier key went down or up; its state mask is from before it. Gives the bits after it.
  uint32 Key(unsigned long symbol, bool down, unsigned int state);

 private:
  uint32 Sided(uint32 both, uint32 left, uint32 right, unsigned long leftKey, unsigned long rightKey) const;
  std::set<unsigned long> fHeld;
  unsigned int fAlt = 1u << 3;    // Mod1Mask
  unsigned int fSuper = 1u << 6;  // Mod4Mask
  unsigned int fNum = 1u << 4;    // Mod2Mask
};

// The buttons of an X state mask (Button1..3) as B_PRIMARY_MOUSE_BUTTON ...; X's button 2 is
// the middle one.
uint32 x11_buttons(unsigned int state);
// The B_*_MOUSE_BUTTON of one X button number, 0 for the wheel's.
uint32 x11_button(unsigned int button);
