/*
 * Draws one line of text over a background in the view colour. Setters invalidate the view only on
 * a real change, and Draw works out the position afresh from bounds and font. A null text counts
 * as empty.
 */
#include <StringView.h>

#include <cmath>

#include "interface/WidgetLook.h"

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text ? text : "")
{
}

BStringView::~BStringView() = default;

void BStringView::AttachedToWindow()
{
  BView::AttachedToWindow();
}

void BStringView::SetText(const char* text)
{
  BString next(text ? text : "");
  if (next == fText)
    return;
  fText = next;
  Invalidate();
}

void BStringView::SetAlignment(alignment flag)
{
  if (flag == fAlignment)
    return;
  fAlignment = flag;
  Invalidate();
}

void BStringView::Draw(BRect)
{
  BRect bounds = Bounds();
  // FillRect paints in the high colour, so the text colour is saved here and put back before the
  // return for empty text; otherwise the next Draw would take the view colour for it.
  rgb_color text = HighColor();
  SetHighColor(ViewColor());
  FillRect(bounds);
  SetHighColor(text);
  if (fText.Length() == 0)
    return;
  float width = StringWidth(fText.String());
  float x = bounds.left;
  // Bounds from 0 to 99 cover 100 pixels, hence the + 1: text 40 wide starts at 60 when
  // right-aligned and at 30 when centred.
  if (fAlignment == B_ALIGN_RIGHT)
    x = bounds.right + 1 - width;
  else if (fAlignment == B_ALIGN_CENTER)
    x = std::floor(bounds.left + (bounds.Width() + 1 - width) / 2);
  DrawString(fText.String(), BPoint(x, BPrivate::look::CentredBaseline(this, bounds)));
}

void BStringView::GetPreferredSize(float* width, float* height)
{
  font_height metrics;
  GetFontHeight(&metrics);
  if (width)
    *width = std::ceil(StringWidth(fText.String()));
  if (height)
    *height = std::ceil(metrics.ascent + metrics.descent + metrics.leading);
}
