/*
 * Builds the entry panel and keeps its fields consistent with one another. The pieces and buttons
 * are created in AttachedToWindow, so until then the field pointers are null and the public
 * methods return early or just remember their setting. Fields call MessageReceived directly; the
 * panel then adjusts focus, day range or hour range and passes the news to the window with another
 * direct call. Such a call can come back into the panel, because changing a field's range may make
 * that field report in turn. Values live in the fields, not in the panel.
 */
#include "TDView.h"

#include <AppDefs.h>
#include <Button.h>
#include <Message.h>
#include <Window.h>

#include <cstdio>
#include <string>

#include "CalendarMath.h"
#include "ControlMessages.h"
#include "FieldRules.h"
#include "Labels.h"
#include "PanelLayout.h"
#include "TDStringView.h"
#include "TwelveHour.h"

namespace {

// Characters [first, first + count) of the date text, or fewer when the text is shorter.
std::string Cut(const BString& text, int32 first, int32 count)
{
  std::string whole(text.String());
  // substr throws when the start lies beyond the end, so this case is caught first. A text of ten
  // characters with no time gives an empty hour, which the field reads as 0.
  if (first >= static_cast<int32>(whole.size()))
    return std::string();
  return whole.substr(first, count);
}

BRect ToRect(const ButtonSpan& span)
{
  return BRect(span.left, span.top, span.right, span.bottom);
}

}  // namespace

TDView::TDView(const char* dateText, const char* tag, int32 order, bool withTime, bool onlyTime)
    : BView(BRect(1, 1, 280, 80), "TD_View", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW),
      fDateText(dateText != nullptr ? dateText : ""),
      fTag(tag != nullptr ? tag : ""),
      fOrder(order),
      fWithTime(withTime),
      fNurTime(onlyTime),
      fAmMode(false)
{
  SetFontSize(11);
}

TDView::~TDView() = default;

void TDView::AttachedToWindow()
{
  if (BView* parent = Parent()) {
    // Size and colour come before the children: the button places are worked out from the bounds,
    // and each piece copies the panel's view colour.
    ResizeTo(parent->Bounds().Width() - 40, 75);
    SetViewColor(parent->ViewColor());
    MoveTo(45, 0);
  }
  AddButtons();
  AddPieces();

  // In time-only mode the hour takes the focus the day was given first.
  int32 focus = fNurTime ? kFieldHour : kFieldDay;
  // The fields are set directly, not through SetFocusOn, so the window gets no focus report at
  // this point.
  for (TDStringView* field : {fYear, fMonth, fDay, fHour, fMinute, fAmPm}) field->SetOnFocus(focus);

  // A mode chosen before the pieces existed.
  if (fAmMode)
    SetAmTimeMode(true);
}

void TDView::Draw(BRect) {}

void TDView::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kMsgFocusRequest:
      SetFocusOn(message, kFieldLeftEnd);
      break;
    case kMsgYearOrMonth:
      FollowMonth();
      break;
    case kMsgNewDay: {
      // The window gets a fresh message without data and reads the day from the field.
      BMessage day(kMsgNewDay);
      ToWindow(&day);
      break;
    }
    case kMsgNewHour:
    case kMsgNewMinute:
      ToWindow(message);
      break;
    case kMsgAmPm:
      // The hour field may not exist yet, since AM/PM reports depend on the stage of building. The
      // limits follow fAmMode, so that must be set before the AM/PM field reports.
      if (fHour != nullptr)
        fHour->SetRange(fAmMode ? 1 : 0, fAmMode ? 12 : 23);
      break;
    case kMsgQuitMode:
      // A missing entry gives -1, which matches neither button.
      AnswerKey(message->GetInt32("_QuitMod", -1));
      break;
    case kMsgTick:
    case B_MODIFIERS_CHANGED:
    case B_MOUSE_WHEEL_CHANGED:
      break;
    case kMsgLanguage:
      printf("TDView#");
      message->PrintToStream();
      break;
    default: {
      uint32 code = message->what;
      char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), '\0'};
      printf("TDView MR  '%s'\n", text);
      BView::MessageReceived(message);
      break;
    }
  }
}

