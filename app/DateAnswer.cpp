#include "DateAnswer.h"

#include <cstdio>
#include <ctime>

#include "WindowCodes.h"

bool ClampToAnswerYears(struct tm* time)
{
  int32 year = time->tm_year + 1900;
  if (year >= kFirstAnswerYear && year <= kLastAnswerYear)
    return false;
  bool early = year < kFirstAnswerYear;
  *time = {};
  time->tm_year = (early ? kFirstAnswerYear : kLastAnswerYear) - 1900;
  time->tm_mon = early ? 0 : 11;
  time->tm_mday = early ? 1 : 31;
  time->tm_hour = early ? 0 : 23;
  time->tm_min = early ? 0 : 59;
  time->tm_isdst = -1;
  // Weekday and day of the year as the rest of the window reads them.
  struct tm normal = *time;
  if (mktime(&normal) != static_cast<time_t>(-1)) {
    time->tm_wday = normal.tm_wday;
    time->tm_yday = normal.tm_yday;
  }
  return true;
}

int64 AnswerTimeOf(const PanelTime& time)
{
  struct tm broken = {};
  broken.tm_sec = 0;
  broken.tm_min = time.minute;
  broken.tm_hour = time.hour;
  broken.tm_mday = time.day;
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
  answer.AddInt64(">time", 0);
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
  if (lastRequest.FindPointer("_TargetWin", &targetWindow) == B_OK) {
    answer.AddPointer("_TargetWin", targetWindow);
    printf("AddPointer('_TargetWin') from Ask-Msg\n");
  }
  int32 targetMessage = 0;
  if (lastRequest.FindInt32("_TargetMsg", &targetMessage) == B_OK) {
    answer.AddInt32("_TargetMsg", targetMessage);
    printf("AddInt32('_TargetMsg') from Ask-Msg\n");
  }

  int64 when = AnswerTimeOf(values);
  char text[32];
  time_t shown = static_cast<time_t>(when);
  struct tm local;
  if (localtime_r(&shown, &local) == nullptr || strftime(text, sizeof(text), "%Y/%m/%d %H:%M", &local) == 0)
    text[0] = '\0';
  printf("SEND: \n(send  %s )\n ::%x \n", text, static_cast<unsigned>(when));
  answer.ReplaceInt64(">time", when);

  answer.AddMessenger(">target", target);
  answer.AddInt32(">stype", kind);
  answer.AddString(">state", "send");
  if (kind == kAnswerCancel) {
    answer.ReplaceString(">state", "cancel");
    answer.AddPointer("_resetPtr", itor);
  } else if (kind == kAnswerBroadcast) {
    answer.ReplaceString(">state", "2all");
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
