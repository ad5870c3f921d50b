#pragma once

#include <DataIO.h>
#include <TranslatorFormats.h>

#include "translation/RgbaImage.h"

// The B_TRANSLATOR_BITMAP stream: a 32-byte header (TranslatorBitmap, big-endian fields), then
// the pixel rows. Readers check every field before trusting it.
namespace platform {

constexpr size_t kTranslatorBitmapHeaderSize = 32;
// The largest side a stream may claim (the limit of the GIF and JPEG formats too).
constexpr int32 kMaxTranslatorBitmapSide = 65500;

void EncodeTranslatorBitmapHeader(const TranslatorBitmap& header, uint8 out[kTranslatorBitmapHeaderSize]);
// An unknown colour space code reads as B_NO_COLOR_SPACE.
void DecodeTranslatorBitmapHeader(const uint8 in[kTranslatorBitmapHeaderSize], TranslatorBitmap* header);

// Reads a whole stream (B_RGB32, B_RGBA32, B_RGB24 or B_GRAY8 pixels) from source's position.
// B_NO_TRANSLATOR when it is not a bitmap stream or holds another space, B_BAD_DATA when its
// header or length is wrong.
status_t ReadTranslatorBitmap(BPositionIO* source, RgbaImage* image);

}  // namespace platform
