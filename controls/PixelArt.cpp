/*
 * Doubles indexed-colour pictures without blurring them. CreateScale2x packs the bitmap's rows
 * into one array, scale2x works out four pixels for each source pixel, and the result is copied
 * into a new bitmap that the caller must delete. Unsuitable input gives an empty vector or null.
 */
#include "PixelArt.h"

#include <Bitmap.h>

#include <algorithm>

std::vector<uint8> scale2x(const std::vector<uint8>& pixels, int32 width, int32 height)
{
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width * height))
    return {};
  std::vector<uint8> out(size_t(4 * width * height));
  auto at = [&](int32 x, int32 y) {
    return pixels[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
  };
  int32 outWidth = 2 * width;
  for (int32 y = 0; y < height; y++) {
    for (int32 x = 0; x < width; x++) {
      uint8 p = at(x, y);
      uint8 above = at(x, y - 1), below = at(x, y + 1), left = at(x - 1, y), right = at(x + 1, y);
      uint8* top = &out[size_t(2 * y * outWidth + 2 * x)];
      uint8* bottom = top + outWidth;
      // Where the picture has no edge across (above == below or left == right) every corner
      // keeps the pixel's colour.
      bool edge = above != below && left != right;
      // With above and left 5, below, right and p 2, there is an edge: the top left corner becomes
      // 5 and the other three stay 2.
      top[0] = edge && left == above ? left : p;
      top[1] = edge && above == right ? right : p;
      bottom[0] = edge && below == left ? left : p;
      bottom[1] = edge && right == below ? right : p;
    }
  }
  return out;
}

BBitmap* CreateScale2x(const BBitmap* picture)
{
  if (picture == nullptr || !picture->IsValid() || picture->ColorSpace() != B_CMAP8)
    return nullptr;
  int32 width = picture->Bounds().IntegerWidth() + 1;
  int32 height = picture->Bounds().IntegerHeight() + 1;
  const uint8* bits = static_cast<const uint8*>(picture->Bits());
  std::vector<uint8> pixels(size_t(width * height));
  // A bitmap row may be padded, so BytesPerRow can exceed the width. Copying row by row drops the
  // padding that scale2x would take for pixels.
  for (int32 y = 0; y < height; y++)
    std::copy_n(bits + y * picture->BytesPerRow(), width, pixels.begin() + y * width);
  std::vector<uint8> doubled = scale2x(pixels, width, height);

  BBitmap* result = new BBitmap(BRect(0, 0, 2 * width - 1, 2 * height - 1), B_CMAP8);
  uint8* out = static_cast<uint8*>(result->Bits());
  for (int32 y = 0; y < 2 * height; y++)
    std::copy_n(doubled.begin() + y * 2 * width, 2 * width, out + y * result->BytesPerRow());
  return result;
}
