#pragma once

#include <View.h>

class STMarkups;

// Mark types of a day cell: which kind of record marks the day first.
enum {
  MDT_UNSET = 0,
  MDT_LOCAL = 1,
  MDT_USER = 2,
  MDT_GLOBAL = 3,
  MDT_VEVENT = 4,
  MDT_WFREE = 5,
};

// One day of a month grid: its number in a small rounded box coloured by weekend, mark, event,
// today and selection. Learns its marks from the mark-day registry when it is made.
class DayView : public BView {
 public:
  DayView(BRect frame, const char* name, long year, long month, long day, float textOffset, bool weekend);

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  virtual void PrintToStream();

  int32 Day() const { return fDay; }
  int32 Month() const { return fMonth; }
  int32 Year() const { return fYear; }
  int32 MarkType() const { return fMarkType; }
  bool IsSelected() const { return fSelected; }
  void SetSelected(bool selected) { fSelected = selected; }
  bool IsWeekend() const { return fWeekend; }
  void SetWeekend(bool weekend) { fWeekend = weekend; }
  bool IsToday() const { return fIsToday; }
  void SetToday(bool today) { fIsToday = today; }
  bool IsEvent() const { return fEvent; }
  int32 WeekNumber() const { return fWeekNumber; }
  void SetWeekNumber(int32 week) { fWeekNumber = week; }
  float TextOffset() const { return fTextOffset; }

  // The registry all cells ask, and its today key as the newest cell read it.
  static STMarkups* markZgr;
  static int32 fToday;

 private:
  void TakeMarks();
  rgb_color FillColor();
  static void ShowMemo(int32 year, int32 month, int32 day);

  int32 fDay;
  int32 fMonth;
  int32 fYear;
  int32 fMarkType = MDT_UNSET;
  bool fSelected = false;
  bool fWeekend;
  bool fIsToday = false;
  bool fEvent = false;
  float fTextOffset;
  int32 fWeekNumber = 0;
  rgb_color fMarkColor;
};

// Sets a view's tool tip; traces when there is no view.
void AddToolTip(BView* view, const char* text);
