/*
 * Converts a bitmap stream to PNG, JPEG or GIF by decoding it to RGBA and passing the image to the
 * writer for the wanted type.
 */
#include "TranslatorRoster.h"

#include "translation/BitmapStreamFormat.h"
#include "translation/ImageWriters.h"

namespace {

constexpr int kJpegQuality = 90;

}  // namespace

BTranslatorRoster* BTranslatorRoster::Default()
{
  static BTranslatorRoster roster;
  return &roster;
}

status_t BTranslatorRoster::Translate(BPositionIO* source, const translator_info*, BMessage*,
                                      BPositionIO* destination, uint32 wantOutType, uint32, const char*)
{
  if (source == nullptr || destination == nullptr)
    return B_BAD_VALUE;
  // Refuses an unknown output type before the source is read. MimeTypeFor thereby guards the
  // switch below: a type added there without its own case would be written as GIF.
  if (MimeTypeFor(wantOutType) == nullptr)
    return B_NO_TRANSLATOR;
  platform::RgbaImage image;
  status_t status = platform::ReadTranslatorBitmap(source, &image);
  if (status != B_OK)
    return status;
  switch (wantOutType) {
    case B_PNG_FORMAT:
      return platform::WritePng(image, destination);
    case B_JPEG_FORMAT:
      return platform::WriteJpeg(image, kJpegQuality, destination);
    default:
      return platform::WriteGif(image, destination);
  }
}

const char* BTranslatorRoster::MimeTypeFor(uint32 type)
{
  switch (type) {
    case B_PNG_FORMAT:
      return "image/png";
    case B_JPEG_FORMAT:
      return "image/jpeg";
    case B_GIF_FORMAT:
      return "image/gif";
    default:
      return nullptr;
  }
}
