/*
 * Turns mouse and key input into a button's message and draws its states. A press starts tracking
 * in MouseDown, MouseMoved keeps the pressed look in step with the pointer, and MouseUp invokes
 * only if the pointer is still inside. The default role is held both in fDefault and in the
 * window's default button, and MakeDefault and the attach and detach hooks keep the two in step.
 */
#include <Button.h>
#include <Window.h>

#include <cmath>

#include "interface/WidgetLook.h"

namespace look = BPrivate::look;

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
                 uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BButton::~BButton()
{
  if (Window() && Window()->DefaultButton() == this)
    Window()->SetDefaultButton(nullptr);
}

void BButton::AttachedToWindow()
{
  BControl::AttachedToWindow();
  // A button made default before it had a window has only its flag set. The flag is cleared first
  // because MakeDefault returns at once when nothing changes.
  if (fDefault && Window()->DefaultButton() != this) {
    fDefault = false;
    MakeDefault(true);
  }
}

void BButton::DetachedFromWindow()
{
  if (Window() && Window()->DefaultButton() == this)
    Window()->SetDefaultButton(nullptr);
  fTracking = false;
  fPressed = false;
  BControl::DetachedFromWindow();
}

void BButton::Draw(BRect)
{
  BRect bounds = Bounds();
  SetHighColor(ViewColor());
  FillRect(bounds);

  BRect face = bounds;
  if (fDefault) {
    look::DrawRing(this, face, look::Accent(), 2, 5);
    // The face shrinks to leave the 2-pixel ring visible around it.
    face.InsetBy(2, 2);
  }
  rgb_color surface = !IsEnabled() ? look::SurfaceDisabled()
                      : fPressed   ? look::SurfacePressed()
                                   : look::Surface();
  rgb_color border = IsEnabled() ? look::Border() : look::BorderDisabled();
  look::DrawFace(this, face, surface, border);
  if (IsFocus() && IsEnabled())
    look::DrawRing(this, face.InsetByCopy(1, 1), look::Accent(), 1, 2);

  // A pressed label moves by a pixel, so the press reads even where colours are hard to tell.
  BRect textRect = fPressed ? face.OffsetByCopy(0, 1) : face;
  SetLowColor(surface);
  look::DrawCentredText(this, textRect, Label(), IsEnabled() ? look::Text() : look::TextDisabled());
}

void BButton::SetPressed(bool pressed)
{
  if (pressed == fPressed)
    return;
  fPressed = pressed;
  SetValue(pressed ? B_CONTROL_ON : B_CONTROL_OFF);
  Invalidate();
}

void BButton::MouseDown(BPoint where)
{
  if (!IsEnabled())
    return;
  fTracking = true;
  SetPressed(Bounds().Contains(where));
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
  if (fTracking)
    SetPressed(Bounds().Contains(where));
}

void BButton::MouseUp(BPoint where)
{
  if (!fTracking)
    return;
  fTracking = false;
  bool inside = Bounds().Contains(where);
  // Released before invoking, so the control's value is already off when the message is sent.
  SetPressed(false);
  if (inside && IsEnabled())
    Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
  if (numBytes > 0 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER) && IsEnabled()) {
    Invoke();
    return;
  }
  BControl::KeyDown(bytes, numBytes);
}

void BButton::SetEnabled(bool enabled)
{
  if (!enabled) {
    // Ends a press in progress, so the later MouseUp does not invoke.
    fTracking = false;
    SetPressed(false);
  }
  BControl::SetEnabled(enabled);
}

void BButton::MakeDefault(bool flag)
{
  if (flag == fDefault)
    return;
  fDefault = flag;
  Invalidate();
  BWindow* window = Window();
  if (!window)
    return;
  if (flag) {
    // The old default gives up the role first; its own call clears the window's pointer, which is
    // then set to this button.
    BButton* previous = window->DefaultButton();
    if (previous && previous != this)
      previous->MakeDefault(false);
    if (window->DefaultButton() != this)
      window->SetDefaultButton(this);
  } else if (window->DefaultButton() == this) {
    window->SetDefaultButton(nullptr);
  }
}

void BButton::GetPreferredSize(float* width, float* height)
{
  font_height metrics;
  GetFontHeight(&metrics);
  // Either pointer may be null. The 24 pixels of side padding match the width BAlert::Layout gives
  // its buttons.
  if (width)
    *width = std::ceil(StringWidth(Label()) + 24);
  if (height)
    *height = std::ceil(metrics.ascent + metrics.descent + 10);
}
