/*
 * Checks the reduction of a picture to at most 256 palette entries. Each test builds a picture,
 * quantizes it and examines the palette, the indices or the picture expanded back to four bytes
 * per pixel. Up to 256 colours must come back exactly; beyond that the tests bound the error, and
 * they also cover the palette entry reserved for see-through pixels.
 */
#include <gtest/gtest.h>
#include <translation/ColorPalette.h>

#include <set>

#include "TestPictures.h"

namespace {

using platform::IndexedImage;
using platform::RgbaImage;

RgbaImage Expand(const IndexedImage& indexed)
{
  RgbaImage image;
  image.width = indexed.width;
  image.height = indexed.height;
  image.pixels.resize(indexed.indices.size() * 4);
  for (size_t i = 0; i < indexed.indices.size(); i++) {
    // Uses at() so that an index beyond the palette throws and fails the test instead of reading
    // stray memory.
    const platform::PaletteColor& c = indexed.palette.at(indexed.indices[i]);
    image.pixels[i * 4] = c.red;
    image.pixels[i * 4 + 1] = c.green;
    image.pixels[i * 4 + 2] = c.blue;
    // A transparentIndex of -1 matches no index, so every pixel then comes out opaque.
    image.pixels[i * 4 + 3] = int32(indexed.indices[i]) == indexed.transparentIndex ? 0 : 255;
  }
  return image;
}

size_t DistinctColors(const RgbaImage& image)
{
  std::set<uint32> colors;
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    colors.insert(uint32(image.pixels[i]) << 16 | uint32(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
  return colors.size();
}

// n different colours, one per pixel of a row, spread over the whole cube.
RgbaImage Spectrum(int32 n)
{
  RgbaImage image;
  image.width = n;
  image.height = 2;
  image.pixels.resize(size_t(n) * 2 * 4);
  for (int32 y = 0; y < 2; y++) {
    for (int32 i = 0; i < n; i++) {
      uint8* p = image.Row(y) + i * 4;
      p[0] = uint8(i * 37);
      // Up to i = 255 the blue byte alone keeps the colours apart. At i = 256 red and blue wrap to
      // 0, as for i = 0, and green makes the difference: 256 * 101 / 7 = 3693, which is 109 as a
      // uint8.
      p[1] = uint8(i * 101 / 7);
      p[2] = uint8(i);
      p[3] = 255;
    }
  }
  return image;
}

TEST(ColorPalette, FewColorsAreKeptExactly)
{
  // The 69 stands for the block picture and the other counts for spectra; the assertion below
  // confirms that each picture really has that many colours.
  for (int32 n : {1, 2, 69, 255, 256}) {
    RgbaImage picture = n == 69 ? pictures::Blocks(226, 171) : Spectrum(n);
    ASSERT_EQ(DistinctColors(picture), size_t(n));
    IndexedImage indexed = platform::QuantizeImage(picture);
    EXPECT_EQ(indexed.palette.size(), size_t(n));
    EXPECT_EQ(indexed.transparentIndex, -1);
    EXPECT_EQ(Expand(indexed).pixels, picture.pixels) << n << " colours";
  }
}

TEST(ColorPalette, OneColorTooManyIsReducedCloseBy)
{
  RgbaImage picture = Spectrum(257);
  ASSERT_EQ(DistinctColors(picture), 257u);
  IndexedImage indexed = platform::QuantizeImage(picture);
  EXPECT_EQ(indexed.palette.size(), 256u);
  // One entry stands for two colours, every other colour keeps its own.
  EXPECT_GE(DistinctColors(Expand(indexed)), 255u);
}

// The error of the fixed 3-3-2 bit palette, the simplest reduction to 256 colours.
double FixedPaletteError(const RgbaImage& picture)
{
  RgbaImage reduced = picture;
  for (size_t i = 0; i < reduced.pixels.size(); i += 4) {
    for (int c = 0; c < 3; c++) {
      int levels = c == 2 ? 4 : 8;
      int step = 255 / (levels - 1);
      // Rounds to the nearest level. A red of 200 has step 36 and becomes (200 + 18) / 36 * 36 =
      // 216; a blue of 40 has step 85 and becomes 0.
      reduced.pixels[i + c] = uint8((reduced.pixels[i + c] + step / 2) / step * step);
    }
  }
  return pictures::MeanChannelDifference(picture, reduced);
}

TEST(ColorPalette, ManyColorsAreReducedByTheirDistribution)
{
  RgbaImage picture = pictures::Gradient(200, 150);
  ASSERT_GT(DistinctColors(picture), 20000u);
  IndexedImage indexed = platform::QuantizeImage(picture);
  EXPECT_EQ(indexed.palette.size(), 256u);
  RgbaImage back = Expand(indexed);
  double error = pictures::MeanChannelDifference(picture, back);
  EXPECT_LT(error, FixedPaletteError(picture) / 3) << "the palette follows the picture's colours";
  // The mean can hide a few badly matched pixels, so the worst single channel is bounded as well.
  EXPECT_LE(pictures::MaxChannelDifference(picture, back), 16);
}

TEST(ColorPalette, DominantColorsSurviveAmongRareOnes)
{
  // Text on a pale page with a sprinkle of 2000 rare colours, as anti-aliased drawing gives.
  RgbaImage picture = pictures::Gradient(100, 100);
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    // Every fifth of the 10000 pixels keeps its gradient colour, which gives the 2000 rare ones.
    // Pixel 8 becomes ink since 8 % 7 is 1, but pixel 15 is skipped although 15 % 7 is 1 too.
    if (i / 4 % 5 == 0)
      continue;
    bool ink = i / 4 % 7 == 1;
    picture.pixels[i] = ink ? 12 : 250;
    picture.pixels[i + 1] = ink ? 14 : 248;
    picture.pixels[i + 2] = ink ? 90 : 240;
  }
  IndexedImage indexed = platform::QuantizeImage(picture);
  RgbaImage back = Expand(indexed);
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    if (i / 4 % 5 == 0)
      continue;
    for (int c = 0; c < 3; c++)
      ASSERT_NEAR(back.pixels[i + c], picture.pixels[i + c], 1) << "pixel " << i / 4;
  }
}

TEST(ColorPalette, SeeThroughPixelsShareTheReservedEntry)
{
  RgbaImage picture = pictures::Gradient(64, 64);  // far more than 256 colours
  picture.hasAlpha = true;
  // Every third pixel gets an alpha from 0 to 127, the others 128 to 255. Both sides of the
  // threshold occur: pixel 255 gets 127 and pixel 128 gets 128.
  for (size_t i = 0; i < picture.pixels.size(); i += 4)
    picture.pixels[i + 3] = i / 4 % 3 == 0 ? uint8(i / 4 % 128) : uint8(128 + i / 4 % 128);
  IndexedImage indexed = platform::QuantizeImage(picture);
  ASSERT_GE(indexed.transparentIndex, 0);
  EXPECT_LE(indexed.palette.size(), 256u);
  for (size_t i = 0; i < indexed.indices.size(); i++) {
    bool clear = picture.pixels[i * 4 + 3] < 128;
    // Checked both ways: a clear pixel must use the reserved entry, and an opaque pixel must never
    // land on it.
    EXPECT_EQ(int32(indexed.indices[i]) == indexed.transparentIndex, clear) << "pixel " << i;
  }

  picture.hasAlpha = false;  // the same bytes read as opaque
  EXPECT_EQ(platform::QuantizeImage(picture).transparentIndex, -1);
}

}  // namespace
