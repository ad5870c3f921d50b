#pragma once

#include <InterfaceDefs.h>
#include <String.h>
#include <View.h>

// One line of text in the view's high colour and font, on its view colour, aligned left, right
// or centred; the baseline centres the font vertically. Scripting (Scripting.cpp): "Text".
class BStringView : public BView {
 public:
  BStringView(BRect frame, const char* name, const char* text,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
  ~BStringView() override;

  void SetText(const char* text);
  const char* Text() const { return fText.String(); }
  void SetAlignment(alignment flag);
  alignment Alignment() const { return fAlignment; }

  void AttachedToWindow() override;
  void Draw(BRect updateRect) override;
  virtual void GetPreferredSize(float* width, float* height);

 private:
  BString fText;
  alignment fAlignment = B_ALIGN_LEFT;
};
