/*
 * Checks that a BBitmapStream presents a bitmap as a 32-byte translator header followed by the raw
 * pixel rows, and that such a stream can be translated into picture files. One helper draws a
 * known picture, another drains a stream in chunks of a chosen size, and the tests compare the
 * result with the bitmap's pixels or with known colours. A stream takes over the bitmap it is
 * given, so a test that needs the pixels for longer than the stream lives has to detach the bitmap
 * first.
 */
#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <TranslatorRoster.h>
#include <View.h>
#include <gtest/gtest.h>
#include <translation/BitmapStreamFormat.h>

#include <cstring>
#include <string>

#include "ImageDecode.h"
#include "TestHome.h"

namespace {

using platform::RgbaImage;

// Reads from the current position until Read gives 0 or a negative status. An error therefore
// looks like an early end, which the caller notices by comparing sizes. A chunk of 0 would end the
// loop at once.
std::string ReadAll(BPositionIO* stream, size_t chunk)
{
  std::string bytes;
  std::string buffer(chunk, '\0');
  ssize_t got;
  while ((got = stream->Read(buffer.data(), chunk)) > 0) bytes.append(buffer.data(), size_t(got));
  return bytes;
}

BBitmap* PaintedBitmap(BRect bounds)
{
  BBitmap* bitmap = new BBitmap(bounds, B_BITMAP_CLEAR_TO_WHITE | B_BITMAP_ACCEPTS_VIEWS, B_RGB32);
  BView* view = new BView(bitmap->Bounds(), "iMon", B_FOLLOW_ALL, B_WILL_DRAW);
  bitmap->AddChild(view);
  bitmap->Lock();
  view->SetHighColor(make_color(200, 30, 40));
  // BRect edges are inclusive: with bounds that start at 0, 0 this fills x 10 to 59 and y 20 to
  // 49, which is 50 by 30 pixels.
  view->FillRect(BRect(bounds.left + 10, bounds.top + 20, bounds.left + 59, bounds.top + 49));
  view->SetHighColor(make_color(20, 40, 180));
  view->FillRect(BRect(bounds.left + 100, bounds.top + 4, bounds.right - 3, bounds.top + 11));
  // The view is taken out before it is deleted, so the bitmap that goes to the caller keeps the
  // pixels but no pointer to a dead child.
  bitmap->RemoveChild(view);
  delete view;
  bitmap->Unlock();
  return bitmap;
}

TEST(BitmapStream, ShowsTheHeaderThenTheBitsInPlace)
{
  BBitmap* bitmap = PaintedBitmap(BRect(0, 0, 225, 170));
  ASSERT_EQ(bitmap->InitCheck(), B_OK);
  BBitmapStream stream(bitmap);
  EXPECT_EQ(stream.Size(), off_t(32 + bitmap->BitsLength()));

  // With 7, the fifth full read starts at byte 28 and so carries the last 4 header bytes and the
  // first 3 pixel bytes.
  for (size_t chunk : {size_t(7), size_t(4096)}) {  // 7: reads that straddle the header's end
    stream.Seek(0, SEEK_SET);
    std::string bytes = ReadAll(&stream, chunk);
    // Has to stop the test on a mismatch: the header decoding and the memcmp below rely on this
    // many bytes being there.
    ASSERT_EQ(bytes.size(), size_t(stream.Size()));
    TranslatorBitmap header;
    platform::DecodeTranslatorBitmapHeader(reinterpret_cast<const uint8*>(bytes.data()), &header);
    EXPECT_EQ(header.magic, B_TRANSLATOR_BITMAP);
    EXPECT_EQ(header.bounds, bitmap->Bounds());
    EXPECT_EQ(header.rowBytes, uint32(bitmap->BytesPerRow()));
    EXPECT_EQ(header.colors, B_RGB32);
    EXPECT_EQ(header.dataSize, uint32(bitmap->BitsLength()));
    EXPECT_EQ(std::memcmp(bytes.data() + 32, bitmap->Bits(), size_t(bitmap->BitsLength())), 0);
  }
  char byte;
  EXPECT_EQ(stream.ReadAt(stream.Size(), &byte, 1), 0);
  EXPECT_EQ(stream.Seek(-2, SEEK_END), stream.Size() - 2);
  EXPECT_EQ(stream.Seek(-1, SEEK_SET), B_BAD_VALUE);
  EXPECT_EQ(stream.Write("x", 1), B_NOT_ALLOWED);
  EXPECT_EQ(stream.SetSize(10), B_NOT_ALLOWED);
}

TEST(BitmapStream, DetachHandsTheBitmapBack)
{
  BBitmap* bitmap = new BBitmap(BRect(0, 0, 3, 3), B_RGB32);
  BBitmap* detached = nullptr;
  {
    BBitmapStream stream(bitmap);
    // A refused null target must leave the bitmap attached, or the detach on the next line would
    // fail.
    EXPECT_EQ(stream.DetachBitmap(nullptr), B_BAD_VALUE);
    ASSERT_EQ(stream.DetachBitmap(&detached), B_OK);
    EXPECT_EQ(detached, bitmap);
    EXPECT_EQ(stream.Size(), 0);
    BBitmap* again = nullptr;
    EXPECT_EQ(stream.DetachBitmap(&again), B_ERROR);
    EXPECT_EQ(again, nullptr);
  }
  // The stream is gone; the bitmap is the caller's and still whole.
  EXPECT_EQ(detached->Bounds(), BRect(0, 0, 3, 3));
  delete detached;

  BBitmapStream empty;
  BBitmap* none = nullptr;
  EXPECT_EQ(empty.DetachBitmap(&none), B_ERROR);
  char byte;
  EXPECT_EQ(empty.ReadAt(0, &byte, 1), 0);
}

struct FormatCase {
  // Becomes the last part of the test's name, where gtest accepts letters, digits and underscores.
  const char* label;
  uint32 type;
  const char* name;
};

class DrawnBitmapExport : public testing::TestWithParam<FormatCase> {};

// What the month export does: draw into a bitmap, translate it through a stream into a file,
// detach the bitmap again.
TEST_P(DrawnBitmapExport, FileShowsWhatTheViewsDrew)
{
  const FormatCase& c = GetParam();
  TestHome home;
  std::string path = home.Path() + "/" + c.name;
  BBitmap* bitmap = PaintedBitmap(BRect(0, 0, 225, 170));
  {
    // The inner scope closes the file before it is read back.
    BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    BBitmapStream stream(bitmap);
    EXPECT_EQ(BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &file, c.type), B_OK);
    BBitmap* back = nullptr;
    // Without this the stream would delete the bitmap at the end of the scope, while the
    // comparisons below still read it.
    ASSERT_EQ(stream.DetachBitmap(&back), B_OK);
  }
  std::string bytes = home.ReadFile(c.name);
  RgbaImage image;
  std::string why;
  bool decoded = false;
  if (c.type == B_PNG_FORMAT) {
    decoded = DecodePng(bytes, &image, &why);
  } else if (c.type == B_JPEG_FORMAT) {
    decoded = DecodeJpeg(bytes, &image, &why);
  } else {
    DecodedGif gif;
    decoded = DecodeGif(bytes, &gif, &why);
    image = gif.image;
  }
  ASSERT_TRUE(decoded) << why;
  ASSERT_EQ(image.width, 226);
  ASSERT_EQ(image.height, 171);
  // Inside the areas, away from edges that JPEG blurs; the lossless formats are compared whole.
  int tolerance = c.type == B_JPEG_FORMAT ? 10 : 0;
  // 35, 35 lies in the first fill and 150, 7 in the second; the other three points are on the
  // white ground.
  for (auto [x, y] : {std::pair{3, 3}, {35, 35}, {150, 7}, {150, 30}, {220, 165}}) {
    rgb_color want = bitmap->PixelAt(x, y);
    const uint8* got = image.Row(y) + x * 4;
    EXPECT_NEAR(got[0], want.red, tolerance) << x << "," << y;
    EXPECT_NEAR(got[1], want.green, tolerance) << x << "," << y;
    EXPECT_NEAR(got[2], want.blue, tolerance) << x << "," << y;
  }
  // GIF can be held to exact equality too, because white and two fill colours fit easily into its
  // 256-entry palette.
  if (c.type != B_JPEG_FORMAT) {
    for (int32 y = 0; y < 171; y++) {
      for (int32 x = 0; x < 226; x++) {
        rgb_color want = bitmap->PixelAt(x, y);
        const uint8* got = image.Row(y) + x * 4;
        ASSERT_EQ(make_color(got[0], got[1], got[2]), make_color(want.red, want.green, want.blue))
            << x << "," << y;
      }
    }
  }
  delete bitmap;
}

