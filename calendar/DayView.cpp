/*
 * Builds one day cell of a month, paints it and answers clicks on it. The constructor reads the
 * day's marks from the registry once, so a later change of marks shows only in newly made cells.
 * FillColor turns weekend, mark and selection into one fill, and Draw layers corner, border and
 * number over it. A click first gives the window the focus request, then sends the date to the
 * application or opens the memo.
 */
#include "DayView.h"

#include <Alert.h>
#include <Application.h>
#include <CalendarMath.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <String.h>
#include <Window.h>

#include <cstdio>

#include "ControlMessages.h"
#include "DayColors.h"
#include "Labels.h"
#include "STMarkups.h"

using namespace daycolors;

STMarkups* DayView::markZgr = nullptr;
int32 DayView::fToday = 0;

namespace {

int32 MarkTypeOf(const MarkDay* record)
{
  switch (record->Class()) {
    case MDC_GLOBAL:
      return MDT_GLOBAL;
    case MDC_USER:
      return MDT_USER;
    case MDC_EVENT:
      return MDT_VEVENT;
    // Other classes are told apart by the record's code: 'user' still counts as a user mark, the
    // rest as local.
    default:
      return record->Code() == 'user' ? MDT_USER : MDT_LOCAL;
  }
}
}  // namespace

void AddToolTip(BView* view, const char* text)
{
  if (!view) {
    printf("AddTT: bad view\n");
    return;
  }
  view->SetToolTip(text);
}

DayView::DayView(BRect frame, const char* name, long year, long month, long day, float textOffset,
                 bool weekend)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
      fDay(static_cast<int32>(day)),
      fMonth(static_cast<int32>(month)),
      fYear(static_cast<int32>(year)),
      fWeekend(weekend),
      fTextOffset(textOffset),
      fMarkColor(kGlobal)
{
  SetViewColor(kView);
  SetHighColor(kInitialHigh);
  TakeMarks();
}

void DayView::TakeMarks()
{
  // Asked every time: the registry may have been made anew since the last cell.
  markZgr = STMarkups::getSTMarkups();
  fToday = markZgr->TodayKey();
  // The key packs the date into decimal digits, 9 May 2031 becoming 20310509, so one comparison
  // covers day, month and year.
  fIsToday = DateKey(fYear, fMonth, fDay) == fToday;
  fEvent = markZgr->IsEventDay(fMonth, fDay, fYear, false);

  MarkDay* record = markZgr->IsMarkDay(fMonth, fDay, fYear);
  // An inactive record leaves the type at MDT_UNSET and sets no tool tip; fEvent is independent of
  // it.
  if (record && record->IsActive()) {
    fMarkType = MarkTypeOf(record);
    BString text;
    markZgr->GetMarkText(fMonth, fDay, fYear, &text, false);
    AddToolTip(this, text.String());
  }
}

rgb_color DayView::FillColor()
{
  rgb_color fill = kPlain;
  if (fWeekend)
    fill = tint_color(kPlain, kWeekendTint);
  // MDT_USER (2) lies inside this range too, so its own test must come after and overwrite the
  // colour. MDT_VEVENT (4) lies outside and keeps the plain or weekend fill. fMarkColor is
  // recorded even for a selected cell, because Draw needs it there.
  if (fMarkType >= MDT_LOCAL && fMarkType <= MDT_GLOBAL) {
    fill = kGlobal;
    fMarkColor = kGlobal;
  }
  if (fMarkType == MDT_USER) {
    fill = kUser;
    fMarkColor = kUser;
  }
  if (fSelected)
    fill = kSelected;
  return fill;
}

