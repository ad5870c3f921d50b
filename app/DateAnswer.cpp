/*
 * Turns the panel's values into what leaves the program: a 32-bit time value, the answer message
 * for a requester or a broadcast, and plain clipboard text. BuildDateAnswer gets its time from
 * AnswerTimeOf and copies the target fields from the last request, while ClipboardText prints the
 * numbers without any time conversion.
 */
#include "DateAnswer.h"

#include <cstdio>
#include <ctime>

#include "DateProtocol.h"
#include "WindowCodes.h"

int64 AnswerTimeOf(const PanelTime& time)
{
  struct tm broken = {};
  broken.tm_sec = 0;
  broken.tm_min = time.minute;
  broken.tm_hour = time.hour;
  broken.tm_mday = time.day;
  // struct tm counts months from 0 and years from 1900, so March 2024 goes in as 2 and 124.
  broken.tm_mon = time.month - 1;
  broken.tm_year = time.year - 1900;
  broken.tm_isdst = -1;
  time_t value = mktime(&broken);
  // The protocol's time value is 32 bits wide.
  return static_cast<int64>(static_cast<int32>(value));
}

BMessage BuildDateAnswer(int32 kind, const PanelTime& time, const BMessage& lastRequest,
                         const BMessenger& target, const void* itor)
{
  BMessage answer(kMsgDateRequest);
  // The 0 only reserves the first place in the message; the real value replaces it once it is
  // computed.
  answer.AddInt64(kFieldAnswerTime, 0);
  PanelTime values = kind != kAnswerCancel ? time : PanelTime();
  if (kind == kAnswerBroadcast) {
    answer.AddInt32("_year", values.year);
    answer.AddInt32("_month", values.month);
    answer.AddInt32("_day", values.day);
    answer.AddInt32("_hour", values.hour);
    answer.AddInt32("_min", values.minute);
    answer.AddInt32("_sec", 0);
  }
  void* targetWindow = nullptr;
  if (lastRequest.FindPointer(kFieldTargetWindow, &targetWindow) == B_OK) {
    answer.AddPointer(kFieldTargetWindow, targetWindow);
    printf("AddPointer('_TargetWin') from Ask-Msg\n");
  }
  int32 targetMessage = 0;
  if (lastRequest.FindInt32(kFieldTargetMessage, &targetMessage) == B_OK) {
    answer.AddInt32(kFieldTargetMessage, targetMessage);
    printf("AddInt32('_TargetMsg') from Ask-Msg\n");
  }

  int64 when = AnswerTimeOf(values);
  char text[32];
  time_t shown = static_cast<time_t>(when);
  struct tm local;
  if (localtime_r(&shown, &local) == nullptr || strftime(text, sizeof(text), "%Y/%m/%d %H:%M", &local) == 0)
    text[0] = '\0';
  printf("SEND: \n(send  %s )\n ::%x \n", text, static_cast<unsigned>(when));
  answer.ReplaceInt64(kFieldAnswerTime, when);

  answer.AddMessenger(kFieldAnswerTarget, target);
  answer.AddInt32(kFieldAnswerKind, kind);
  // Only a cancel and a broadcast replace this state, so any other kind goes out as "send".
  answer.AddString(kFieldAnswerState, "send");
  if (kind == kAnswerCancel) {
    answer.ReplaceString(kFieldAnswerState, "cancel");
    // Hands the requester its own pointer back, so that it can tell which request was cancelled;
    // DatePickerService::Answered compares it with the id it sent.
    answer.AddPointer(kFieldResetPointer, itor);
  } else if (kind == kAnswerBroadcast) {
    answer.ReplaceString(kFieldAnswerState, "2all");
  }
  return answer;
}

BString ClipboardText(const PanelTime& time)
{
  char text[64];
  snprintf(text, sizeof(text), "%ld/%02ld/%02ld %02ld:%02ld", static_cast<long>(time.year),
           static_cast<long>(time.month), static_cast<long>(time.day), static_cast<long>(time.hour),
           static_cast<long>(time.minute));
  return BString(text);
}
