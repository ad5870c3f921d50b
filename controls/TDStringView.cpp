/*
 * Runs one field of the date and time panel: it holds a number with its limits, turns keys,
 * clicks, wheel turns, list choices and scripts into a new number, and draws it. Each input path
 * stores fValue first and then calls FormatValue, which sets the text and reports through Report.
 * The report is a direct call into the parent, so the panel may read fValue or change this field's
 * range before the call returns. The panel grants the focus through SetOnFocus, and fHasFocus then
 * decides whether input changes the value or merely asks for the focus.
 */
#include "TDStringView.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ArrowPictures.h"
#include "ControlMessages.h"
#include "FieldRules.h"
#include "Labels.h"
#include "PixelArt.h"

namespace {

const rgb_color kInkColor = {12, 12, 12, 255};
const rgb_color kHighlightColor = {255, 255, 0, 255};

// The AM/PM field shows only two characters when it is this narrow.
constexpr float kNarrowAmPmWidth = 40;

// The first count characters of a UTF-8 text, never cutting a character in two.
std::string FirstCharacters(const char* text, int count)
{
  std::string result;
  for (const char* p = text; *p != '\0'; p++) {
    // Bytes of the form 10xxxxxx continue a character. With count 2, the text "aéb" keeps a and
    // both bytes of é, and the loop stops at b, the first start byte found when count is 0.
    bool startsCharacter = (static_cast<uint8>(*p) & 0xc0) != 0x80;
    if (startsCharacter && count-- == 0)
      break;
    result += *p;
  }
  return result;
}

bool IsScripting(uint32 code)
{
  switch (code) {
    case B_GET_PROPERTY:
    case B_SET_PROPERTY:
    case B_CREATE_PROPERTY:
    case B_DELETE_PROPERTY:
    case B_COUNT_PROPERTIES:
    case B_EXECUTE_PROPERTY:
    case B_GET_SUPPORTED_SUITES:
      return true;
    default:
      return false;
  }
}

std::string Formatted(const char* format, int32 value)
{
  char text[24];
  // The cast matches the %ld in the formats on any size of long, and 24 bytes are ample for an
  // int32 of at most 11 characters.
  snprintf(text, sizeof(text), format, static_cast<long>(value));
  return text;
}

}  // namespace

// The first text also sets fMax, so a field that starts at "09" cannot go above 9 until SetRange
// is called. A text without a leading number, such as a separator, gives 0. The fine arrows are
// made from the plain ones, so the plain ones must stay declared before them in the class.
TDStringView::TDStringView(BRect frame, const char* name, const char* text, int32 fieldNo)
    : BStringView(frame, name, text, B_FOLLOW_LEFT, B_WILL_DRAW),
      fFieldNo(fieldNo),
      fValue(atoi(text != nullptr ? text : "")),
      fMin(0),
      fMax(fValue),
      fHasFocus(false),
      fUpArrow(CreateUpArrow()),
      fDownArrow(CreateDownArrow()),
      fFineUpArrow(CreateScale2x(fUpArrow)),
      fFineDownArrow(CreateScale2x(fDownArrow))
{
  SetAlignment(B_ALIGN_CENTER);
  SetFontSize(11);
}

TDStringView::~TDStringView()
{
  // The field owns all four pictures. A fine one may be null, which delete accepts.
  delete fUpArrow;
  delete fDownArrow;
  delete fFineUpArrow;
  delete fFineDownArrow;
}

void TDStringView::SetValue(int32 value)
{
  // A value below fMin is stored as it is. The new value is reported even when it equals the old
  // one.
  fValue = value > fMax ? fMax : value;
  FormatValue(fValue);
}

void TDStringView::SetRange(int32 min, int32 max)
{
  if (min > max)
    std::swap(min, max);
  fMin = min;
  fMax = max;
  // Narrowing the range can itself cause a report: a day of 31 given the range 1 to 28 becomes 28
  // and tells the panel. A value that still fits stays silent, which keeps the panel and its
  // fields from calling each other without end.
  if (fValue > fMax) {
    fValue = fMax;
    FormatValue(fValue);
  }
}

void TDStringView::SetOnFocus(int32 fieldNo)
{
  if (!IsEditable()) {
    fHasFocus = false;
    return;
  }
  // The panel calls this on all its editable fields with the same number, so the one that matches
  // gains the focus and the others give it up.
  fHasFocus = fieldNo == fFieldNo;
  MakeFocus(fHasFocus);
  Invalidate();
}

