#include <png.h>

#include <cstdio>
#include <vector>

#include "translation/ImageWriters.h"

namespace platform {

namespace {

// Opaque pictures are written as RGB: a third smaller and what image viewers expect.
std::vector<uint8> PackRgb(const RgbaImage& image)
{
  std::vector<uint8> rgb(size_t(image.width) * size_t(image.height) * 3);
  const uint8* in = image.pixels.data();
  for (size_t i = 0, n = rgb.size() / 3; i < n; i++, in += 4) {
    rgb[i * 3] = in[0];
    rgb[i * 3 + 1] = in[1];
    rgb[i * 3 + 2] = in[2];
  }
  return rgb;
}

}  // namespace

status_t WritePng(const RgbaImage& image, BPositionIO* destination)
{
  if (destination == nullptr || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
    return B_BAD_VALUE;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = image.hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

  std::vector<uint8> packed;
  const void* pixels = image.pixels.data();
  if (!image.hasAlpha) {
    packed = PackRgb(image);
    pixels = packed.data();
  }
  // One pass into a buffer of the largest size the encoding can take: asking for the size
  // first would compress the picture twice.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::vector<uint8> encoded(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels, 0, nullptr)) {
    std::fprintf(stderr, "png: %s\n", png.message);
    png_image_free(&png);
    return B_ERROR;
  }
  return destination->WriteExactly(encoded.data(), size);
}

}  // namespace platform
