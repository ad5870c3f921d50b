// Scale2x, the doubling of the arrow pictures for scaled windows.
#include <Bitmap.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArrowPictures.h"
#include "PixelArt.h"

namespace {

// Pictures as rows of digits, one digit a colour.
std::vector<uint8> Pixels(const std::vector<std::string>& rows)
{
  std::vector<uint8> pixels;
  for (const std::string& row : rows)
    for (char c : row) pixels.push_back(uint8(c - '0'));
  return pixels;
}

std::vector<std::string> Rows(const std::vector<uint8>& pixels, int32 width)
{
  std::vector<std::string> rows;
  for (size_t i = 0; i < pixels.size(); i++) {
    if (i % size_t(width) == 0)
      rows.emplace_back();
    rows.back() += char('0' + pixels[i]);
  }
  return rows;
}

struct Scale2xCase {
  const char* name;
  std::vector<std::string> picture;
  std::vector<std::string> doubled;
};

class Scale2x : public ::testing::TestWithParam<Scale2xCase> {};

TEST_P(Scale2x, DoublesWithCornersOfAgreeingNeighbours)
{
  const Scale2xCase& c = GetParam();
  int32 width = int32(c.picture[0].size());
  int32 height = int32(c.picture.size());
  EXPECT_EQ(Rows(scale2x(Pixels(c.picture), width, height), 2 * width), c.doubled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scale2x,
    ::testing::Values(
        // A 45 degree edge: each step of it becomes one fine pixel, where a plain doubling
        // repeats the 2 by 2 stair.
        Scale2xCase{
            "DiagonalEdge",
            {"1110", "1100", "1000", "0000"},
            {"11111100", "11111000", "11111000", "11100000", "11100000", "10000000", "00000000", "00000000"}},
        // No edge crosses a flat area, a straight edge or a lone pixel: they are plainly doubled.
        Scale2xCase{"FlatArea", {"55", "55"}, {"5555", "5555", "5555", "5555"}},
        Scale2xCase{"StraightEdge", {"120", "120"}, {"112200", "112200", "112200", "112200"}},
        Scale2xCase{
            "LonePixel", {"000", "010", "000"}, {"000000", "000000", "001100", "001100", "000000", "000000"}},
        // Corners take the neighbours' colour, whichever it is (three colours meet).
        Scale2xCase{"ThreeColours", {"12", "23"}, {"1122", "1222", "2223", "2233"}}),
    [](const ::testing::TestParamInfo<Scale2xCase>& info) { return std::string(info.param.name); });

TEST(Scale2xBitmap, ArrowBecomesTwiceItsSizeWithTheGroundStillTransparent)
{
  std::unique_ptr<BBitmap> arrow(CreateUpArrow());
  std::unique_ptr<BBitmap> fine(CreateScale2x(arrow.get()));
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->ColorSpace(), B_CMAP8);
  EXPECT_EQ(fine->Bounds(), BRect(0, 0, 23, 15));
  std::vector<uint8> pixels;
  const uint8* bits = static_cast<const uint8*>(arrow->Bits());
  for (int32 y = 0; y < 8; y++)
    for (int32 x = 0; x < 12; x++) pixels.push_back(bits[y * arrow->BytesPerRow() + x]);
  std::vector<uint8> doubled = scale2x(pixels, 12, 8);
  const uint8* fineBits = static_cast<const uint8*>(fine->Bits());
  for (int32 y = 0; y < 16; y++) {
    for (int32 x = 0; x < 24; x++)
      EXPECT_EQ(fineBits[y * fine->BytesPerRow() + x], doubled[size_t(y * 24 + x)]) << x << ", " << y;
  }
  // The ground stays the transparent index; the tip's top row (1x columns 5 and 6) is outline.
  EXPECT_EQ(fineBits[0], B_TRANSPARENT_MAGIC_CMAP8);
  EXPECT_EQ(fineBits[9], B_TRANSPARENT_MAGIC_CMAP8);
  for (int32 x = 10; x < 14; x++) EXPECT_EQ(fineBits[x], 0x10) << x;
  EXPECT_EQ(fineBits[14], B_TRANSPARENT_MAGIC_CMAP8);
}

TEST(Scale2xBitmap, OnlyIndexedPicturesAreDoubled)
{
  BBitmap rgb(BRect(0, 0, 3, 3), B_RGB32);
  EXPECT_EQ(CreateScale2x(&rgb), nullptr);
  EXPECT_EQ(CreateScale2x(nullptr), nullptr);
}

}  // namespace
