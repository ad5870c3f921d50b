#pragma once

#include <DataIO.h>

#include "translation/RgbaImage.h"

// Encoders of a neutral picture, each writing one whole file at destination's position.
// They answer the destination's own error when it refuses bytes, B_NO_MEMORY or B_ERROR when
// the library fails.
namespace platform {

// RGB, or RGBA when the picture has alpha; 8 bits per channel, no loss.
status_t WritePng(const RgbaImage& image, BPositionIO* destination);
// Baseline colour JPEG; alpha is dropped. quality 1..100.
status_t WriteJpeg(const RgbaImage& image, int quality, BPositionIO* destination);
// GIF89a with at most 256 colours (see ColorPalette.h); pixels with alpha below 128 become the
// transparent index.
status_t WriteGif(const RgbaImage& image, BPositionIO* destination);

}  // namespace platform
