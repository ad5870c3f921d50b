#pragma once

#include <Message.h>
#include <Messenger.h>
#include <String.h>
#include <SupportDefs.h>

#include <ctime>

// The date and time the entry panel shows, with the hour as an hour of the day (0 to 23).
struct PanelTime {
  int32 year = 0;
  int32 month = 0;
  int32 day = 0;
  int32 hour = 0;
  int32 minute = 0;
};

// The years whose every minute the answer's 32-bit ">time" can carry in any time zone: the
// panel's year field runs over them, and a preset outside them shows their nearest end.
constexpr int32 kFirstAnswerYear = 1902;
constexpr int32 kLastAnswerYear = 2037;

// A broken-down time moved to 1902/01/01 00:00 or 2037/12/31 23:59 when its year lies before
// or after those years; any other time is left as it is. True when it was moved.
bool ClampToAnswerYears(struct tm* time);

// The panel's values read as local time (seconds 0, daylight saving left to mktime), as the
// answer carries them: a 32-bit time value sign-extended to 64 bits.
int64 AnswerTimeOf(const PanelTime& time);

// The answer of a kind (1 answer, 0 cancel, -1 broadcast, any other sent like an answer) with
// its fields in protocol order: ">time", the six numbers (broadcasts only), "_TargetWin" and
// "_TargetMsg" when lastRequest holds them, ">target", ">stype", ">state", "_resetPtr"
// (cancels only). A cancel carries no usable time: its values are all 0.
BMessage BuildDateAnswer(int32 kind, const PanelTime& time, const BMessage& lastRequest,
                         const BMessenger& target, const void* itor);

// "%ld/%02ld/%02ld %02ld:%02ld", the text the clipboard receives (2024/03/07 09:05).
BString ClipboardText(const PanelTime& time);
