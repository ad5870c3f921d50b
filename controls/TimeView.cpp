/*
 * Shows a time as a dial or as two bars and turns clicks into a proposed new time. Drawing works
 * out the geometry for the current size and keeps it in the view, and MouseDown uses these stored
 * values to find what was hit, so picking relies on an earlier draw in the same form. A pick does
 * not change the view's own hour and minute: SendPick asks the window for the focus and sends the
 * time to the application. The secondary button switches between the two forms.
 */
#include "TimeView.h"

#include <Application.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <cstdio>

#include "ControlMessages.h"
#include "Labels.h"
#include "TwelveHour.h"

namespace {

// This colour and the next have alpha 0, so the drawing code passes them through Opaque before
// use.
const rgb_color kDefaColor = {216, 216, 216, 0};
const rgb_color kHighColor = {255, 255, 0, 0};
const rgb_color kTextColor = {15, 15, 15, 255};
const rgb_color kTextGround = {254, 254, 254, 255};
const rgb_color kHalfDayColor = {85, 80, 80, 255};
const rgb_color kHourHandOuter = {255, 120, 120, 255};
const rgb_color kHourHandInner = {255, 20, 20, 255};
const rgb_color kMinuteHandOuter = {120, 120, 255, 255};
const rgb_color kMinuteHandInner = {20, 20, 255, 255};
const rgb_color kHourBarColor = {25, 20, 20, 255};
const rgb_color kHourBarMark = {255, 255, 2, 255};
const rgb_color kMinuteBarColor = {232, 232, 232, 255};

BPoint OnArc(BPoint center, float angle, float radius)
{
  return BPoint(center.x + X_AnArc(angle, radius), center.y + Y_AnArc(angle, radius));
}

rgb_color Opaque(rgb_color color)
{
  color.alpha = 255;
  return color;
}

}  // namespace

TimeView::TimeView(BRect frame, const char* name, int32 hour, int32 minute, float textOffset, bool)
    : BView(frame, name, 0, B_WILL_DRAW),
      fHourValue(hour),
      fMinuteValue(minute),
      fAmMode(false),
      fAmPmValue(1),
      fTextOffset(textOffset),
      fAsCircle(true),
      fRadius(0),
      fInnerRadius(0),
      fTickColor(kDefaColor),
      fDialColor(kHighColor)
{
  SetViewColor(232, 232, 232);
  SetHighColor(55, 55, 55);
  SetFontSize(10);
}

TimeView::~TimeView()
{
  printf(" -tv ");
}

void TimeView::Draw(BRect updateRect)
{
  if (fAsCircle)
    DrawAsCircle(updateRect);
  else
    DrawAsBar(updateRect);
}

void TimeView::DrawAsCircle(BRect)
{
  // The frame fills the ground and must come first. Its rectangle is needed again for placing the
  // numerals.
  BRect panel = DrawFrame();
  BRect bounds = Bounds();
  DialGeometry dial = ComputeDial(bounds.Width(), bounds.Height());
  // Kept for MouseDown, so that a click is measured against the dial that is on the screen.
  fCenter = BPoint(dial.centerX, dial.centerY);
  fRadius = dial.radius;
  fInnerRadius = dial.innerRadius;

  // The large lighter disc is painted first and the smaller one over it, which leaves a ring
  // between the two radii.
  SetHighColor(Opaque(tint_color(fDialColor, B_LIGHTEN_1_TINT)));
  FillEllipse(fCenter, fRadius, fRadius);
  SetHighColor(Opaque(fDialColor));
  FillEllipse(fCenter, fInnerRadius, fInnerRadius);

  // Six o'clock carries the AM and PM texts instead of a mark.
  SetHighColor(Opaque(fTickColor));
  for (int i = 0; i < 12; i++) {
    if (i == 3)
      continue;
    // Each mark crosses the ring and reaches 2 units beyond it on both sides. The marks stand 30
    // degrees apart, so the skipped index 3 is the one at 90 degrees.
    StrokeLine(OnArc(fCenter, 30.0f * i, fInnerRadius - 2), OnArc(fCenter, 30.0f * i, fRadius + 2));
  }

  DrawNumerals(panel);
  DrawHalfDayTexts();
  // The hands come last so that they lie over marks, numerals and texts.
  DrawHands();
}

void TimeView::DrawAsBar(BRect)
{
  DrawFrame();
  BarGeometry bars = ComputeBars(Bounds().Width());
  // Kept for MouseDown in the same way as the dial's centre and radii.
  fHourBar = BRect(bars.hourBar.left, bars.hourBar.top, bars.hourBar.right, bars.hourBar.bottom);
  fMinuteBar = BRect(bars.minuteBar.left, bars.minuteBar.top, bars.minuteBar.right, bars.minuteBar.bottom);
  DrawHourBar();
  DrawMinuteBar();
}

