#pragma once

#include <SupportDefs.h>

#include <vector>

// The neutral picture the encoders take: 8-bit R, G, B, A per pixel, rows top to bottom.
namespace platform {

struct RgbaImage {
  int32 width = 0;
  int32 height = 0;
  bool hasAlpha = false;  // false: every alpha is 255
  std::vector<uint8> pixels;

  const uint8* Row(int32 y) const { return pixels.data() + size_t(y) * size_t(width) * 4; }
  uint8* Row(int32 y) { return pixels.data() + size_t(y) * size_t(width) * 4; }
};

}  // namespace platform
