/*
 * Holds the colours and small drawing helpers that give the widgets a common look. The helpers set
 * the view's high colour, and for text the low colour too, and leave them changed; only the pen
 * size is put back, by PenGuard. Rectangles follow the inclusive BRect rule, which is why sizes
 * are computed with + 1.
 */
#include "interface/WidgetLook.h"

#include <InterfaceDefs.h>
#include <Screen.h>
#include <View.h>

#include <cmath>

namespace BPrivate::look {

namespace {
constexpr rgb_color Rgb(uint8 r, uint8 g, uint8 b)
{
  return rgb_color{r, g, b, 255};
}

// Strokes with a 1-pixel pen whatever the view had, and gives the view its pen back.
class PenGuard {
 public:
  // The old size is read in the initializer, before the body sets the new one. The view has to
  // outlive the guard.
  PenGuard(BView* view, float size) : fView(view), fSaved(view->PenSize()) { view->SetPenSize(size); }
  ~PenGuard() { fView->SetPenSize(fSaved); }

 private:
  BView* fView;
  float fSaved;
};
}  // namespace

rgb_color Surface()
{
  return Rgb(250, 250, 250);
}
rgb_color SurfacePressed()
{
  return Rgb(208, 216, 228);
}
rgb_color SurfaceDisabled()
{
  return Rgb(238, 238, 238);
}
rgb_color Border()
{
  return Rgb(150, 150, 150);
}
rgb_color BorderDisabled()
{
  return Rgb(190, 190, 190);
}
rgb_color Text()
{
  return Rgb(30, 30, 30);
}
rgb_color TextDisabled()
{
  return Rgb(160, 160, 160);
}
rgb_color Accent()
{
  return Rgb(52, 120, 200);
}
rgb_color AccentText()
{
  return Rgb(255, 255, 255);
}
rgb_color MenuSurface()
{
  return Rgb(246, 246, 246);
}
rgb_color Secondary()
{
  return Rgb(110, 110, 110);
}

// The border goes on last, because the face fills the same rectangle and would cover it.
void DrawFace(BView* view, BRect rect, rgb_color face, rgb_color border, float radius)
{
  PenGuard pen(view, 1);
  view->SetHighColor(face);
  view->FillRoundRect(rect, radius, radius);
  view->SetHighColor(border);
  view->StrokeRoundRect(rect, radius, radius);
}

// Builds a thick ring from 1-pixel outlines, each one pixel further in: width 2 on 0..20 draws
// 0..20 and 1..19. A fraction of the width is dropped.
void DrawRing(BView* view, BRect rect, rgb_color colour, float width, float radius)
{
  PenGuard pen(view, 1);
  view->SetHighColor(colour);
  for (int i = 0; i < static_cast<int>(width); i++) {
    view->StrokeRoundRect(rect, radius, radius);
    rect.InsetBy(1, 1);
  }
}

// Centres ascent plus descent and returns the baseline as a whole number. For top 0, Height() 19,
// ascent 9 and descent 3 that is (20 - 12) / 2 + 9 = 13.
float CentredBaseline(BView* view, BRect rect)
{
  font_height height;
  view->GetFontHeight(&height);
  float textHeight = height.ascent + height.descent;
  return std::floor(rect.top + (rect.Height() + 1 - textHeight) / 2 + height.ascent);
}

void DrawCentredText(BView* view, BRect rect, const char* text, rgb_color colour)
{
  if (!text || !*text)
    return;
  float width = view->StringWidth(text);
  // Text wider than the rectangle gets a start left of it and sticks out equally on both sides.
  float x = std::floor(rect.left + (rect.Width() + 1 - width) / 2);
  view->SetHighColor(colour);
  view->SetLowColor(colour);  // keeps text antialiasing from blending towards a stale low colour
  view->DrawString(text, BPoint(x, CentredBaseline(view, rect)));
}

// The tip is 4 below the flat side, which spans 4 to each side of the rounded centre.
void DrawArrowDown(BView* view, BRect rect, rgb_color colour)
{
  float cx = std::floor(rect.left + rect.Width() / 2);
  float cy = std::floor(rect.top + rect.Height() / 2);
  view->SetHighColor(colour);
  view->FillTriangle(BPoint(cx - 4, cy - 2), BPoint(cx + 4, cy - 2), BPoint(cx, cy + 2));
}

void DrawArrowRight(BView* view, BRect rect, rgb_color colour)
{
  float cx = std::floor(rect.left + rect.Width() / 2);
  float cy = std::floor(rect.top + rect.Height() / 2);
  view->SetHighColor(colour);
  view->FillTriangle(BPoint(cx - 2, cy - 4), BPoint(cx - 2, cy + 4), BPoint(cx + 2, cy));
}

// The mark is placed by fractions of the largest centred square, so it keeps its shape in any
// rectangle: with size 20 the corner lies at 8, 16.
void DrawCheckMark(BView* view, BRect rect, rgb_color colour)
{
  PenGuard pen(view, 2);
  float size = std::min(rect.Width(), rect.Height());
  float left = rect.left + (rect.Width() - size) / 2;
  float top = rect.top + (rect.Height() - size) / 2;
  view->SetHighColor(colour);
  BPoint start(left + size * 0.15f, top + size * 0.55f);
  BPoint corner(left + size * 0.4f, top + size * 0.8f);
  BPoint end(left + size * 0.85f, top + size * 0.2f);
  view->StrokeLine(start, corner);
  view->StrokeLine(corner, end);
}

// Moves the frame without resizing it: on a screen ending at 799, a frame from 700 to 899 moves
// left by 100. Left and top are checked last, so a frame larger than the screen keeps its top left
// corner visible.
BRect FitOnScreen(BRect frame)
{
  BRect screen = BScreen().Frame();
  if (frame.right > screen.right)
    frame.OffsetBy(screen.right - frame.right, 0);
  if (frame.bottom > screen.bottom)
    frame.OffsetBy(0, screen.bottom - frame.bottom);
  if (frame.left < screen.left)
    frame.OffsetBy(screen.left - frame.left, 0);
  if (frame.top < screen.top)
    frame.OffsetBy(0, screen.top - frame.top);
  return frame;
}

}  // namespace BPrivate::look