void TDView::AnswerKey(int32 quitMode)
{
  // Without a waiting request the key is ignored before any button is looked at.
  if (!fHasTarget)
    return;
  BButton* button = quitMode == 1 ? fDoneButton : quitMode == 0 ? fCancelButton : nullptr;
  if (button != nullptr && button->IsEnabled())
    button->Invoke();
}

void TDView::SetFocusOn(BMessage* message, int32 fieldNo)
{
  if (message != nullptr) {
    message->FindInt32("_lfdnr", &fieldNo);
    // Without "_step" the named field is taken even if it is hidden; with it, hidden fields are
    // passed over in that direction.
    fieldNo = ShownFieldFrom(fieldNo, message->GetInt32("_step", 0));
  }
  // Every field hears the number, so the old holder drops the focus while the new one takes it.
  // The window is told afterwards and finds the fields already up to date.
  for (TDStringView* field : {fYear, fMonth, fDay, fHour, fMinute, fAmPm}) {
    if (field != nullptr)
      field->SetOnFocus(fieldNo);
  }
  BMessage report(kMsgFocusReport);
  report.AddInt32("_focus", fieldNo);
  report.AddInt32("_foctyp", FocusTypeOf(fieldNo));
  ToWindow(&report);
}

void TDView::GetDTValues(int32& year, int32& month, int32& day, int32& hour, int32& minute)
{
  if (fYear == nullptr)
    return;
  // The arguments work both ways: 0 on entry means "not wanted". A caller that wants the hour must
  // therefore pass something other than 0, or it gets its 0 back. In AM/PM mode the hour is the
  // twelve-hour figure, to be read together with fAmPm.
  if (year != 0)
    year = fYear->fValue;
  if (month != 0)
    month = fMonth->fValue;
  if (day != 0)
    day = fDay->fValue;
  if (hour != 0)
    hour = fHour->fValue;
  if (minute != 0)
    minute = fMinute->fValue;
}

void TDView::SetDTValues(int32 year, int32 month, int32 day, int32 hour, int32 minute)
{
  if (fYear == nullptr)
    return;
  // Only fValue changes. Apart from the month name, which is looked up while drawing, the shown
  // text stays old until FormatValue is called.
  if (year > 0)
    fYear->fValue = year;
  if (month > 0)
    fMonth->fValue = month;
  if (day >= 0)
    fDay->fValue = day;
  if (hour >= 0)
    fHour->fValue = hour;
  if (minute >= 0)
    fMinute->fValue = minute;
}

void TDView::HasTarget(bool hasTarget)
{
  fHasTarget = hasTarget;
  if (fDoneButton == nullptr)
    return;
  BWindow* window = Window();
  // The call may come from another thread, so the window is locked around the changes. The lock
  // counts nested calls, so the window's own thread can take it again; it is released only if it
  // was obtained.
  bool locked = window != nullptr && window->Lock();
  // Buttons already in the right state are left alone, which saves a redraw.
  if (fDoneButton->IsEnabled() != hasTarget)
    fDoneButton->SetEnabled(hasTarget);
  if (fCancelButton->IsEnabled() != hasTarget)
    fCancelButton->SetEnabled(hasTarget);
  if (fBcastButton->IsEnabled() == hasTarget)
    fBcastButton->SetEnabled(!hasTarget);
  if (locked)
    window->Unlock();
}

void TDView::SetAmTimeMode(bool amMode)
{
  printf(" SetAmTimeMode(bool %d)\n", amMode ? 1 : 0);
  fAmMode = amMode;
  // Before the pieces exist the mode is just stored, and AttachedToWindow calls again later.
  if (fAmPm == nullptr)
    return;
  if (amMode)
    SwitchToAmPm();
  else
    SwitchTo24Hours();
  fTimeEnd->Invalidate();
  // The report from this call comes back as kMsgAmPm and sets the hour limits for the new mode,
  // which is why fAmMode is stored at the start.
  fAmPm->FormatValue(fAmPm->fValue);
  Invalidate();
}