void TimeView::MouseDown(BPoint where)
{
  BPoint pointer;
  uint32 buttons = 0;
  GetMouse(&pointer, &buttons, false);

  // The exact comparison means that the form switches when the secondary button is held alone.
  // Other clicks go on to the pick.
  if (buttons == B_SECONDARY_MOUSE_BUTTON) {
    fAsCircle = !fAsCircle;
    Invalidate();
    return;
  }

  ClockPick pick;
  if (fAsCircle) {
    // Rebuilt from the stored members instead of being computed anew, so drawing and picking
    // agree.
    DialGeometry dial;
    dial.centerX = fCenter.x;
    dial.centerY = fCenter.y;
    dial.radius = fRadius;
    dial.innerRadius = fInnerRadius;
    pick = PickOnDial(dial, where.x, where.y, fHourValue, fMinuteValue, fAmMode);
  } else {
    BarGeometry bars;
    bars.hourBar = {fHourBar.left, fHourBar.top, fHourBar.right, fHourBar.bottom};
    bars.minuteBar = {fMinuteBar.left, fMinuteBar.top, fMinuteBar.right, fMinuteBar.bottom};
    pick = PickOnBars(bars, where.x, where.y, fHourValue, fMinuteValue);
  }
  SendPick(pick);
}

BRect TimeView::DrawFrame()
{
  BRect bounds = Bounds();
  BRect panel(bounds.left + 2, bounds.top + 7, bounds.right - 2, bounds.bottom - 10);
  SetHighColor(ui_color(B_MENU_BACKGROUND_COLOR));
  FillRoundRect(panel, 3, 3);

  char time[32];
  // Two int32 values of up to 11 characters, the separator and the end mark need 26 bytes at most.
  snprintf(time, sizeof(time), "%02ld : %02ld", static_cast<long>(fHourValue),
           static_cast<long>(fMinuteValue));
  SetHighColor(kTextColor);
  SetLowColor(kTextGround);
  DrawString(time, BPoint(panel.left + fTextOffset + 5, panel.bottom - 4));
  DrawString(getLabel(fAmMode ? 10 : 18), BPoint(panel.right - 44, panel.bottom - 4));
  return panel;
}

void TimeView::DrawNumerals(BRect panel)
{
  BRect bounds = Bounds();
  BFont font(be_bold_font);
  // The numerals grow with the view: a panel 84 wide gives size 21, tabs reaching 10 units above
  // and below the centre, and a baseline about 7 below it.
  float size = panel.Width() / 4;
  font.SetSize(size);
  SetFont(&font);
  float half = size / 2.1f;
  float cy = fCenter.y;

  // Tabs of panel colour at both sides, behind the 9 and the 3.
  rgb_color menu = ui_color(B_MENU_BACKGROUND_COLOR);
  SetHighColor(menu);
  // Angles run counterclockwise from the right, so 270 plus 180 fills the right half of the
  // ellipse and 90 plus 180 the left half. Both tabs therefore bulge towards the middle.
  FillArc(BRect(bounds.left, cy - half, bounds.left + 18 + half, cy + half), 270, 180);
  FillArc(BRect(bounds.right - (17 + half), cy - half, bounds.right, cy + half), 90, 180);

  rgb_color white = {254, 254, 254, 255};
  SetHighColor(Opaque(tint_color(white, B_HIGHLIGHT_BACKGROUND_TINT)));
  SetLowColor(menu);
  float baseline = cy + size / 2.9f;
  DrawString("9", BPoint(panel.left + 5, baseline));
  DrawString("3", BPoint(panel.right - (StringWidth("3") + 2), baseline));
}

void TimeView::DrawHalfDayTexts()
{
  // This also undoes the large bold font of DrawNumerals. The font stays set in the view, and
  // DrawFrame relies on it for the time text of the next draw.
  BFont font(be_plain_font);
  font.SetSize(10);
  SetFont(&font);
  SetHighColor(kHalfDayColor);
  SetLowColor(Opaque(fDialColor));
  const char* am = getLabel(kLabelAm);
  const char* pm = getLabel(kLabelPm);
  float ringY = fCenter.y + fRadius - 3;
  float discY = fCenter.y + fInnerRadius - 5;
  // The two texts trade places with the mode: in AM/PM mode AM stands on the ring and PM on the
  // inner disc, otherwise the other way round.
  DrawString(am, BPoint(fCenter.x - StringWidth(am) / 2, fAmMode ? ringY : discY));
  DrawString(pm, BPoint(fCenter.x - StringWidth(pm) / 2, fAmMode ? discY : ringY));
}

void TimeView::DrawHands()
{
  SetLineMode(B_BUTT_CAP, B_MITER_JOIN, 10);

  BPoint hourEnd = OnArc(fCenter, HourHandAngle(fHourValue, fMinuteValue), fInnerRadius + 2);
  // Each hand is drawn twice, wide and pale, then narrow and strong. Widths of 6.5 and 4.5 leave a
  // pale rim of 1 unit on either side.
  SetPenSize(6.5f);
  SetHighColor(kHourHandOuter);
  StrokeLine(fCenter, hourEnd);
  SetPenSize(4.5f);
  SetHighColor(kHourHandInner);
  StrokeLine(fCenter, hourEnd);

  BPoint minuteEnd = OnArc(fCenter, MinuteHandAngle(fMinuteValue), fRadius + 2);
  SetPenSize(4);
  SetHighColor(kMinuteHandOuter);
  StrokeLine(fCenter, minuteEnd);
  SetPenSize(2);
  SetHighColor(kMinuteHandInner);
  StrokeLine(fCenter, minuteEnd);

  // The pen size stays set in the view, and the marks and outlines drawn next time expect 1.
  SetPenSize(1);
}

