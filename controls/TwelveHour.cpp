/*
 * Converts hours between the 24-hour and the 12-hour form; both directions wrap their input first.
 */
#include "TwelveHour.h"

namespace {

int32 Modulo(int32 value, int32 base)
{
  int32 rest = value % base;
  // The remainder keeps the sign of value: -1 % 24 is -1, which becomes 23.
  return rest < 0 ? rest + base : rest;
}

}  // namespace

TwelveHour ToTwelveHour(int32 hour24)
{
  int32 hour = Modulo(hour24, 24);
  TwelveHour result;
  result.amPm = hour < 12 ? 1 : 2;
  result.hour = hour % 12 == 0 ? 12 : hour % 12;
  return result;
}

int32 ToTwentyFourHour(int32 hour12, int32 amPm)
{
  int32 hour = Modulo(hour12, 12);  // 12 becomes 0
  return amPm > 1 ? hour + 12 : hour;
}
