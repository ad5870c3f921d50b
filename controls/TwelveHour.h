#pragma once

#include <SupportDefs.h>

// The one 12-hour convention of the program: 12 AM is 00:xx and 12 PM is 12:xx. The AM/PM value
// is 1 for AM and 2 for PM, as the AM/PM field holds it. The panel, the clock, the window and
// the clipboard text all convert through these two functions.

struct TwelveHour {
  int32 hour;  // 1 to 12
  int32 amPm;  // 1 AM, 2 PM
};

// An hour of the day (0 to 23; other values are taken modulo 24) as a 12-hour value.
TwelveHour ToTwelveHour(int32 hour24);

// A 12-hour value back to an hour of the day; an AM/PM value above 1 counts as PM, and an hour
// outside 1 to 12 is taken modulo 12 first, so the answer is always 0 to 23.
int32 ToTwentyFourHour(int32 hour12, int32 amPm);
