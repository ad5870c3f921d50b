/*
 * Translates keys, clicks and wheel turns on a field into a focus change, a quit, a menu or a step
 * of the value. The functions only compute and keep no state: the caller adds the step to its
 * value and passes the sum through WrapValue with the field's range. Field numbers serve both as
 * positions in the focus ring and as the choice of rule.
 */
#include "FieldRules.h"

#include "ControlMessages.h"
#include "Labels.h"

namespace {

enum : uint8 {
  kKeyHome = 1,
  kKeyTab = 9,
  kKeyEnter = 10,
  kKeyPageUp = 11,
  kKeyPageDown = 12,
  kKeyEscape = 27,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
  kKeyPlus = '+',
  kKeyMinus = '-',
};

// Rows of the field area, in field coordinates, that step the value (matching the arrows drawn
// above and below the box of a 42 pixel high field).
constexpr float kUpperAreaEnd = 12;
constexpr float kLowerAreaStart = 30;
constexpr float kWheelDeadZone = 0.1f;

}  // namespace

bool IsEditableField(int32 fieldNo)
{
  // Relies on the field numbers from year to AM/PM being consecutive.
  return fieldNo >= kFieldYear && fieldNo <= kFieldAmPm;
}

int32 FocusTypeOf(int32 fieldNo)
{
  if (fieldNo >= kFieldYear && fieldNo <= kFieldDay)
    return 1;
  if (fieldNo >= kFieldHour && fieldNo <= kFieldAmPm)
    return 2;
  return 0;
}

int32 WrapValue(int32 value, int32 min, int32 max)
{
  // The overshoot is lost: in a range of 0 to 59, minute 58 plus a wheel step of 5 is 63 and
  // becomes 0, not 4.
  if (value < min)
    return max;
  if (value > max)
    return min;
  return value;
}

int32 NextFieldNo(int32 fieldNo)
{
  // Expects 1 to 6; field 6 gives 7, which becomes 1.
  int32 next = fieldNo + 1;
  return next == 7 ? 1 : next;
}

int32 PreviousFieldNo(int32 fieldNo)
{
  // The same ring backwards: field 1 gives 0, which becomes 6.
  int32 previous = fieldNo - 1;
  return previous == 0 ? 6 : previous;
}

KeyAction KeyActionFor(uint8 byte, int32 fieldNo)
{
  // Only Tab and the left and right arrows use fieldNo; the other keys act alike on each field.
  switch (byte) {
    case kKeyHome:
      return {KeyCommand::kFocus, kFieldHour};
    case kKeyTab:
    case kKeyRight:
      return {KeyCommand::kFocus, NextFieldNo(fieldNo), 1};
    case kKeyLeft:
      return {KeyCommand::kFocus, PreviousFieldNo(fieldNo), -1};
    case kKeyEnter:
      return {KeyCommand::kQuit, 1};
    case kKeyEscape:
      return {KeyCommand::kQuit, 0};
    case kKeyPageUp:
    case kKeyPageDown:
      return {KeyCommand::kMenu, 1};
    case kKeyUp:
    case kKeyPlus:
      return {KeyCommand::kStep, 1};
    case kKeyDown:
    case kKeyMinus:
      return {KeyCommand::kStep, -1};
    default:
      return {KeyCommand::kStep, 0};
  }
}

int32 ClickStep(float y)
{
  // Both limits belong to the stepping areas: row 12 steps up, row 30 steps down, and the rows
  // between them leave the value alone.
  if (y <= kUpperAreaEnd)
    return 1;
  if (y >= kLowerAreaStart)
    return -1;
  return 0;
}

int32 WheelStep(float deltaY, int32 fieldNo)
{
  // Only the direction of the turn counts: a delta of -0.5 and one of -3 give the same step. Turns
  // of at most 0.1 either way are ignored.
  int32 step = fieldNo == kFieldMinute ? 5 : 1;
  if (deltaY < -kWheelDeadZone)
    return step;
  if (deltaY > kWheelDeadZone)
    return -step;
  return 0;
}

std::vector<int32> PopupValues(int32 fieldNo, int32 value, int32 max)
{
  // Values are added from the highest down, which puts the highest at the top of the list. The
  // year list surrounds the current value, so 2010 offers 2014 down to 2006; max matters only for
  // days and hours.
  std::vector<int32> values;
  switch (fieldNo) {
    case kFieldYear:
      for (int32 n = value + 4; n >= value - 4; n--) values.push_back(n);
      break;
    case kFieldMonth:
      for (int32 n = 12; n >= 1; n--) values.push_back(n);
      break;
    case kFieldDay:
      for (int32 n = max; n >= 1; n--) values.push_back(n);
      break;
    case kFieldHour:
      // 0 stays listed in AM/PM mode too; choosing it is then refused by the range.
      for (int32 n = max; n >= 0; n--) values.push_back(n);
      break;
    case kFieldMinute:
      for (int32 n = 55; n >= 0; n -= 5) values.push_back(n);
      break;
    default:
      break;
  }
  return values;
}

int MonthLabel(int32 month)
{
  // Month labels must be numbered consecutively, with January at the base plus 1.
  return kMonthLabelBase + month;
}

int AmPmLabel(int32 amPm)
{
  return kAmPmLabelBase + amPm;
}
