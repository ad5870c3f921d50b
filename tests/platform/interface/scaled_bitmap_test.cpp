// Pictures on a window of scale 2: one drawn into a rectangle of half its size in units has one
// device pixel per pixel, one drawn at its size in units is pixel-doubled; neither is blurred by
// a filter, and the transparent palette index leaves the view's colour showing.
#include <Bitmap.h>
#include <Screen.h>
#include <Testing.h>
#include <View.h>
#include <Window.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace T = BPrivate::testing;

namespace {

const rgb_color kGround = make_color(0, 200, 0);

// A palette picture where every pixel differs from its neighbours (a filter would mix them), a
// few of them transparent.
uint8 PictureIndex(int32 x, int32 y)
{
  if ((x + 2 * y) % 7 == 0)
    return B_TRANSPARENT_MAGIC_CMAP8;
  return uint8((x + y) % 2 == 0 ? 0x3f : 0x0f + (x + y) % 4);
}

class PictureView : public BView {
 public:
  PictureView(BRect frame, BBitmap* picture, BRect destination)
      : BView(frame, "picture", B_FOLLOW_NONE, B_WILL_DRAW), fPicture(picture), fDestination(destination)
  {
    SetViewColor(kGround);
  }
  void Draw(BRect) override
  {
    SetDrawingMode(B_OP_OVER);
    DrawBitmap(fPicture, fDestination);
    SetDrawingMode(B_OP_COPY);
  }

 private:
  BBitmap* fPicture;
  BRect fDestination;
};

struct ScaledPictureCase {
  const char* name;
  int32 width, height;   // of the picture, in its pixels
  BRect destination;     // in units of the view
  int32 pixelsPerPixel;  // device pixels along one of the picture's pixels
};

class ScaledPicture : public ::testing::TestWithParam<ScaledPictureCase> {
 protected:
  void TearDown() override
  {
    T::SetDisplayScale(1);
    if (fWindow != nullptr && fWindow->Lock())
      fWindow->Quit();
  }
  BWindow* fWindow = nullptr;
};

TEST_P(ScaledPicture, MapsOntoDevicePixelsWithoutFiltering)
{
  const ScaledPictureCase& c = GetParam();
  BBitmap picture(BRect(0, 0, c.width - 1, c.height - 1), B_CMAP8);
  uint8* bits = static_cast<uint8*>(picture.Bits());
  for (int32 y = 0; y < c.height; y++)
    for (int32 x = 0; x < c.width; x++) bits[y * picture.BytesPerRow() + x] = PictureIndex(x, y);

  ASSERT_EQ(T::SetDisplayScale(2), B_OK);
  fWindow = new BWindow(BRect(100, 100, 159, 139), "scaled", B_TITLED_WINDOW, 0);
  T::SetDisplayScale(1);
  ASSERT_EQ(fWindow->Scale(), 2.0f);
  fWindow->AddChild(new PictureView(BRect(10, 10, 49, 29), &picture, c.destination));
  fWindow->Show();
  ASSERT_EQ(T::WaitIdle(fWindow), B_OK);

  int32 left = int32(2 * (10 + c.destination.left)), top = int32(2 * (10 + c.destination.top));
  int32 wrong = 0;
  for (int32 y = 0; y < c.height * c.pixelsPerPixel; y++) {
    for (int32 x = 0; x < c.width * c.pixelsPerPixel; x++) {
      uint8 index = PictureIndex(x / c.pixelsPerPixel, y / c.pixelsPerPixel);
      rgb_color want = index == B_TRANSPARENT_MAGIC_CMAP8 ? kGround : system_color(index);
      rgb_color got = T::PixelAt(fWindow, left + x, top + y);
      if (!(got == want) && wrong++ < 5)
        ADD_FAILURE() << "device pixel " << x << ", " << y << " is (" << int(got.red) << ", "
                      << int(got.green) << ", " << int(got.blue) << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  // Nothing spills out of the destination.
  EXPECT_EQ(T::PixelAt(fWindow, left - 1, top), kGround);
  EXPECT_EQ(T::PixelAt(fWindow, left + c.width * c.pixelsPerPixel, top), kGround);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaledPicture,
    ::testing::Values(ScaledPictureCase{"TwiceTheUnitsOnePixelEach", 24, 16, BRect(4, 3, 15, 10), 1},
                      ScaledPictureCase{"AtItsSizeDoubled", 12, 8, BRect(4, 3, 15, 10), 2}),
    [](const ::testing::TestParamInfo<ScaledPictureCase>& info) { return std::string(info.param.name); });

}  // namespace
