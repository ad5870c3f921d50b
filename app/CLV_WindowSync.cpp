// Keeping the entry panel, the month views and the clock in step: the panel's field values are
// the one source of truth, a picked day or clock time is written into the panel.

#include <Message.h>

#include <cstdio>

#include "CLV_Window.h"
#include "MonView.h"
#include "Prefs.h"
#include "TDStringView.h"
#include "TDView.h"
#include "TimeView.h"
#include "TwelveHour.h"

namespace {

// With this value of fFocusType the clock takes the place of the current month's view; any other
// value shows the month.
constexpr int32 kTimeFocus = 2;

}  // namespace

void CLV_Window::RedrawClock()
{
  if (fClock != nullptr)
    fClock->Draw(Bounds());
}

// Hands the panel's hour and minute to the clock, then redraws either the clock or the months,
// depending on fFocusType. With show_expand off it returns before it touches the clock or HalfDay.
void CLV_Window::UpdateMonViews()
{
  if (fPanel == nullptr || fPanel->fYear == nullptr) {
    printf(" ** vi==NULL\n");
    return;
  }
  if (fPrefs == nullptr || !fPrefs->show_expand)
    return;
  int32 hour = fPanel->fHour->fValue;
  int32 minute = fPanel->fMinute->fValue;

  if (fClock != nullptr) {
    fClock->fHourValue = hour;
    fClock->fMinuteValue = minute;
    // In AM/PM mode the hour alone is ambiguous: the clock takes the panel's half of the day
    // too, or a mode switch would leave it drawing the afternoon as morning.
    if (fPanel->fAmMode && fPanel->fAmPm != nullptr) {
      fClock->fAmPmValue = fPanel->fAmPm->fValue;
      if (fPrefs != nullptr)
        fPrefs->HalfDay = fPanel->fAmPm->fValue;
    }
  }
  // While the clock has the focus the months keep their old contents. SetFocusTo calls this method
  // again when the type changes, which brings them up to date on the way back.
  if (fFocusType == kTimeFocus) {
    if (fClock != nullptr) {
      fClock->fHourValue = hour;
      fClock->fMinuteValue = minute;
      RedrawClock();
    }
    return;
  }

  ShowPanelMonths();
}

void CLV_Window::ShowPanelMonths()
{
  if (fPanel == nullptr || fPanel->fYear == nullptr)
    return;
  int32 year = fPanel->fYear->fValue;
  int32 month = fPanel->fMonth->fValue;
  if (fThisMonth != nullptr) {
    fThisMonth->month = month;
    fThisMonth->year = year;
    fThisMonth->day = fPanel->fDay->fValue;
    fThisMonth->DrawMonInfo();
    fThisMonth->DrawTable(true);
  }
  if (fNextMonth != nullptr) {
    fNextMonth->month = month + 1;
    fNextMonth->year = year;
    // The neighbouring months carry into the year: from 12/2024 the next month would be 13 and
    // becomes 1/2025.
    if (fNextMonth->month > 12) {
      fNextMonth->month = 1;
      fNextMonth->year = year + 1;
    }
    fNextMonth->day = 1;
    fNextMonth->DrawTable(false);
  }
  if (fPrevMonth != nullptr) {
    fPrevMonth->month = month - 1;
    fPrevMonth->year = year;
    if (fPrevMonth->month <= 0) {
      fPrevMonth->month = 12;
      fPrevMonth->year = year - 1;
    }
    fPrevMonth->day = 1;
    fPrevMonth->DrawTable(false);
  }
}

void CLV_Window::UpdateDayView(BMessage* message)
{
  if (message == nullptr) {
    printf(" ** event==NULL\n");
    return;
  }
  if (fPanel == nullptr || fPanel->fDay == nullptr) {
    printf(" ** vi==NULL\n");
    return;
  }
  if (fFocusType == kTimeFocus)
    printf("- UDV time mode\n");

  int32 day = 1, month = 1, year = 2000;
  message->FindInt32("_day", &day);
  message->FindInt32("_mon", &month);
  message->FindInt32("_year", &year);
  // Each field out of range is replaced on its own: day 0 with 5/2024 and a StartDay of 17 gives
  // 17 May 2024.
  if (day < 1 || day > 31) {
    printf(" FIX A\n");
    day = fPrefs != nullptr ? fPrefs->StartDay : 1;
  }
  if (month < 1 || month > 12) {
    printf(" FIX B\n");
    month = fPrefs != nullptr ? fPrefs->StartMonth : 1;
  }
  if (year < 1903 || year > 2036) {
    printf(" FIX C\n");
    year = fPrefs != nullptr ? fPrefs->StartYear : 2000;
  }

  Lock();
  // The day goes in before UpdateMonViews runs, because ShowPanelMonths reads it back from the
  // panel.
  fPanel->fDay->fValue = day;
  if (fPanel->fMonth->fValue != month) {
    fPanel->fMonth->fValue = month;
    fPanel->fMonth->FormatValue(month);
    fPanel->fYear->fValue = year;
    fPanel->fYear->FormatValue(year);
    UpdateMonViews();
  }
  fPanel->fDay->FormatValue(fPanel->fDay->fValue);
  Unlock();
}

