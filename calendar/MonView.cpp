/*
 * Lays out one month as child day cells and paints the header, title and week numbers around them.
 * DrawMonInfo derives the cell width from the view's size, and DrawTable places the cells with
 * that width, so after a change of size DrawMonInfo has to run first. DrawTable replaces all the
 * cells, while HighlightDay keeps them and only moves the selection. Clicks outside the cells ask
 * the window for the month or year field, and a secondary click also starts the export.
 */
#include "MonView.h"

#include <CalendarMath.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <cstdio>

#include "ControlMessages.h"
#include "DayView.h"
#include "Labels.h"

namespace {
constexpr rgb_color kViewColor = {232, 232, 232, 0};
constexpr rgb_color kInitialHigh = {55, 55, 55, 0};
constexpr rgb_color kText = {15, 15, 15, 0};
constexpr float kSeparatorTint = 1.295f;
constexpr int32 kMaxCells = 31;
// Header columns, Monday first: "Mo" ... "Sa", then "Su".
constexpr int32 kHeaderLabels[7] = {kLabelSunday + 1, kLabelSunday + 2, kLabelSunday + 3, kLabelSunday + 4,
                                    kLabelSunday + 5, kLabelSunday + 6, kLabelSunday};

// Locks the window holding a view for the time of a drawing step; views in a bitmap need none.
class WindowLock {
 public:
  explicit WindowLock(BView* view) : fWindow(view->Window())
  {
    // A failed lock is treated like a missing window, so the destructor unlocks only what was
    // really locked. Window locks nest, so Draw can take one while the window already holds its
    // own.
    if (fWindow && !fWindow->Lock())
      fWindow = nullptr;
  }
  ~WindowLock()
  {
    if (fWindow)
      fWindow->Unlock();
  }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

 private:
  BWindow* fWindow;
};
}  // namespace

MonView::MonView(BRect frame, const char* name, long aYear, int aMonth, int aDay, bool)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
      year(static_cast<int32>(aYear)),
      month(aMonth),
      day(aDay),
      fCursor(LocalDay(aDay, aMonth, static_cast<int>(aYear))),
      fMenuColor(ui_color(B_MENU_BACKGROUND_COLOR))
{
  SetViewColor(kViewColor);
  SetHighColor(kInitialHigh);
  SetFontSize(11);
}

MonView::~MonView()
{
  DeleteChilds();
}

DayView* MonView::DayAt(int32 index) const
{
  // Null for an index past the end as well as for a child of another type; the loops over the
  // cells skip both.
  return dynamic_cast<DayView*>(ChildAt(index));
}

void MonView::Draw(BRect)
{
  WindowLock lock(this);
  fMenuColor = ui_color(B_MENU_BACKGROUND_COLOR);
  const BRect b = Bounds();
  const float h = RowHeight();

  SetHighColor(fMenuColor);
  FillRoundRect(BRect(4, 7, b.right - 5, 8 * h + 8), 3, 3);
  SetViewColor(kViewColor);
  // The header uses the cell width left by the previous DrawMonInfo, or the initial 23 if none has
  // run.
  DrawHeader(h);

  SetHighColor(tint_color(fMenuColor, kSeparatorTint));
  StrokeLine(BPoint(b.left + 7, b.top + 22), BPoint(b.right - 8, b.top + 22));
  StrokeLine(BPoint(b.left + 7, b.bottom - 27), BPoint(b.right - 8, b.bottom - 27));
  DrawMonInfo();
}

void MonView::DrawHeader(float h)
{
  const float w = fCellWidth;
  SetHighColor(kText);
  SetLowColor(fMenuColor);
  char text[64];
  float baseline = h + 6 - 4;
  for (int c = 0; c < 7; c++) {
    BRect cell(c * w + 6, 7, c * w + 5 + w, h + 6);
    snprintf(text, sizeof(text), " %s", getLabel(kHeaderLabels[c]));
    DrawString(text, BPoint(cell.left + cell.Width() / 2 - 11, cell.bottom - 4));
    baseline = cell.bottom - 4;
  }
  if (HasWeekColumn()) {
    snprintf(text, sizeof(text), " %s", getLabel(kLabelWeek));
    DrawString(text, BPoint(Bounds().right - w + 2, baseline));
  }
}