// Works from the argument and does not store it. Callers set fValue beforehand, because the day,
// month and year reports carry no number and their receiver has to read it from the field.
void TDStringView::FormatValue(int32 value)
{
  switch (fFieldNo) {
    case kFieldAmPm: {
      const char* label = getLabel(AmPmLabel(value));
      SetText(Bounds().Width() < kNarrowAmPmWidth ? FirstCharacters(label, 2).c_str() : label);
      BMessage report(kMsgAmPm);
      report.AddInt32("_ap", value);
      Report(&report);
      break;
    }
    case kFieldMinute: {
      SetText(Formatted("%02ld", value).c_str());
      BMessage report(kMsgNewMinute);
      // The space inside the key is part of its name, so a reader must spell it the same way.
      report.AddInt32("_ min", value);
      Report(&report);
      break;
    }
    case kFieldHour: {
      // The hour reports before it shows the new text.
      BMessage report(kMsgNewHour);
      report.AddInt32("_h", value);
      Report(&report);
      SetText(Formatted("%02ld", value).c_str());
      break;
    }
    case kFieldDay: {
      SetText(Formatted("%02ld", value).c_str());
      Invalidate();
      BMessage report(kMsgNewDay);
      Report(&report);
      break;
    }
    case kFieldMonth: {
      SetText(getLabel(MonthLabel(value)));
      // Month and year share one message since either can change the number of days in the month.
      BMessage report(kMsgYearOrMonth);
      Report(&report);
      break;
    }
    case kFieldYear: {
      SetText(Formatted("%4ld", value).c_str());
      BMessage report(kMsgYearOrMonth);
      Report(&report);
      break;
    }
    default:
      break;
  }
}

void TDStringView::AddPopup(BPoint where)
{
  if (!fHasFocus) {
    printf(" ...please select first\n");
    return;
  }
  if (fFieldNo > kFieldMinute) {
    printf(" ...wrong type\n");
    return;
  }

  BPopUpMenu* menu = new BPopUpMenu("TDSV_popupmenu", true, true);
  BFont font;
  menu->GetFont(&font);
  font.SetSize(12);
  menu->SetFont(&font);

  BMessage choice(kMsgPopupChoice);
  choice.AddInt32("from_type", fFieldNo);
  choice.AddInt32("old_value", fValue);
  // The key has to exist already, because ReplaceInt32 in the loop changes an entry but does not
  // add one.
  choice.AddInt32("new_value", fValue);
  for (int32 n : PopupValues(fFieldNo, fValue, fMax)) {
    choice.ReplaceInt32("new_value", n);
    std::string label = " ";
    label += fFieldNo == kFieldMonth ? getLabel(MonthLabel(n)) : Formatted("%ld", n);
    // Each item owns its own copy of the message, with its own new_value; the choice on the stack
    // is just the pattern.
    BMenuItem* item = new BMenuItem(label.c_str(), new BMessage(choice));
    item->SetEnabled(n != fValue);
    item->SetMarked(n == fValue);
    // The choice comes back to this field's MessageReceived and ends in TakePopupChoice.
    item->SetTarget(this);
    menu->AddItem(item);
  }
  // Go is asynchronous here and returns while the menu is still open, so the menu must delete
  // itself once it closes.
  menu->SetAsyncAutoDestruct(true);
  menu->Go(ConvertToScreen(where), true, false, true);
}

void TDStringView::KeyUp(const char* bytes, int32 numBytes)
{
  if (numBytes < 1 || bytes == nullptr)
    return;
  // The first byte alone decides the action, together with the kind of field.
  KeyAction action = KeyActionFor(static_cast<uint8>(bytes[0]), fFieldNo);
  switch (action.command) {
    case KeyCommand::kFocus: {
      // Tab and the arrows tell the panel which way they move, so that it can pass over a
      // hidden field; Home names its field.
      BMessage request(kMsgFocusRequest);
      request.AddInt32("_lfdnr", action.argument);
      if (action.direction != 0)
        request.AddInt32("_step", action.direction);
      Report(&request);
      return;
    }
    case KeyCommand::kQuit: {
      BMessage quit(kMsgQuitMode);
      quit.AddInt32("_QuitMod", action.argument);
      Report(&quit);
      return;
    }
    case KeyCommand::kMenu: {
      BMessage menu(kMsgMenu);
      menu.AddInt32("m_id", action.argument);
      Report(&menu);
      return;
    }
    case KeyCommand::kStep:
      StepBy(action.argument);
      return;
  }
}