// Writes a time picked on the clock into the panel, but only in time focus. "_tsep" selects the
// one field that is set: 2 the hour, 1 the minute; any other value sets neither.
void CLV_Window::UpdateTimeView(BMessage* message)
{
  if (message == nullptr) {
    printf(" ** event==NULL \n");
    return;
  }
  if (fPanel == nullptr || fPanel->fHour == nullptr) {
    printf(" ** vi==NULL    \n");
    return;
  }
  if (fFocusType != kTimeFocus) {
    printf(" ** UTV no time mode\n");
    return;
  }
  int32 hour = 0, minute = 0, part = 0;
  message->FindInt32("_hour", &hour);
  message->FindInt32("_min", &minute);
  message->FindInt32("_tsep", &part);
  if (minute < 0 || minute > 59) {
    minute = 15;
    printf(" FIX D\n");
  }
  if (hour < 0 || hour > 23) {
    hour = 11;
    printf(" FIX E\n");
  }

  Lock();
  bool amPm = fPrefs != nullptr && fPrefs->time_style;
  // 1 stands for the half before noon, 2 for the one from noon on. A picked hour of 15 gives 2; in
  // AM/PM mode the panel then gets 3 and PM, otherwise 15.
  int32 halfDay = hour < 12 ? 1 : 2;
  if (part == 2 && amPm) {
    // 12 PM stays 12, 0 becomes 12 AM: the program's one 12-hour convention.
    TwelveHour twelve = ToTwelveHour(hour);
    hour = twelve.hour;
    halfDay = twelve.amPm;
    if (fPanel->fAmPm != nullptr) {
      fPanel->fAmPm->fValue = twelve.amPm;
      fPanel->fAmPm->FormatValue(twelve.amPm);
    }
  }
  if (part == 2 && fPrefs != nullptr)
    fPrefs->HalfDay = halfDay;
  // HalfDay changes above only for an hour pick, so a minute pick redraws the clock with the half
  // stored before.
  if (fClock != nullptr) {
    if (fPrefs != nullptr)
      fClock->fAmPmValue = fPrefs->HalfDay;
    RedrawClock();
  }
  if (part == 2)
    fPanel->fHour->SetValue(hour);
  else if (part == 1)
    fPanel->fMinute->SetValue(minute);
  Unlock();
}

// Show and Hide calls nest in a BView, so the IsHidden tests keep a repeated call from needing a
// second opposite one to undo it. The caller makes sure that fClock is not null.
void CLV_Window::ApplyClockMode(int32 focusType)
{
  if (focusType == kTimeFocus) {
    if (fThisMonth != nullptr && !fThisMonth->IsHidden())
      fThisMonth->Hide();
    if (fClock->IsHidden())
      fClock->Show();
  } else {
    if (!fClock->IsHidden())
      fClock->Hide();
    if (fThisMonth != nullptr && fThisMonth->IsHidden())
      fThisMonth->Show();
  }
}

// A null message only reapplies the visibility that belongs to the present focus type.
void CLV_Window::SetFocusTo(BMessage* message)
{
  Lock();
  if (fClock != nullptr)
    ApplyClockMode(fFocusType);
  Unlock();
  if (message == nullptr)
    return;

  message->FindInt32("_focus", &fFocusNo);
  int32 type = fFocusType;
  message->FindInt32("_foctyp", &type);
  Lock();
  if (fClock != nullptr)
    ApplyClockMode(type);
  // fFocusType must hold the new type before UpdateMonViews runs, since that method chooses
  // between clock and months by it.
  if (type != fFocusType) {
    fFocusType = type;
    UpdateMonViews();
  }
  Unlock();
}
