#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

// Type codes of the image formats the translators read and write.
enum : uint32 {
  B_TRANSLATOR_BITMAP = 'bits',  // the platform's own bitmap stream (see BitmapStream.h)
  B_PNG_FORMAT = 'PNG ',
  B_JPEG_FORMAT = 'JPEG',
  B_GIF_FORMAT = 'GIF ',
};

// The header of a B_TRANSLATOR_BITMAP stream; every field big-endian on the stream, followed
// by dataSize bytes of pixels, rowBytes per row, in colors.
struct TranslatorBitmap {
  uint32 magic = B_TRANSLATOR_BITMAP;
  BRect bounds;
  uint32 rowBytes = 0;
  color_space colors = B_NO_COLOR_SPACE;
  uint32 dataSize = 0;
};