void TDStringView::MouseDown(BPoint where)
{
  if (!IsEditable())
    return;
  MakeFocus(true);
  BPoint pointer;
  uint32 buttons = 0;
  // The false makes GetMouse read the present state of the mouse instead of taking mouse messages
  // out of the window's queue.
  GetMouse(&pointer, &buttons, false);

  // The comparison is exact: the list opens when the secondary button is held alone, and any other
  // combination counts as a step click.
  if (fHasFocus && buttons == B_SECONDARY_MOUSE_BUTTON) {
    AddPopup(pointer);
    return;
  }
  if (fHasFocus) {
    StepBy(ClickStep(where.y));
    return;
  }
  // The first click only focuses the field.
  fHasFocus = true;
  RequestFocus(fFieldNo);
  // fValue is public and may have been stored above the limit. It is cut here without a report.
  if (fValue > fMax) {
    fValue = fMax;
    Invalidate();
  }
}

void TDStringView::MessageReceived(BMessage* message)
{
  // Scripting (asking a field for its text) is no user input and must not move the focus.
  if (IsEditable() && !fHasFocus && !IsScripting(message->what)) {
    // The message that brings the focus is used up. The first wheel turn over an unfocused field
    // selects it and leaves its value alone.
    RequestFocus(fFieldNo);
    return;
  }
  if (AnswerValueScripting(message))
    return;
  switch (message->what) {
    case kMsgPopupChoice:
      TakePopupChoice(message);
      break;
    case B_MOUSE_WHEEL_CHANGED:
      TurnWheel(message);
      break;
    // Swallowed here so that they neither reach the base class nor fill the output.
    case kMsgTick:
    case B_MODIFIERS_CHANGED:
    case kMsgUnmappedKeyDown:
    case kMsgUnmappedKeyUp:
      break;
    default: {
      uint32 code = message->what;
      // The code is printed as four characters, highest byte first.
      char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), '\0'};
      printf("TStringView MR  '%s'\n", text);
      BStringView::MessageReceived(message);
      break;
    }
  }
}

BHandler* TDStringView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                         const char* property)
{
  // Returning this view sends the script message on to MessageReceived, where AnswerValueScripting
  // takes it. Other properties stay with BStringView.
  if (what == B_DIRECT_SPECIFIER && property != nullptr && strcmp(property, "Value") == 0)
    return this;
  return BStringView::ResolveSpecifier(message, index, specifier, what, property);
}

// "Value" of a field, read and set from a script as the keys would set it (the panel hears of
// the new value, so the day range still follows month and year).
bool TDStringView::AnswerValueScripting(BMessage* message)
{
  if (message->what != B_GET_PROPERTY && message->what != B_SET_PROPERTY)
    return false;
  int32 index = 0;
  BMessage specifier;
  int32 form = 0;
  const char* property = nullptr;
  // Everything but a direct "Value" request is left to the base class, and no reply has been sent
  // by then.
  if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK || property == nullptr ||
      strcmp(property, "Value") != 0 || form != B_DIRECT_SPECIFIER)
    return false;

  BMessage reply(B_REPLY);
  if (message->what == B_GET_PROPERTY) {
    reply.AddInt32("result", fValue);
    reply.AddInt32("error", B_OK);
  } else {
    int32 value = 0;
    status_t status = message->FindInt32("data", &value);
    // A script value is refused rather than wrapped or cut: with the range 1 to 28, setting 31
    // answers B_BAD_VALUE and the field stays as it was. A message without "data" answers with the
    // error of FindInt32.
    if (status == B_OK && IsEditable() && value >= fMin && value <= fMax) {
      fValue = value;
      FormatValue(fValue);
      Invalidate();
    } else if (status == B_OK) {
      status = B_BAD_VALUE;
    }
    reply.AddInt32("error", status);
  }
  // The reply goes out after FormatValue, so the panel has already dealt with the new value when
  // the script goes on.
  message->SendReply(&reply);
  return true;
}

void TDStringView::Draw(BRect)
{
  // Painted from back to front: box line, highlight, then the text on top.
  DrawBoxLine();
  if (fHasFocus)
    DrawHighlight();
  if (fValue > fMax) {
    // After this cut the next pass finds nothing above fMax, so the Invalidate does not repeat
    // itself.
    fValue = fMax;
    Invalidate();
  }

  BRect bounds = Bounds();
  float half = bounds.Width() / 2;
  // The month name is looked up from fValue on each draw, so a directly stored month shows at the
  // next redraw. Other fields show the text that was last set.
  const char* text = fFieldNo == kFieldMonth ? getLabel(MonthLabel(fValue)) : Text();
  if (text == nullptr)
    text = "";
  // In a view 40 wide, a text of 12 starts at 20 - 6 = 14, and a month name of that width at 16.
  float x = half - StringWidth(text) / 2 + (fFieldNo == kFieldMonth ? 2 : 0);
  SetHighColor(kInkColor);
  // Only the letters are painted, so the highlight stays visible around them.
  SetDrawingMode(B_OP_OVER);
  DrawString(text, BPoint(x, bounds.Height() / 2 + 4));
  SetDrawingMode(B_OP_COPY);
}

