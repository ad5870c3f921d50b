#pragma once

#include <View.h>

#include "ClockGeometry.h"

// The clock shown while a time field is edited: a dial with hour and minute hands (the default)
// or two bars of 24 hour and 60 minute cells. A secondary click switches the style; any other
// click picks an hour or a minute and sends it to the application as 'CTIM' ("_tsep" 2 hour,
// 1 minute, 0 nothing; "_hour" always an hour of the day, 0 to 23 or 24 at the bar's edge;
// "_min"). The window writes the time members before it asks for a redraw.
class TimeView : public BView {
 public:
  TimeView(BRect frame, const char* name, int32 hour, int32 minute, float textOffset, bool);
  ~TimeView() override;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;

  virtual void DrawAsCircle(BRect updateRect);
  virtual void DrawAsBar(BRect updateRect);

  int32 fHourValue;  // in AM/PM mode the 12-hour value
  int32 fMinuteValue;
  bool fAmMode;
  int32 fAmPmValue;  // 1 AM, 2 PM
  float fTextOffset;
  bool fAsCircle;

  // The geometry of the last drawing; clicks are read against it.
  BPoint fCenter;
  float fRadius;
  float fInnerRadius;
  BRect fHourBar;
  BRect fMinuteBar;

  rgb_color fTickColor;
  rgb_color fDialColor;

 private:
  BRect DrawFrame();
  void DrawNumerals(BRect panel);
  void DrawHalfDayTexts();
  void DrawHands();
  void DrawHourBar();
  void DrawMinuteBar();
  void SendPick(const ClockPick& pick);
};
