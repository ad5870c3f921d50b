#pragma once

#include <View.h>

#include <ctime>
#include <functional>

class DayView;

// One month as a Monday-first grid of day cells under a weekday header, with ISO week numbers
// in a wide view and the month's name and year at the bottom. The owner writes year, month and
// day, then calls DrawMonInfo and DrawTable (or HighlightDay when only the day moved).
class MonView : public BView {
 public:
  MonView(BRect frame, const char* name, long year, int month, int day, bool);
  ~MonView() override;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;

  // What a secondary click on the month starts (the export, which the window wires in).
  using Exporter = std::function<void(long year, long month)>;
  void SetExporter(Exporter exporter) { fExporter = std::move(exporter); }
  virtual void HtmCalendar();
  virtual void DrawTable(bool highlight);
  virtual void DrawWeekInfo(BPoint where, long week);
  virtual void DrawMonInfo();
  virtual void HighlightDay();
  virtual void DeleteChilds();

  DayView* DayAt(int32 index) const;
  float CellWidth() const { return fCellWidth; }

  int32 year;
  int32 month;
  int32 day;
  float fTextOffset = 0;

 private:
  float RowHeight() const { return Bounds().Height() / 9; }
  bool HasWeekColumn() const { return fCellWidth > 26; }
  void DrawHeader(float rowHeight);
  void DrawWeekNumbers();

  Exporter fExporter;
  struct tm fCursor;
  float fCellWidth = 23;
  rgb_color fMenuColor;
};