bool TDStringView::IsEditable() const
{
  return IsEditableField(fFieldNo);
}

// The messages passed in live on the callers' stacks, so a receiver must not keep the pointer.
void TDStringView::Report(BMessage* message)
{
  // A direct call: the panel (and whatever it triggers in the window) has finished before the
  // field goes on.
  if (BView* parent = Parent())
    parent->MessageReceived(message);
  else if (BWindow* window = Window())
    window->MessageReceived(message);
}

void TDStringView::RequestFocus(int32 fieldNo)
{
  BMessage request(kMsgFocusRequest);
  request.AddInt32("_lfdnr", fieldNo);
  Report(&request);
}

void TDStringView::StepBy(int32 step)
{
  // The raw sum may lie outside the range; WrapValue gets both limits to bring it back. The result
  // is stored before the report, since the panel reads it from there.
  fValue = WrapValue(fValue + step, fMin, fMax);
  FormatValue(fValue);
}

void TDStringView::TakePopupChoice(BMessage* message)
{
  int32 value = fValue;
  message->FindInt32("new_value", &value);
  // The range may have narrowed while the list was open, for instance after a change of month. A
  // choice that no longer fits is dropped and the old value is reported again.
  if (value >= fMin && value <= fMax)
    fValue = value;
  printf(" TDStringView choice %ld -> %ld\n", static_cast<long>(value), static_cast<long>(fValue));
  FormatValue(fValue);
  Invalidate();
}

void TDStringView::TurnWheel(BMessage* message)
{
  float delta = 0;
  message->FindFloat("be:wheel_delta_y", &delta);
  int32 step = WheelStep(delta, fFieldNo);
  if (step != 0)
    fValue += step;
  // Runs for a step of 0 as well, so a wheel message ends in a report even when the value stays
  // the same.
  fValue = WrapValue(fValue, fMin, fMax);
  FormatValue(fValue);
  Invalidate();
}

void TDStringView::DrawBoxLine()
{
  BRect bounds = Bounds();
  // The box is wider than the view, so its sides are clipped away and only the top and bottom
  // lines show. Neighbouring pieces thus join into one long box. With bounds from 0 to 40 it runs
  // from -3 to 43, while a right end piece stops at 39 and shows its closing side.
  BRect box(bounds.left - 4, bounds.top + 9, bounds.right + 4, bounds.bottom - 9);
  if (fFieldNo == kFieldRightEnd)
    box.right = bounds.right;
  if (fFieldNo == kFieldLeftEnd)
    box.left = bounds.left;
  box.right -= 1;
  box.left += 1;
  SetHighColor(kInkColor);
  StrokeRoundRect(box, 3, 3);
}

void TDStringView::DrawHighlight()
{
  BRect bounds = Bounds();
  // The 13 units left free above and below hold the arrows: the upper one ends at 10 and the lower
  // one starts 10 above the bottom.
  BRect area(bounds.left + 1, bounds.top + 13, bounds.right - 1, bounds.bottom - 13);
  SetHighColor(kHighlightColor);
  FillRect(area);
  SetHighColor(kInkColor);
  StrokeRoundRect(BRect(bounds.left, bounds.top + 13, bounds.right, bounds.bottom - 13), 2, 2);

  // Whole pixels keep the arrow pictures sharp. On a scaled window the pictures of twice the
  // resolution fill the same 12 by 8 units, their pixels the screen's.
  float arrowLeft = floorf(bounds.Width() / 2) - 6;
  bool fine = Window() != nullptr && Window()->Scale() >= 1.5f;
  BRect up(arrowLeft, 3, arrowLeft + 11, 3 + 7);
  BRect down = up.OffsetToCopy(arrowLeft, bounds.bottom - 10);
  SetDrawingMode(B_OP_OVER);
  DrawBitmap(fine ? fFineUpArrow : fUpArrow, up);
  DrawBitmap(fine ? fFineDownArrow : fDownArrow, down);
  SetDrawingMode(B_OP_COPY);
}
