#pragma once

#include <String.h>
#include <View.h>

class BButton;
class TDStringView;

// The date/time entry panel: year, month and day in one rounded box, hour and minute (and the
// AM/PM field in AM/PM mode) in a second one, and the "OK", "Cancel" and "Broadcast" buttons.
// It keeps the day range in step with month and year and the hour range with the mode, decides
// which field has the focus and reports focus and value changes to the window by direct calls.
//
// The field members are public: the window reads their fValue straight from the panel.
class TDView : public BView {
 public:
  // dateText reads "%Y/%m/%d %H:%M" in order 0, "%m/%d/%Y %H:%M" in order 1 and "%d/%m/%Y %H:%M"
  // in order 2. The pieces are built when the panel is attached to a window.
  TDView(const char* dateText, const char* tag, int32 order, bool withTime, bool onlyTime);
  ~TDView() override;

  void AttachedToWindow() override;
  void Draw(BRect updateRect) override;
  void MessageReceived(BMessage* message) override;

  // Focuses field n, or the one named by the message's "_lfdnr", and reports 'CUFO'.
  virtual void SetFocusOn(BMessage* message, int32 fieldNo);
  // Every argument that comes in non-zero receives its field's value.
  virtual void GetDTValues(int32& year, int32& month, int32& day, int32& hour, int32& minute);
  // Stores values (year and month above 0, the others 0 or above) without range check or report.
  virtual void SetDTValues(int32 year, int32 month, int32 day, int32 hour, int32 minute);
  // true while a date request waits: "OK" and "Cancel" on, "Broadcast" off; false the reverse.
  virtual void HasTarget(bool hasTarget);
  // Switches between 24-hour and AM/PM mode; the chosen time of day is kept.
  virtual void SetAmTimeMode(bool amMode);

  // Enter (1) or Escape (0), from a field or with none focused: while a request waits, what a
  // click on "OK" or "Cancel" does; without one the keys do nothing.
  void AnswerKey(int32 quitMode);

  BString fDateText;
  BString fTag;
  int32 fOrder;
  bool fWithTime;
  bool fNurTime;
  bool fAmMode;

  TDStringView* fYear = nullptr;
  TDStringView* fMonth = nullptr;
  TDStringView* fDay = nullptr;
  TDStringView* fHour = nullptr;
  TDStringView* fMinute = nullptr;
  TDStringView* fAmPm = nullptr;
  TDStringView* fSepA = nullptr;
  TDStringView* fSepB = nullptr;
  TDStringView* fSepC = nullptr;
  TDStringView* fTimeEnd = nullptr;
  BButton* fDoneButton = nullptr;
  BButton* fCancelButton = nullptr;
  BButton* fBcastButton = nullptr;

 private:
  void AddButtons();
  void AddPieces();
  TDStringView* AddPiece(const struct PieceSpan& span, const char* name, const char* text, int32 fieldNo);
  void FollowMonth();
  // A focus move ("_step" 1 forwards, -1 backwards) passes over hidden fields; 0 goes nowhere else.
  int32 ShownFieldFrom(int32 fieldNo, int32 step);
  TDStringView* FieldOf(int32 fieldNo) const;
  void ToWindow(BMessage* message);
  void SwitchToAmPm();
  void SwitchTo24Hours();

  bool fAmPmShown = false;  // the AM/PM field and the time end beside it are laid out
  bool fHasTarget = false;  // HasTarget's last word: a request waits
  float fPieceTop = 0;
  float fPieceBottom = 0;
};
