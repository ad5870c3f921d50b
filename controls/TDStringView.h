#pragma once

#include <StringView.h>

class BBitmap;
class BMessage;

// One piece of the entry panel: an editable numeric field (year, month, day, hour, minute,
// AM/PM) or a decoration (the ends of a box, a separator). An editable field steps its value by
// keys, clicks, the wheel and a value list, re-formats its text after every change and reports
// to its parent view by a direct call of the parent's message handler.
//
// The value members are public: the window reads fValue straight from the panel's fields and
// may store fValue and call FormatValue itself.
class TDStringView : public BStringView {
 public:
  TDStringView(BRect frame, const char* name, const char* text, int32 fieldNo);
  ~TDStringView() override;

  void SetValue(int32 value);           // clamps from above only
  void SetRange(int32 min, int32 max);  // swapped when min > max; clamps the value from above
  void SetOnFocus(int32 fieldNo);       // this field takes the focus when the number is its own
  void FormatValue(int32 value);        // sets the text for the value and reports it
  void AddPopup(BPoint where);          // opens the value list at a point of the view

  void KeyUp(const char* bytes, int32 numBytes) override;
  void MouseDown(BPoint where) override;
  void MessageReceived(BMessage* message) override;
  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                             const char* property) override;
  void Draw(BRect updateRect) override;

  int32 fFieldNo;
  int32 fValue;
  int32 fMin;
  int32 fMax;
  bool fHasFocus;

 private:
  bool IsEditable() const;
  bool AnswerValueScripting(BMessage* message);
  void Report(BMessage* message);
  void RequestFocus(int32 fieldNo);
  void StepBy(int32 step);
  void TakePopupChoice(BMessage* message);
  void TurnWheel(BMessage* message);
  void DrawBoxLine();
  void DrawHighlight();

  BBitmap* fUpArrow;
  BBitmap* fDownArrow;
  // The same pictures at twice the resolution, for a window of scale 1.5 or more.
  BBitmap* fFineUpArrow;
  BBitmap* fFineDownArrow;
};
