/*
 * Tests the bitmap stream header and the reader that turns such a stream into RGBA pixels. Good
 * streams come from pictures::WriteStream and must read back pixel for pixel, leaving the stream
 * just past the data. Bad ones start from a valid header with one thing spoiled. The reader is
 * expected to tell "not a bitmap it reads" (B_NO_TRANSLATOR) from "a bitmap with broken contents"
 * (B_BAD_DATA).
 */
#include <gtest/gtest.h>
#include <translation/BitmapStreamFormat.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TestPictures.h"

namespace {

using platform::RgbaImage;

TEST(BitmapStreamHeader, FieldsAreBigEndianAndReadBack)
{
  TranslatorBitmap header;
  header.bounds = BRect(0, 0, 225, 170);
  // 226 pixels of 4 bytes; the edges 225 and 170 are inclusive, so there are 171 rows.
  header.rowBytes = 904;
  header.colors = B_RGB32;
  header.dataSize = 904 * 171;
  uint8 raw[platform::kTranslatorBitmapHeaderSize];
  platform::EncodeTranslatorBitmapHeader(header, raw);

  // The magic was not set above, so it comes from the default of TranslatorBitmap.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 4), "bits");
  // The right edge follows the magic, left and top, four bytes each, and is stored as a big-endian
  // float.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 12), 4), std::string("\x43\x61\x00\x00", 4))
      << "225.0f";
  // 904 is 0x388.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 20), 4), std::string("\0\0\x03\x88", 4));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 24), 4), std::string("\0\0\0\x08", 4));

  TranslatorBitmap back;
  platform::DecodeTranslatorBitmapHeader(raw, &back);
  EXPECT_EQ(back.magic, B_TRANSLATOR_BITMAP);
  EXPECT_EQ(back.bounds.right, 225);
  EXPECT_EQ(back.bounds.bottom, 170);
  EXPECT_EQ(back.rowBytes, 904u);
  EXPECT_EQ(back.colors, B_RGB32);
  EXPECT_EQ(back.dataSize, 904u * 171);
}

// Copies red into green and blue, because WriteStream stores only the red byte for B_GRAY8 and the
// original colours could not come back.
RgbaImage Grey(RgbaImage image)
{
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    image.pixels[i + 1] = image.pixels[i + 2] = image.pixels[i];
  return image;
}

RgbaImage WithAlpha(RgbaImage image)
{
  image.hasAlpha = true;
  // Gives neighbouring pixels different alpha values, counting 0 to 250 and starting again, so
  // shifted or dropped alpha shows.
  for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i + 3] = uint8(i / 4 % 251);
  return image;
}

struct SpaceCase {
  const char* label;
  color_space space;
  uint32 padding;
};

class BitmapStreamSpaces : public testing::TestWithParam<SpaceCase> {};

TEST_P(BitmapStreamSpaces, PixelsComeBackAsRgba)
{
  const SpaceCase& c = GetParam();
  RgbaImage picture = pictures::Blocks(37, 23);  // odd sizes: a row is not a multiple of 4 bytes
  // Reduces or extends the picture to what the colour space can carry, so that the comparison
  // below can be exact.
  if (c.space == B_GRAY8)
    picture = Grey(picture);
  if (c.space == B_RGBA32)
    picture = WithAlpha(picture);
  BMallocIO stream;
  pictures::WriteStream(picture, c.space, c.padding, &stream);

  RgbaImage read;
  ASSERT_EQ(platform::ReadTranslatorBitmap(&stream, &read), B_OK);
  EXPECT_EQ(read.width, 37);
  EXPECT_EQ(read.height, 23);
  EXPECT_EQ(read.hasAlpha, c.space == B_RGBA32);
  EXPECT_EQ(read.pixels, picture.pixels) << "B_RGB32's fourth byte is not alpha; 32-bit pixels are B, G, R";
  off_t size;
  stream.GetSize(&size);
  // With padded rows this also shows that the padding after the last row is read.
  EXPECT_EQ(stream.Position(), size) << "the stream is consumed";
}