void DayView::Draw(BRect)
{
  const BRect q = Bounds();
  SetHighColor(ui_color(B_MENU_BACKGROUND_COLOR));
  FillRect(q);

  char number[16];
  snprintf(number, sizeof(number), " %2ld", static_cast<long>(fDay));
  BPoint baseline(q.left + fTextOffset, q.bottom - 3);

  const rgb_color fill = FillColor();
  SetHighColor(fill);
  SetLowColor(fill);
  BRect inner = q.InsetByCopy(1, 1);
  FillRect(inner);
  const float l = inner.left, t = inner.top, r = inner.right, b = inner.bottom;

  if (fEvent) {
    SetHighColor(kEventCorner);
    FillTriangle(BPoint(r - 4, t), BPoint(r, t), BPoint(r, t + 4));
  }
  SetHighColor(kBorder);
  StrokeRoundRect(q, 3, 3);

  // The selection fill hides the mark colour, so a strip down the left edge and a small corner
  // bring it back.
  if (fSelected && fMarkType >= MDT_LOCAL && fMarkType <= MDT_GLOBAL) {
    SetPenSize(1);
    SetHighColor(fMarkColor);
    FillTriangle(BPoint(l, t), BPoint(l + 4, t), BPoint(l, t + 4));
    FillRect(BRect(l, t, l + 3, b));
  }
  if (fSelected) {
    SetHighColor(kDark);
    StrokeRoundRect(q, 3, 3);
  }

  if (fIsToday) {
    SetFont(be_bold_font, B_FONT_ALL);
    SetHighColor(kTodayNumber);
    baseline.x -= 1;
  } else {
    SetFont(be_plain_font, B_FONT_ALL);
    SetHighColor(kDark);
  }
  DrawString(number, baseline);
}

void DayView::MouseDown(BPoint)
{
  BPoint where;
  uint32 buttons = 0;
  // The buttons of the press itself: a quick click may already be released.
  GetMouse(&where, &buttons, false);

  // The window's answer to the focus request may rebuild the month and so delete this cell:
  // what the click needs is taken first, and the cell is only used again while it exists.
  const int32 day = fDay;
  const int32 month = fMonth;
  const int32 year = fYear;
  const bool hasMemo = fMarkType != MDT_UNSET || fEvent;
  if (BWindow* window = Window()) {
    BMessage focus(kMsgFocusRequest);
    focus.AddInt32("_lfdnr", kFieldDay);
    // Called directly, not posted, so the window has handled the request before the next line
    // runs.
    window->MessageReceived(&focus);
  }
  snooze(1000);

  // The whole button mask is compared: a press with two buttons down neither picks the day nor
  // opens the memo.
  if (buttons == B_PRIMARY_MOUSE_BUTTON) {
    BMessage pick(kMsgNewPickedDay);
    pick.AddInt32("_day", day);
    pick.AddInt32("_mon", month);
    pick.AddInt32("_year", year);
    be_app_messenger.SendMessage(&pick);
  }
  // The memo needs nothing of the cell, which may be gone by now.
  if (hasMemo && buttons == B_SECONDARY_MOUSE_BUTTON)
    ShowMemo(year, month, day);
}

void DayView::ShowMemo(int32 year, int32 month, int32 day)
{
  BString text;
  STMarkups::getSTMarkups()->GetMarkText(month, day, year, &text, true);
  // Two bytes or fewer, such as a lone line break, count as no memo.
  if (text.Length() <= 2)
    text = "no Memo for this day..";
  BAlert* alert = new BAlert("info", text.String(), getLabel(kLabelThanks), nullptr, nullptr,
                             B_WIDTH_AS_USUAL, B_INFO_ALERT);
  // Go without an invoker waits until the alert is dismissed; the alert then deletes itself.
  alert->Go();
}

void DayView::PrintToStream()
{
  printf(" D:%ld M:%ld Y:%ld   mt:%ld H:%d WE:%d KW:%ld\n", static_cast<long>(fDay),
         static_cast<long>(fMonth), static_cast<long>(fYear), static_cast<long>(fMarkType), fSelected,
         fWeekend, static_cast<long>(fWeekNumber));
}