void TimeView::DrawHourBar()
{
  BRect bar = fHourBar;
  // 26 units make 24 hour cells and a margin of one on each side. At a width of 260 a unit is 10,
  // cell 6 runs from 70 to 80 and its mark stands at 75.
  float unit = Bounds().Width() / 26;
  SetHighColor(tint_color(kHourBarColor, B_LIGHTEN_2_TINT));
  FillRoundRect(bar, 3, 3);
  SetHighColor(kHourBarMark);
  // With a unit of 10 and a bar 240 wide the tip lies at 120 + 15 = 135, the same place as the
  // mark of hour 12.
  FillTriangle(BPoint(bar.left + 5, bar.bottom), BPoint(bar.right - 5, bar.bottom),
               BPoint(bar.Width() / 2 + 1.5f * unit, bar.top));

  int32 highlighted = HighlightedHourCell(fHourValue, fAmMode, fAmPmValue);
  // A result outside 0 to 23 leaves the bar without a highlighted cell.
  if (highlighted >= 0 && highlighted < 24) {
    SetHighColor(kHourHandInner);
    FillRoundRect(BRect(unit + highlighted * unit, bar.top, unit + (highlighted + 1) * unit, bar.bottom), 3,
                  3);
  }

  SetHighColor(kTextColor);
  for (int i : {6, 12, 18}) {
    float x = unit + i * unit + unit / 2;
    StrokeLine(BPoint(x, 31), BPoint(x, 70));
    if (i == 12)
      continue;
    const char* text = fAmMode ? getLabel(i == 6 ? 88 : 89) : (i == 6 ? "6" : "18");
    DrawString(text, BPoint(x - 8, 22));
  }
  // The outline is drawn last, because the highlighted cell fills the full height of the bar and
  // would cover it.
  StrokeRoundRect(bar, 3, 3);
}

void TimeView::DrawMinuteBar()
{
  BRect bar = fMinuteBar;
  SetHighColor(tint_color(kMinuteBarColor, B_LIGHTEN_1_TINT));
  FillRoundRect(bar, 3, 3);
  SetHighColor(tint_color(kMinuteHandInner, B_LIGHTEN_2_TINT));
  FillTriangle(BPoint(bar.left, bar.top + bar.Height() / 2), BPoint(bar.right - 2, bar.top + 1),
               BPoint(bar.right - 2, bar.bottom - 1));

  // One unit less at the top and bottom keeps the highlighted minute inside the outline.
  BRect cells = bar.InsetByCopy(0, 1);
  // Sixty equal cells: with 240 units each is 4 wide, so minute 15 covers 60 to 64 from the left
  // and its mark stands at 62.
  float width = cells.Width() / 60;
  auto cellLeft = [&](int j) { return cells.left + j * width; };
  if (fMinuteValue >= 0 && fMinuteValue < 60) {
    SetHighColor(kMinuteHandInner);
    FillRoundRect(BRect(cellLeft(fMinuteValue), cells.top, cellLeft(fMinuteValue + 1), cells.bottom), 2, 2);
  }

  SetHighColor(kTextColor);
  for (int j : {15, 30, 45}) {
    float x = cellLeft(j) + width / 2;
    StrokeLine(BPoint(x, 92), BPoint(x, 129));
  }
  DrawString("0", BPoint(cellLeft(2) - 8, 83));
  DrawString("30", BPoint(cellLeft(30) - 8, 83));
  DrawString("59", BPoint(cellLeft(58) - 8, 83));
  StrokeRoundRect(bar, 3, 3);
}

void TimeView::SendPick(const ClockPick& pick)
{
  // A focusField of 0 means that no field is to be focused; the time is sent either way.
  if (pick.focusField != 0) {
    BMessage focus(kMsgFocusRequest);
    focus.AddInt32("_lfdnr", pick.focusField);
    // A direct call, so the focus has moved before the time message is sent. The snooze that
    // follows lasts 1000 microseconds.
    if (BWindow* window = Window())
      window->MessageReceived(&focus);
    snooze(1000);
  }
  BMessage time(kMsgClockTime);
  time.AddInt32("_tsep", pick.part);
  time.AddInt32("_hour", pick.hour);
  time.AddInt32("_min", pick.minute);
  // The cast selects the overload that takes a reply handler. With the infinite timeout the call
  // waits while the application's message queue is full instead of dropping the pick.
  be_app_messenger.SendMessage(&time, static_cast<BHandler*>(nullptr), B_INFINITE_TIMEOUT);
}
