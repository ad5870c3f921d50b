/*
 * Builds the test pictures, writes them out as bitmap streams and measures how far two pictures
 * differ. Both pictures start from an opaque white canvas and are computed from their size alone,
 * so a test can create the same one again for comparison. WriteStream lays out the pixel rows by
 * hand, but takes the header bytes from the platform's own encoder.
 */
#include "TestPictures.h"

#include <translation/BitmapStreamFormat.h>

#include <algorithm>
#include <cstdlib>

namespace pictures {

namespace {

// Coordinates are not checked; callers must stay inside the picture.
void Put(platform::RgbaImage* image, int32 x, int32 y, uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
  uint8* p = image->Row(y) + size_t(x) * 4;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

platform::RgbaImage Blank(int32 width, int32 height)
{
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height) * 4, 255);
  return image;
}

}  // namespace

platform::RgbaImage Blocks(int32 width, int32 height)
{
  platform::RgbaImage image = Blank(width, height);
  // For 37 by 23 these are 9 and 5: the top left block covers columns 4 to 12 and rows 2 to 6, and
  // the others are shifted by 18 columns or 11 rows.
  int32 w4 = width / 4, h4 = height / 4;
  for (int32 y = h4 / 2; y < h4 / 2 + h4; y++) {
    for (int32 x = w4 / 2; x < w4 / 2 + w4; x++) {
      Put(&image, x, y, 220, 20, 30);                          // top left
      Put(&image, x + width / 2, y, 30, 200, 40);              // top right
      Put(&image, x, y + height / 2, 20, 40, 210);             // bottom left
      Put(&image, x + width / 2, y + height / 2, 60, 60, 60);  // bottom right
    }
  }
  // Needs a height of at least 4. The integer division makes the steps: at width 37, column 36
  // gives 36 * 64 / 37 = 62, so red is 248 and blue 7.
  for (int32 y = height - 4; y < height; y++) {
    for (int32 x = 0; x < width; x++)
      Put(&image, x, y, uint8(x * 64 / width * 4), 128, uint8(255 - x * 64 / width * 4));
  }
  return image;
}

// Both sides must be at least 2, since the divisors are the side lengths less one.
platform::RgbaImage Gradient(int32 width, int32 height)
{
  platform::RgbaImage image = Blank(width, height);
  for (int32 y = 0; y < height; y++) {
    for (int32 x = 0; x < width; x++)
      Put(&image, x, y, uint8(x * 255 / (width - 1)), uint8(y * 255 / (height - 1)),
          uint8((x + y) * 255 / (width + height - 2)));
  }
  return image;
}

void WriteStream(const platform::RgbaImage& image, color_space space, uint32 padding, BPositionIO* stream)
{
  uint32 pixelBytes = space == B_GRAY8 ? 1 : space == B_RGB24 ? 3 : 4;
  TranslatorBitmap header;
  // Bounds are inclusive, so a width of 37 has its right edge at 36.
  header.bounds = BRect(0, 0, float(image.width - 1), float(image.height - 1));
  header.rowBytes = uint32(image.width) * pixelBytes + padding;
  header.colors = space;
  header.dataSize = header.rowBytes * uint32(image.height);
  uint8 raw[platform::kTranslatorBitmapHeaderSize];
  platform::EncodeTranslatorBitmapHeader(header, raw);
  stream->WriteExactly(raw, sizeof raw);
  std::string row;
  for (int32 y = 0; y < image.height; y++) {
    row.clear();
    const uint8* p = image.Row(y);
    for (int32 x = 0; x < image.width; x++, p += 4) {
      if (space == B_GRAY8)
        row += char(p[0]);
      else
        row += {char(p[2]), char(p[1]), char(p[0])};
      if (pixelBytes == 4)
        row += char(space == B_RGBA32 ? p[3] : 0x5a);  // the padding byte of B_RGB32 is not alpha
    }
    // A non-zero filler, so a reader that mistakes padding for pixels gets visibly wrong values.
    row.append(padding, '\x77');
    stream->WriteExactly(row.data(), row.size());
  }
  // Rewinds so the caller can read from the header at once.
  stream->Seek(0, SEEK_SET);
}

std::string Contents(const BMallocIO& io)
{
  return std::string(static_cast<const char*>(io.Buffer()), io.BufferLength());
}

int MaxChannelDifference(const platform::RgbaImage& a, const platform::RgbaImage& b)
{
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i++)
    worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  // 256 is more than two bytes can differ by, so a size mismatch fails any sensible tolerance.
  return a.pixels.size() == b.pixels.size() ? worst : 256;
}

double MeanChannelDifference(const platform::RgbaImage& a, const platform::RgbaImage& b)
{
  // Also keeps the division below away from zero.
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
    return 256;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); i++) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
  return sum / double(a.pixels.size());
}

}  // namespace pictures