void MonView::DrawMonInfo()
{
  const BRect b = Bounds();
  const float width = b.Width();
  fCellWidth = (width - 12) / 7;
  const float w = fCellWidth;

  SetHighColor(fMenuColor);
  SetLowColor(fMenuColor);
  FillRect(BRect(10, b.bottom - 24, 7 * w, b.bottom - 12));

  char title[96];
  snprintf(title, sizeof(title), "%s  %ld ", getLabel(kMonthLabelBase + month), static_cast<long>(year));
  SetHighColor(kText);
  DrawString(title, BPoint((7 * w - StringWidth(title)) / 2, b.bottom - 15));

  // Columns wider than 26 leave room for an eighth one: a width of 222 gives (222 - 12) / 7 = 30,
  // then 210 / 8 = 26.25. The title above is centred with w, which keeps the seven-column width.
  if (fCellWidth > 26) {
    fCellWidth = (width - 12) / 8;
    SetHighColor(fMenuColor);
    FillRect(BRect(b.right - 28, b.top + 24, b.right - 6, b.bottom - 30));
  }
  DrawWeekNumbers();
}

void MonView::DrawWeekNumbers()
{
  const BRect b = Bounds();
  int32 drawn = -1;
  const int32 count = CountChildren() < 32 ? CountChildren() : 32;
  for (int32 i = 0; i < count; i++) {
    DayView* cell = DayAt(i);
    if (!cell)
      continue;
    // Cells are in date order, so a number is drawn only where the week changes, beside that
    // week's first cell. May 2024 starts on a Wednesday and gets 18 to 22, five numbers for 31
    // cells.
    if (cell->WeekNumber() != drawn) {
      drawn = cell->WeekNumber();
      DrawWeekInfo(BPoint(b.right - 26, cell->Frame().bottom - 3), drawn);
    }
  }
}

void MonView::DrawWeekInfo(BPoint where, long week)
{
  const BRect b = Bounds();
  const float x = b.right - 26;
  if (fCellWidth < 24)
    return;
  SetHighColor(fMenuColor);
  FillRect(BRect(x, where.y - 12, x + 18, where.y + 1));

  char text[32];
  // Week 0 means the cell has no number; the ISO week of fCursor is printed in its place.
  if (week == 0)
    strftime(text, sizeof(text), "%V", &fCursor);
  else
    snprintf(text, sizeof(text), "%2ld", week);
  SetLowColor(fMenuColor);
  SetHighColor(kText);
  DrawString(text, BPoint(b.right - fCellWidth / 1.3f, where.y));
}

void MonView::DrawTable(bool highlight)
{
  WindowLock lock(this);
  DeleteChilds();

  const float w = fCellWidth;
  const float h = RowHeight();
  fCursor = LocalDay(1, month, year);
  // Turns the Sunday-first weekday into a Monday-first column: Monday 1 becomes 0, Sunday 0
  // becomes 6.
  int c = (fCursor.tm_wday + 6) % 7;
  int r = 1;
  for (int n = 1; n <= kMaxCells; n++) {
    fCursor = LocalDay(n, month, year);
    // LocalDay carries surplus days over, so 31 April comes back as 1 May and ends the loop. A
    // month outside 1 to 12 never matches and leaves the grid empty.
    if (fCursor.tm_mon + 1 != month)
      break;
    BRect frame(c * w + 7, r * h + 8, c * w + 5 + w, r * h + 24);
    fTextOffset = (w - 2) / 2 - 11;
    auto* cell = new DayView(frame, "anyDV", year, month, n, fTextOffset, false);
    if (highlight && n == day)
      cell->SetSelected(true);
    if (fCursor.tm_wday == 0 || fCursor.tm_wday == 6)
      cell->SetWeekend(true);
    AddChild(cell);
    cell->SetWeekNumber(WeekOfYear(n, month, year));
    if (++c > 6) {
      c = 0;
      r++;
    }
  }
  DrawMonInfo();
}

void MonView::HighlightDay()
{
  WindowLock lock(this);
  for (int32 i = CountChildren() - 1; i >= 0; i--) {
    DayView* cell = DayAt(i);
    if (!cell)
      continue;
    const bool selected = cell->Day() == day;
    // Only cells whose state changes are repainted, usually the old and the new day.
    if (selected != cell->IsSelected()) {
      cell->SetSelected(selected);
      cell->Draw(Bounds());
    }
  }
}

void MonView::DeleteChilds()
{
  // Each removal moves the remaining children down, so index 0 is taken until none is left.
  // Pointers to cells obtained earlier are invalid afterwards.
  while (BView* child = ChildAt(0)) {
    RemoveChild(child);
    delete child;
  }
}

void MonView::MouseDown(BPoint)
{
  BPoint where;
  uint32 buttons = 0;
  // The buttons of the press itself: a quick click may already be released.
  GetMouse(&where, &buttons, false);

  if (BWindow* window = Window()) {
    BMessage focus(kMsgFocusRequest);
    focus.AddInt32("_lfdnr", where.y < 138 ? kFieldMonth : kFieldYear);
    window->MessageReceived(&focus);
  }
  snooze(1000);
  if (buttons == B_SECONDARY_MOUSE_BUTTON)
    HtmCalendar();
}

void MonView::HtmCalendar()
{
  if (fExporter)
    fExporter(year, month);
}
