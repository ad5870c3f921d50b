// The arrows of a focused field on a scaled window: at 2x the pictures of twice the resolution
// (Scale2x of the 1x ones) fill the same units, at 1x the 1x pictures exactly.
#include <Bitmap.h>
#include <Screen.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArrowPictures.h"
#include "ControlMessages.h"
#include "PixelArt.h"
#include "ProgramTestKit.h"
#include "TDStringView.h"

namespace {

class ScaledField : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override
  {
    UseDefaultLabels();
    ASSERT_EQ(BPrivate::testing::SetDisplayScale(GetParam()), B_OK);
    fWindow = new RecordingWindow(BRect(100, 100, 199, 159));
    BPrivate::testing::SetDisplayScale(1);
    fParent = new RecordingView(fWindow->Bounds());
    fWindow->AddChild(fParent);
    fWindow->Show();
    WindowLock lock(fWindow);
    fDay = new TDStringView(BRect(10, 10, 33, 52), "day", "07", kFieldDay);
    fPlain = new TDStringView(BRect(60, 10, 83, 52), "plain", "07", kFieldDay);
    fParent->AddChild(fDay);
    fParent->AddChild(fPlain);
    fDay->SetRange(1, 31);
    fPlain->SetRange(1, 31);
    fDay->SetOnFocus(kFieldDay);
  }

  void TearDown() override
  {
    BPrivate::testing::SetDisplayScale(1);
    if (fWindow != nullptr) {
      fWindow->Lock();
      fWindow->Quit();
    }
  }

  // A device pixel of the window, (dx, dy) pixels right of and below a point of the view.
  rgb_color DevicePixel(BView* view, BPoint where, int32 dx, int32 dy)
  {
    BPoint point = InWindow(view, where);
    float scale = GetParam();
    return BPrivate::testing::PixelAt(fWindow, int32(point.x * scale) + dx, int32(point.y * scale) + dy);
  }

  RecordingWindow* fWindow = nullptr;
  RecordingView* fParent = nullptr;
  TDStringView* fDay = nullptr;
  TDStringView* fPlain = nullptr;
};

TEST_P(ScaledField, ArrowsArePicturesOfTheWindowsResolution)
{
  float scale = GetParam();
  ASSERT_EQ(fWindow->Scale(), scale);
  BPrivate::testing::WaitIdle(fWindow);
  int32 factor = scale >= 1.5f ? 2 : 1;
  // The field is 23 units wide: the arrows' 12 by 8 units start 5 units in, 3 below its top
  // and 10 above its bottom.
  struct Arrow {
    const char* name;
    std::unique_ptr<BBitmap> picture;
    BPoint where;
  } arrows[] = {{"up", std::unique_ptr<BBitmap>(CreateUpArrow()), BPoint(5, 3)},
                {"down", std::unique_ptr<BBitmap>(CreateDownArrow()), BPoint(5, 32)}};
  for (Arrow& arrow : arrows) {
    std::unique_ptr<BBitmap> expected(factor == 2 ? CreateScale2x(arrow.picture.get())
                                                  : arrow.picture.release());
    ASSERT_NE(expected, nullptr);
    const uint8* bits = static_cast<const uint8*>(expected->Bits());
    int32 differing = 0;
    int32 fineDetail = 0;  // pixels unlike the first of their 2 by 2 block
    for (int32 y = 0; y < 8 * factor; y++) {
      for (int32 x = 0; x < 12 * factor; x++) {
        uint8 index = bits[y * expected->BytesPerRow() + x];
        // The ground is transparent: there the field shows what an unfocused one does.
        rgb_color want =
            index == B_TRANSPARENT_MAGIC_CMAP8 ? DevicePixel(fPlain, arrow.where, x, y) : system_color(index);
        rgb_color got = DevicePixel(fDay, arrow.where, x, y);
        if (ColorText(got) != ColorText(want) && differing++ < 5)
          ADD_FAILURE() << arrow.name << " arrow at device pixel " << x << ", " << y << ": " << ColorText(got)
                        << ", not " << ColorText(want);
        if (ColorText(got) != ColorText(DevicePixel(fDay, arrow.where, x & ~1, y & ~1)))
          fineDetail++;
      }
    }
    EXPECT_EQ(differing, 0) << arrow.name << " arrow";
    // At 2x the diagonal outline steps by single device pixels, which an upscaled 1x picture
    // (every 2 by 2 block one colour) cannot.
    if (factor == 2) {
      EXPECT_GE(fineDetail, 8) << arrow.name << " arrow";
    }
  }
  SaveWindowPng(fWindow, "controls/field-arrows-" + std::to_string(int(scale)) + "x.png");
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledField, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "Scale" + std::to_string(int(info.param));
                         });

}  // namespace
