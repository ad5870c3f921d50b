#include <StringView.h>

#include <AppDefs.h>
#include <Message.h>

#include "interface/WidgetLook.h"

#include <cmath>
#include <cstring>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
  uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text ? text : "") {}

BStringView::~BStringView() = default;

void BStringView::AttachedToWindow() { BView::AttachedToWindow(); }

void BStringView::SetText(const char* text) {
  BString next(text ? text : "");
  if (next == fText)
    return;
  fText = next;
  Invalidate();
}

void BStringView::SetAlignment(alignment flag) {
  if (flag == fAlignment)
    return;
  fAlignment = flag;
  Invalidate();
}

void BStringView::Draw(BRect) {
  BRect bounds = Bounds();
  rgb_color text = HighColor();
  SetHighColor(ViewColor());
  FillRect(bounds);
  SetHighColor(text);
  if (fText.Length() == 0)
    return;
  float width = StringWidth(fText.String());
  float x = bounds.left;
  if (fAlignment == B_ALIGN_RIGHT)
    x = bounds.right + 1 - width;
  else if (fAlignment == B_ALIGN_CENTER)
    x = std::floor(bounds.left + (bounds.Width() + 1 - width) / 2);
  DrawString(fText.String(), BPoint(x, BPrivate::look::CentredBaseline(this, bounds)));
}

void BStringView::GetPreferredSize(float* width, float* height) {
  font_height metrics;
  GetFontHeight(&metrics);
  if (width)
    *width = std::ceil(StringWidth(fText.String()));
  if (height)
    *height = std::ceil(metrics.ascent + metrics.descent + metrics.leading);
}

BHandler* BStringView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
  int32 what, const char* property) {
  if (what == B_DIRECT_SPECIFIER && property && strcmp(property, "Text") == 0)
    return this;
  return BView::ResolveSpecifier(message, index, specifier, what, property);
}

void BStringView::MessageReceived(BMessage* message) {
  if (HandleTextScripting(message))
    return;
  BView::MessageReceived(message);
}

bool BStringView::HandleTextScripting(BMessage* message) {
  if (message->what != B_GET_PROPERTY && message->what != B_SET_PROPERTY)
    return false;
  int32 index = 0;
  int32 what = 0;
  const char* property = nullptr;
  BMessage specifier;
  if (message->GetCurrentSpecifier(&index, &specifier, &what, &property) != B_OK
    || what != B_DIRECT_SPECIFIER || !property || strcmp(property, "Text") != 0)
    return false;
  BMessage reply(B_REPLY);
  status_t result = B_OK;
  if (message->what == B_GET_PROPERTY) {
    reply.AddString("result", Text());
  } else {
    const char* text = nullptr;
    if (message->FindString("data", &text) == B_OK)
      SetText(text);
    else
      result = B_BAD_VALUE;
  }
  reply.AddInt32("error", result);
  message->SendReply(&reply);
  return true;
}
