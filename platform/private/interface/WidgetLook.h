#pragma once

#include <Rect.h>

class BView;
struct rgb_color;

// The one look of the widgets: flat light surfaces, 1-pixel darker borders, an accent ring for
// focus and the default button. Drawing helpers take the view they draw into.
namespace BPrivate::look {

rgb_color Surface();         // a control's face
rgb_color SurfacePressed();  // a pressed button's face
rgb_color SurfaceDisabled();
rgb_color Border();
rgb_color BorderDisabled();
rgb_color Text();
rgb_color TextDisabled();
rgb_color Accent();      // focus and default rings, the selected menu item
rgb_color AccentText();  // text on the accent
rgb_color MenuSurface();
rgb_color Secondary();  // shortcut texts

// A rounded face with its border along rect (inclusive edges).
void DrawFace(BView* view, BRect rect, rgb_color face, rgb_color border, float radius = 3);
// A ring of the given width just inside rect.
void DrawRing(BView* view, BRect rect, rgb_color colour, float width, float radius = 4);
// text centred in rect, in the view's current font and the given colour.
void DrawCentredText(BView* view, BRect rect, const char* text, rgb_color colour);
// The baseline that centres the view's current font vertically in rect.
float CentredBaseline(BView* view, BRect rect);
// A small filled triangle pointing down (menu fields) or right (submenus) centred in rect.
void DrawArrowDown(BView* view, BRect rect, rgb_color colour);
void DrawArrowRight(BView* view, BRect rect, rgb_color colour);
// A check mark fitting rect.
void DrawCheckMark(BView* view, BRect rect, rgb_color colour);

// A popup's frame (screen coordinates) moved as little as needed to lie on the desktop; one
// larger than the desktop keeps its top left corner there.
BRect FitOnScreen(BRect frame);

}  // namespace BPrivate::look
