#pragma once

#include <SupportDefs.h>

// Command codes, field numbers and label numbers shared by the numeric field, the entry panel,
// the clock, the month views and day cells, and the window that hosts them.

enum : uint32 {
  kMsgFocusRequest = 'TDSV',  // "_lfdnr": the field number that wants the focus
  kMsgNewPickedDay = 'NDAY',  // "_day", "_mon", "_year" from a day cell
  kMsgQuitMode = 'Qmod',      // "_QuitMod": 1 done, 0 cancel, -1 broadcast
  kMsgMenu = 'MENU',          // "m_id"
  kMsgAmPm = 'AMPM',          // "_ap": the AM/PM value
  kMsgNewHour = 'NHOU',       // "_h"
  kMsgNewMinute = 'NMIN',     // "_ min"
  kMsgNewDay = 'TDAY',
  kMsgYearOrMonth = 'TFEB',
  kMsgDayRange = 'TRDW',
  kMsgFocusReport = 'CUFO',  // "_focus", "_foctyp"
  kMsgPopupChoice = 'PU_M',  // "from_type", "old_value", "new_value"
  kMsgClockTime = 'CTIM',    // "_tsep", "_hour", "_min"
  kMsgTick = 'TICK',
  kMsgUnmappedKeyDown = '_UKD',
  kMsgUnmappedKeyUp = '_UKU',
  kMsgLanguage = 'kzCL',
};

enum : int32 {
  kFieldYear = 1,
  kFieldMonth = 2,
  kFieldDay = 3,
  kFieldHour = 4,
  kFieldMinute = 5,
  kFieldAmPm = 6,
  kFieldLeftEnd = 51,
  kFieldRightEnd = 52,
  kFieldSeparator = 99,
};
