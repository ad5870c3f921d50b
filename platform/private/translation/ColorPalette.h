#pragma once

#include <vector>

#include "translation/RgbaImage.h"

// Reduction of a picture to an indexed one. With no more distinct colours than allowed the
// palette holds exactly the picture's colours; with more, it is built by median cut: the colour
// box with the largest pixel-weighted variance is split at the weighted median of its most
// varied axis until there are enough boxes, each giving its pixel-weighted mean colour.
// Every pixel then takes its nearest palette colour.
namespace platform {

struct PaletteColor {
  uint8 red, green, blue;
  bool operator==(const PaletteColor&) const = default;
};

struct IndexedImage {
  int32 width = 0;
  int32 height = 0;
  std::vector<PaletteColor> palette;  // 1..256 entries
  int32 transparentIndex = -1;        // the entry of see-through pixels, or -1
  std::vector<uint8> indices;         // width * height, rows top to bottom
};

// maxColors is 2..256. Pixels with alpha below 128 (in a picture with alpha) share one
// reserved transparent entry, which counts towards maxColors.
IndexedImage QuantizeImage(const RgbaImage& image, int32 maxColors = 256);

}  // namespace platform
