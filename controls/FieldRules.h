#pragma once

#include <SupportDefs.h>

#include <vector>

// The rules of a numeric field that need no view: which key does what, how a click or a wheel
// turn steps the value, how a stepped value wraps, and what the value list offers.

bool IsEditableField(int32 fieldNo);

// 1 for the date fields, 2 for the time fields, 0 for anything else.
int32 FocusTypeOf(int32 fieldNo);

// After a step: below the range jumps to the top, above it to the bottom (no modulo).
int32 WrapValue(int32 value, int32 min, int32 max);

// The fields run 1 to 6 in a ring, whether or not a field is shown.
int32 NextFieldNo(int32 fieldNo);
int32 PreviousFieldNo(int32 fieldNo);

enum class KeyCommand {
  kFocus,  // ask the panel to focus field `argument`
  kQuit,   // Enter (1) or Escape (0)
  kMenu,   // Page Up / Page Down
  kStep,   // add `argument` (0 for keys without a row: only re-format and re-report)
};

struct KeyAction {
  KeyCommand command;
  int32 argument;
  int32 direction = 0;  // kFocus: 1 forwards, -1 backwards along the fields, 0 a named field
};

// What releasing a key does on the given field; the first byte of the key decides.
KeyAction KeyActionFor(uint8 byte, int32 fieldNo);

// A click on a focused field at row y of the field: +1 in the upper area, -1 in the lower one.
int32 ClickStep(float y);

// A wheel turn: away from the user (negative delta) increases; 5 at a time on the minute field.
int32 WheelStep(float deltaY, int32 fieldNo);

// The values the popup lists, top to bottom; empty for fields without a list.
std::vector<int32> PopupValues(int32 fieldNo, int32 value, int32 max);

// The label number of a month (1 to 12) or of an AM/PM value (1 or 2).
int MonthLabel(int32 month);
int AmPmLabel(int32 amPm);
