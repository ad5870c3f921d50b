#pragma once

#include <Control.h>

// A push button: invokes on a click released inside it, on Space or Enter while it has the
// keyboard focus, and (as the window's default button) on Enter anywhere in its window.
// Drawn flat with a 1-pixel border; darker while pressed, greyed when disabled, with an accent
// ring when it is the default button and an inner ring while it has the focus.
class BButton : public BControl {
 public:
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  ~BButton() override;

  void Draw(BRect updateRect) override;
  void MouseDown(BPoint where) override;
  void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
  void MouseUp(BPoint where) override;
  void KeyDown(const char* bytes, int32 numBytes) override;
  void AttachedToWindow() override;
  void DetachedFromWindow() override;
  void SetEnabled(bool enabled) override;

  // Makes this the default button of its window (or stops being it); one per window.
  virtual void MakeDefault(bool flag);
  bool IsDefault() const { return fDefault; }
  bool IsPressed() const { return fPressed; }

  virtual void GetPreferredSize(float* width, float* height);

 private:
  void SetPressed(bool pressed);

  bool fDefault = false;
  bool fTracking = false;
  bool fPressed = false;
};
