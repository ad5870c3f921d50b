/*
 * Writes a picture as a single-frame GIF through giflib. WriteGif reduces it to at most 256
 * colours, pads the palette to a power of two and hands both to Encode; giflib's bytes come back
 * through Output, which passes them to the destination. GifSink carries the destination's first
 * error past the library, so that WriteGif can return it.
 */
#include <gif_lib.h>

#include <cstdio>

#include "translation/ColorPalette.h"
#include "translation/ImageWriters.h"

namespace platform {

namespace {

struct GifSink {
  BPositionIO* destination;
  status_t status = B_OK;
};

int Output(GifFileType* gif, const GifByteType* bytes, int length)
{
  GifSink* sink = static_cast<GifSink*>(gif->UserData);
  // After one failed write nothing more is sent, and the first error is kept; a count other than
  // length tells giflib that writing failed.
  if (sink->status != B_OK)
    return 0;
  sink->status = sink->destination->WriteExactly(bytes, size_t(length));
  return sink->status == B_OK ? length : 0;
}

// The colour table of a GIF has a power-of-two size of at least 2 entries.
int TableBits(size_t colors)
{
  // 5 colours need 3 bits, a table of 8; a single colour still takes 1 bit.
  int bits = 1;
  while ((size_t(1) << bits) < colors) bits++;
  return bits;
}

status_t Encode(GifFileType* gif, const IndexedImage& indexed, ColorMapObject* map)
{
  if (EGifPutScreenDesc(gif, indexed.width, indexed.height, 8, 0, map) == GIF_ERROR)
    return B_ERROR;
  if (indexed.transparentIndex >= 0) {
    // Graphics control block: transparency flag, no delay, the transparent entry.
    GifByteType control[4] = {0x01, 0, 0, GifByteType(indexed.transparentIndex)};
    // The control block applies to the image that follows it, so it goes out before the image
    // descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR)
      return B_ERROR;
  }
  if (EGifPutImageDesc(gif, 0, 0, indexed.width, indexed.height, false, nullptr) == GIF_ERROR)
    return B_ERROR;
  for (int32 y = 0; y < indexed.height; y++) {
    GifPixelType* row = const_cast<GifPixelType*>(indexed.indices.data() + size_t(y) * size_t(indexed.width));
    if (EGifPutLine(gif, row, indexed.width) == GIF_ERROR)
      return B_ERROR;
  }
  return B_OK;
}

}  // namespace

status_t WriteGif(const RgbaImage& image, BPositionIO* destination)
{
  // GIF stores width and height in 16 bits.
  if (destination == nullptr || image.width <= 0 || image.height <= 0 || image.width > 0xffff ||
      image.height > 0xffff || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
    return B_BAD_VALUE;
  IndexedImage indexed = QuantizeImage(image, 256);

  int bits = TableBits(indexed.palette.size());
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  if (map == nullptr)
    return B_NO_MEMORY;
  for (size_t i = 0; i < indexed.palette.size(); i++)
    map->Colors[i] = {indexed.palette[i].red, indexed.palette[i].green, indexed.palette[i].blue};
  for (size_t i = indexed.palette.size(); i < (size_t(1) << bits); i++) map->Colors[i] = {0, 0, 0};

  GifSink sink{destination};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, Output, &error);
  if (gif == nullptr) {
    GifFreeMapObject(map);
    return B_NO_MEMORY;
  }
  EGifSetGifVersion(gif, true);
  status_t status = Encode(gif, indexed, map);
  GifFreeMapObject(map);
  if (status != B_OK && sink.status == B_OK)
    std::fprintf(stderr, "gif: %s\n", GifErrorString(gif->Error));
  // Closing writes the trailer and frees the encoder, also after a failure.
  if (EGifCloseFile(gif, &error) == GIF_ERROR && status == B_OK)
    status = B_ERROR;
  // The destination's own error outranks giflib's general one; closing also writes, so the sink is
  // looked at after it.
  return sink.status != B_OK ? sink.status : status;
}

}  // namespace platform