INSTANTIATE_TEST_SUITE_P(Spaces, BitmapStreamSpaces,
                         testing::Values(SpaceCase{"Rgb32", B_RGB32, 0}, SpaceCase{"Rgb32Padded", B_RGB32, 8},
                                         SpaceCase{"Rgba32", B_RGBA32, 0},
                                         SpaceCase{"Rgb24Padded", B_RGB24, 1},
                                         SpaceCase{"Gray8Padded", B_GRAY8, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

// Places a stream between foreign bytes: reading must begin at the current position and stop at
// the end of the bitmap, leaving the tail for whoever reads next.
TEST(BitmapStream, IsReadFromTheSourcePosition)
{
  RgbaImage picture = pictures::Blocks(8, 6);
  BMallocIO inner;
  pictures::WriteStream(picture, B_RGB32, 0, &inner);
  BMallocIO stream;
  stream.WriteExactly("junk", 4);
  stream.WriteExactly(inner.Buffer(), inner.BufferLength());
  stream.WriteExactly("tail", 4);
  stream.Seek(4, SEEK_SET);
  RgbaImage read;
  ASSERT_EQ(platform::ReadTranslatorBitmap(&stream, &read), B_OK);
  EXPECT_EQ(read.pixels, picture.pixels);
  EXPECT_EQ(stream.Position(), off_t(4 + inner.BufferLength()));
}

struct DamageCase {
  const char* label;
  // Changes a valid header or its pixels in place before they are written. A plain function
  // pointer is enough, as the lambdas capture nothing.
  void (*damage)(TranslatorBitmap* header, std::string* pixels);
  status_t expected;
};

class BitmapStreamDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(BitmapStreamDamage, IsRefused)
{
  // The sound starting point: 10 by 5 pixels, 40 bytes a row, 200 bytes in all.
  TranslatorBitmap header;
  header.bounds = BRect(0, 0, 9, 4);
  header.rowBytes = 40;
  header.colors = B_RGB32;
  header.dataSize = 200;
  std::string pixels(200, '\x10');
  GetParam().damage(&header, &pixels);
  uint8 raw[platform::kTranslatorBitmapHeaderSize];
  platform::EncodeTranslatorBitmapHeader(header, raw);
  BMallocIO stream;
  stream.WriteExactly(raw, sizeof raw);
  stream.WriteExactly(pixels.data(), pixels.size());
  stream.Seek(0, SEEK_SET);

  RgbaImage read;
  // A marker no case would produce, so any write to the picture before the refusal is seen.
  read.width = 77;
  EXPECT_EQ(platform::ReadTranslatorBitmap(&stream, &read), GetParam().expected);
  EXPECT_EQ(read.width, 77) << "a refused stream leaves the picture alone";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The first two rows fail on what the stream claims to be, the rest on contents that do not add
// up. RowsTooShort and DataTooShort each miss the needed size by one byte, 39 for 40 and 199 for
// 200.
INSTANTIATE_TEST_SUITE_P(
    Streams, BitmapStreamDamage,
    testing::Values(
        DamageCase{"WrongMagic", [](TranslatorBitmap* h, std::string*) { h->magic = 'PNG '; },
                   B_NO_TRANSLATOR},
        DamageCase{"UnreadSpace", [](TranslatorBitmap* h, std::string*) { h->colors = B_RGB16; },
                   B_NO_TRANSLATOR},
        DamageCase{"RowsTooShort", [](TranslatorBitmap* h, std::string*) { h->rowBytes = 39; }, B_BAD_DATA},
        DamageCase{"DataTooShort", [](TranslatorBitmap* h, std::string*) { h->dataSize = 199; }, B_BAD_DATA},
        DamageCase{"StreamEndsEarly", [](TranslatorBitmap*, std::string* p) { p->resize(150); }, B_BAD_DATA},
        DamageCase{"FractionalEdge", [](TranslatorBitmap* h, std::string*) { h->bounds.right = 9.5f; },
                   B_BAD_DATA},
        DamageCase{"NotANumber", [](TranslatorBitmap* h, std::string*) { h->bounds.bottom = kNaN; },
                   B_BAD_DATA},
        DamageCase{"Inverted", [](TranslatorBitmap* h, std::string*) { h->bounds.right = -3; }, B_BAD_DATA},
        DamageCase{"HugeSide",
                   [](TranslatorBitmap* h, std::string*) {
                     // The sizes agree with each other, 100000 pixels of 4 bytes in one row, so
                     // the length of the side is the only ground for refusal.
                     h->bounds = BRect(0, 0, 99999, 0);
                     h->rowBytes = h->dataSize = 400000;
                   },
                   B_BAD_DATA},
        DamageCase{"OverflowingSize",
                   [](TranslatorBitmap* h, std::string*) {
                     h->bounds = BRect(0, 0, 60000, 60000);
                     // 60001 pixels of 4 bytes. Times 60001 rows this is 14400480004, which does
                     // not fit in 32 bits; a product cut to that width could pass for less than
                     // dataSize.
                     h->rowBytes = 240004;
                     h->dataSize = 0xffffffff;
                   },
                   B_BAD_DATA}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BitmapStream, UnknownSpaceCodeIsNotABitmap)
{
  TranslatorBitmap header;
  header.bounds = BRect(0, 0, 1, 1);
  header.rowBytes = 8;
  header.colors = B_RGB32;
  header.dataSize = 16;
  // Leaves room for the 16 pixel bytes the header announces, so the stream is complete and only
  // the colour space can be at fault.
  uint8 raw[platform::kTranslatorBitmapHeaderSize + 16] = {};
  platform::EncodeTranslatorBitmapHeader(header, raw);
  // Overwrites the encoded colour space at offset 24 with a code the decoder does not know, which
  // it must turn into B_NO_COLOR_SPACE.
  std::memcpy(raw + 24, "\0\0\x77\x77", 4);
  TranslatorBitmap decoded;
  platform::DecodeTranslatorBitmapHeader(raw, &decoded);
  EXPECT_EQ(decoded.colors, B_NO_COLOR_SPACE);
  // The cast picks the constructor for read-only memory.
  BMemoryIO stream(static_cast<const void*>(raw), sizeof raw);
  RgbaImage read;
  EXPECT_EQ(platform::ReadTranslatorBitmap(&stream, &read), B_NO_TRANSLATOR);
}

TEST(BitmapStream, ShortHeaderIsNotABitmap)
{
  // The magic is right but the header stops after 6 bytes, which counts as not a bitmap rather
  // than as bad data.
  BMemoryIO stream("bits\0\0", 6);
  RgbaImage read;
  EXPECT_EQ(platform::ReadTranslatorBitmap(&stream, &read), B_NO_TRANSLATOR);
}

}  // namespace