INSTANTIATE_TEST_SUITE_P(Types, DrawnBitmapExport,
                         testing::Values(FormatCase{"Png", B_PNG_FORMAT, "Almer201003.png"},
                                         FormatCase{"Jpeg", B_JPEG_FORMAT, "Almer201003.jpg"},
                                         FormatCase{"Gif", B_GIF_FORMAT, "Almer201003.gif"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BitmapStream, BoundsAwayFromTheOriginKeepTheirSize)
{
  // Inclusive edges make this 129 - 10 + 1 = 120 pixels wide and 69 - 10 + 1 = 60 high.
  BBitmap* bitmap = new BBitmap(BRect(10, 10, 129, 69), B_RGB32);
  std::string bits(size_t(bitmap->BitsLength()), '\xff');
  // Pixel rows count from the bitmap's own top left, not from its bounds, so this is column 10 of
  // row 20 whatever the origin is. The literal is measured up to its first zero byte, so none of
  // the four values may be 0.
  bits.replace(size_t(bitmap->BytesPerRow()) * 20 + 10 * 4, 4, "\x28\x1e\xc8\xff");  // B, G, R, A
  bitmap->SetBits(bits.data(), int32(bits.size()), 0, B_RGB32);
  BBitmapStream stream(bitmap);
  BMallocIO out;
  ASSERT_EQ(BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &out, B_PNG_FORMAT), B_OK);
  RgbaImage image;
  std::string why;
  ASSERT_TRUE(
      DecodePng(std::string(static_cast<const char*>(out.Buffer()), out.BufferLength()), &image, &why))
      << why;
  EXPECT_EQ(image.width, 120);
  EXPECT_EQ(image.height, 60);
  const uint8* red = image.Row(20) + 10 * 4;
  EXPECT_EQ(make_color(red[0], red[1], red[2]), make_color(200, 30, 40));
  // The neighbour must still be white: a picture shifted by a pixel or smeared along the row would
  // show here.
  const uint8* white = image.Row(20) + 11 * 4;
  EXPECT_EQ(make_color(white[0], white[1], white[2]), make_color(255, 255, 255));
}

}  // namespace