void TDView::AddButtons()
{
  BRect bounds = Bounds();
  struct {
    const char* name;
    int label;
    ButtonSpan span;
    int32 quitMode;
    BButton** member;
  } buttons[] = {
      {"done", 1, DoneButtonSpan(bounds.left, bounds.bottom), 1, &fDoneButton},
      {"cancel", 2, CancelButtonSpan(bounds.left, bounds.bottom), 0, &fCancelButton},
      {"bcast", 3, BroadcastButtonSpan(bounds.left, bounds.bottom), -1, &fBcastButton},
  };
  BMessage quit(kMsgQuitMode);
  quit.AddInt32("_QuitMod", 0);
  for (const auto& b : buttons) {
    // Each button takes ownership of its message and so needs a copy of its own.
    BMessage* message = new BMessage(quit);
    message->ReplaceInt32("_QuitMod", b.quitMode);
    BRect frame = ToRect(b.span);
    BButton* button =
        new BButton(frame, b.name, getLabel(b.label), message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
    button->SetFontSize(10);
    // Set after the font, so the final height is 22 whatever size the button chose for itself.
    button->ResizeTo(frame.Width(), 22);
    AddChild(button);
    *b.member = button;
  }
}

TDStringView* TDView::AddPiece(const PieceSpan& span, const char* name, const char* text, int32 fieldNo)
{
  TDStringView* piece =
      new TDStringView(BRect(span.left, fPieceTop, span.right, fPieceBottom), name, text, fieldNo);
  // The pieces sit on the panel's ground; only their box lines and the highlight stand out.
  piece->SetViewColor(ViewColor());
  // Hidden before it is attached, so it never appears for a moment. A hidden piece still exists,
  // and its value can be read and set.
  if (span.hidden)
    piece->Hide();
  AddChild(piece);
  return piece;
}

void TDView::AddPieces()
{
  BRect bounds = Bounds();
  PanelLayout layout = ComputePanelLayout(bounds.left, bounds.top, fOrder, fWithTime, fNurTime);
  // AddPiece reads these two, so they must be set before the first piece is made.
  fPieceTop = layout.top;
  fPieceBottom = layout.bottom;

  std::string yearText, monthText, dayText;
  if (fOrder == 1) {
    monthText = Cut(fDateText, 0, 2);
    dayText = Cut(fDateText, 3, 2);
    yearText = Cut(fDateText, 6, 4);
  } else if (fOrder == 2) {
    dayText = Cut(fDateText, 0, 2);
    monthText = Cut(fDateText, 3, 2);
    yearText = Cut(fDateText, 6, 4);
  } else {
    yearText = Cut(fDateText, 0, 4);
    monthText = Cut(fDateText, 5, 2);
    dayText = Cut(fDateText, 8, 2);
  }
  // The date takes ten characters in all three orders, so the time begins at 11 each time.
  std::string hourText = Cut(fDateText, 11, 2);
  std::string minuteText = Cut(fDateText, 14, 2);

  AddPiece(layout.dateLeftEnd, "randr", " ", kFieldLeftEnd);
  fYear = AddPiece(layout.year, "year", yearText.c_str(), kFieldYear);
  // The range has to follow at once, because a new field takes its first value as its upper limit.
  // A first value above the range is cut here and reported while later pieces are still missing.
  fYear->SetRange(1900, 2037);
  fSepA = AddPiece(layout.separatorA, "tprA", "/", kFieldSeparator);
  fMonth = AddPiece(layout.month, "mon", monthText.c_str(), kFieldMonth);
  fMonth->SetRange(1, 12);
  fSepB = AddPiece(layout.separatorB, "tprB", "/", kFieldSeparator);
  fDay = AddPiece(layout.day, "day", dayText.c_str(), kFieldDay);
  fDay->SetRange(1, 31);
  AddPiece(layout.dateRightEnd, "randr", "", kFieldRightEnd);

  AddPiece(layout.timeLeftEnd, "randr", " ", kFieldLeftEnd);
  fHour = AddPiece(layout.hour, "hour", hourText.c_str(), kFieldHour);
  fHour->SetRange(0, 23);
  fSepC = AddPiece(layout.separatorC, "tprC", ":", kFieldSeparator);
  fMinute = AddPiece(layout.minute, "min", minuteText.c_str(), kFieldMinute);
  fMinute->SetRange(0, 59);
  // The text "1" makes the starting value 1. The label appears once FormatValue runs.
  fAmPm = AddPiece(layout.amPm, "e24h", "1", kFieldAmPm);
  fAmPm->SetRange(1, 2);
  fTimeEnd = AddPiece(layout.timeEnd, "randr", "", kFieldRightEnd);
  // From the first moment, not only after the first change: a preset in February must not
  // offer a 31st.
  FollowMonth();
}

int32 TDView::ShownFieldFrom(int32 fieldNo, int32 step)
{
  if (step == 0)
    return fieldNo;
  // Six steps at most: with every field hidden the request stays as it came.
  for (int32 tries = 0; tries < 6; tries++) {
    TDStringView* field = FieldOf(fieldNo);
    // The requested field is tested first, so a visible one is taken without a further step. A
    // number that belongs to no editable field is returned as it came.
    if (field == nullptr || !field->IsHidden())
      return fieldNo;
    fieldNo = step > 0 ? NextFieldNo(fieldNo) : PreviousFieldNo(fieldNo);
  }
  return fieldNo;
}

TDStringView* TDView::FieldOf(int32 fieldNo) const
{
  switch (fieldNo) {
    case kFieldYear:
      return fYear;
    case kFieldMonth:
      return fMonth;
    case kFieldDay:
      return fDay;
    case kFieldHour:
      return fHour;
    case kFieldMinute:
      return fMinute;
    case kFieldAmPm:
      return fAmPm;
    default:
      return nullptr;
  }
}

void TDView::FollowMonth()
{
  // Needed while the panel is being built: a year of 2050 is cut to 2037 and reports here before
  // month and day exist.
  if (fMonth == nullptr || fDay == nullptr)
    return;
  // TagePerMonat counts months from 0, the field from 1.
  int32 days = TagePerMonat(fMonth->fValue - 1, fYear->fValue);
  // If the day is too high, this call cuts it and the window hears of the new day before it hears
  // of the new range.
  fDay->SetRange(1, days);
  fDay->Invalidate();
  BMessage range(kMsgDayRange);
  ToWindow(&range);
}

void TDView::ToWindow(BMessage* message)
{
  if (BWindow* window = Window())
    window->MessageReceived(message);
}

void TDView::SwitchToAmPm()
{
  // The flag guards the conversion: a second call would treat an hour that is already in
  // twelve-hour form as a 24-hour one.
  if (!fAmPmShown) {
    fAmPmShown = true;
    // Convert before anything reports the AM/PM value: its report narrows the hour range,
    // which would otherwise cut an afternoon hour down to 12.
    TwelveHour time = ToTwelveHour(fHour->fValue);
    fHour->fValue = time.hour;
    fAmPm->fValue = time.amPm;
    BRect frame = fAmPm->Frame();
    // The closing piece of the time box moves to the right of the AM/PM field; SwitchTo24Hours
    // puts it back in that field's place.
    fTimeEnd->MoveTo(frame.right + 1, frame.top);
    fAmPm->FormatValue(fAmPm->fValue);
    // In a panel without time the values are converted but the field stays hidden.
    if (fWithTime)
      fAmPm->Show();
    fHour->SetRange(1, 12);
    // The converted hour already fits the range, so SetRange leaves the text alone and it has to
    // be renewed here.
    fHour->FormatValue(fHour->fValue);
    return;
  }
  fHour->SetRange(1, 12);
}

void TDView::SwitchTo24Hours()
{
  if (fAmPmShown) {
    fAmPmShown = false;
    // Both values are read before the range changes.
    int32 hour = ToTwentyFourHour(fHour->fValue, fAmPm->fValue);
    fAmPm->Hide();
    fTimeEnd->MoveTo(fAmPm->Frame().LeftTop());
    // The range is widened first, since SetValue cuts at the upper limit: 15 would become 12 under
    // the old one.
    fHour->SetRange(0, 23);
    fHour->SetValue(hour);
    return;
  }
  fHour->SetRange(0, 23);
}
