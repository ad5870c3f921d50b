#pragma once

#include <DataIO.h>
#include <GraphicsDefs.h>

#include <string>

#include "translation/RgbaImage.h"

// Pictures whose every pixel is known, and bitmap streams made of them by hand.
namespace pictures {

// White, with a red, a green, a blue and a dark block in the four quarters and a 64-step ramp
// along the bottom rows: few colours, each placed so that a swapped channel, a mirrored row or
// a shifted column shows.
platform::RgbaImage Blocks(int32 width, int32 height);
// Red across, green down, blue diagonally: far more than 256 colours.
platform::RgbaImage Gradient(int32 width, int32 height);

// A B_TRANSLATOR_BITMAP stream of the picture in the given space, each row padded by padding
// bytes.
void WriteStream(const platform::RgbaImage& image, color_space space, uint32 padding, BPositionIO* stream);

std::string Contents(const BMallocIO& io);

// The largest difference of one channel between two pictures of the same size (alpha too).
int MaxChannelDifference(const platform::RgbaImage& a, const platform::RgbaImage& b);
double MeanChannelDifference(const platform::RgbaImage& a, const platform::RgbaImage& b);

}  // namespace pictures
