/*
 * Decodes PNG, JPEG and GIF files held in memory into RGBA pixels, four bytes each. The three
 * decoders are independent and differ mainly in how their library reports failure: a return value
 * for PNG and GIF, a jump out of the library for JPEG. GIF decoding accepts only a single image as
 * large as the whole screen.
 */
#include "ImageDecode.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

bool DecodePng(const std::string& bytes, platform::RgbaImage* image, std::string* why)
{
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *why = png.message;
    return false;
  }
  // Asks libpng to convert whatever the file holds to 8-bit RGBA; it must be set before
  // PNG_IMAGE_SIZE, which computes from it.
  png.format = PNG_FORMAT_RGBA;
  image->width = int32(png.width);
  image->height = int32(png.height);
  image->hasAlpha = true;
  image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    *why = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

// jpeglib.h wants FILE and size_t declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

// The manager must stay the first member: libjpeg keeps a pointer to it, and JumpOut casts that
// pointer back to the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// An error_exit handler must not return to libjpeg, and the default one ends the process. The
// message is formatted before the jump, while the error details are at hand.
void JumpOut(j_common_ptr info)
{
  JpegFailure* failure = reinterpret_cast<JpegFailure*>(info->err);
  info->err->format_message(info, failure->text);
  std::longjmp(failure->jump, 1);
}

// Called twice by DecodeJpeg: with a null buffer it reports only the size, with a large enough one
// it also fills in tightly packed RGB rows.
bool Decompress(const std::string& bytes, int32* width, int32* height, unsigned char* out, size_t capacity,
                char* why)
{
  jpeg_decompress_struct info;
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JumpOut;
  // Later libjpeg errors land here as a second return from setjmp, with a non-zero value.
  if (setjmp(failure.jump)) {
    std::strcpy(why, failure.text);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Has to stand between reading the header, which sets the default colour space, and starting
  // decompression, which uses it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = int32(info.output_width);
  *height = int32(info.output_height);
  size_t stride = size_t(info.output_width) * 3;
  if (out == nullptr || stride * info.output_height > capacity) {
    jpeg_destroy_decompress(&info);
    return true;  // sizes only
  }
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, platform::RgbaImage* image, std::string* why)
{
  char text[JMSG_LENGTH_MAX] = "";
  int32 width = 0, height = 0;
  if (!Decompress(bytes, &width, &height, nullptr, 0, text)) {
    *why = text;
    return false;
  }
  std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
  if (!Decompress(bytes, &width, &height, rgb.data(), rgb.size(), text)) {
    *why = text;
    return false;
  }
  image->width = width;
  image->height = height;
  image->hasAlpha = false;
  image->pixels.resize(size_t(width) * size_t(height) * 4);
  // Widens RGB to RGBA: pixel 2 moves from bytes 6 to 8 of rgb to bytes 8 to 10 of the image, and
  // byte 11 becomes opaque.
  for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
    std::memcpy(&image->pixels[i * 4], &rgb[i * 3], 3);
    image->pixels[i * 4 + 3] = 255;
  }
  return true;
}

namespace {

struct GifSource {
  const std::string* bytes;
  size_t position = 0;
};

// The read callback for giflib. Near the end it hands over what is left, so with 2 bytes remaining
// a request for 5 returns 2, and giflib sees the short count. The position never passes the size,
// so the subtraction cannot wrap.
int Input(GifFileType* gif, GifByteType* out, int length)
{
  GifSource* source = static_cast<GifSource*>(gif->UserData);
  size_t n = std::min(size_t(length), source->bytes->size() - source->position);
  std::memcpy(out, source->bytes->data() + source->position, n);
  source->position += n;
  return int(n);
}

}  // namespace

bool DecodeGif(const std::string& bytes, DecodedGif* result, std::string* why)
{
  GifSource source{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, Input, &error);
  if (gif == nullptr) {
    *why = GifErrorString(error);
    return false;
  }
  if (DGifSlurp(gif) == GIF_ERROR || gif->ImageCount != 1) {
    *why = gif->ImageCount != 1 ? "not one image" : GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return false;
  }
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's own colour table takes precedence over the one shared by the file.
  ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  GraphicsControlBlock control{};
  // Stays in force when the file has no graphics control block, since the call below then leaves
  // control untouched.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  if (map == nullptr || frame.ImageDesc.Width != gif->SWidth || frame.ImageDesc.Height != gif->SHeight) {
    *why = "no colour table or a partial frame";
    DGifCloseFile(gif, &error);
    return false;
  }
  result->colorTableSize = map->ColorCount;
  result->transparentIndex = control.TransparentColor;
  platform::RgbaImage& image = result->image;
  image.width = gif->SWidth;
  image.height = gif->SHeight;
  image.hasAlpha = control.TransparentColor != NO_TRANSPARENT_COLOR;
  image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
  bool ok = true;
  for (size_t i = 0; i < size_t(image.width) * size_t(image.height); i++) {
    // Indexes the raster like the output, which works because the frame is as wide as the screen.
    // A raster byte can exceed a small table: with 4 colours, index 4 is refused.
    int index = frame.RasterBits[i];
    if (index >= map->ColorCount) {
      ok = false;
      *why = "index beyond the colour table";
      break;
    }
    const GifColorType& c = map->Colors[index];
    uint8* out = &image.pixels[i * 4];
    out[0] = c.Red;
    out[1] = c.Green;
    out[2] = c.Blue;
    out[3] = index == control.TransparentColor ? 0 : 255;
  }
  // Closing also frees the frame and its colour table, so it comes after the last use of both, and
  // the loop breaks rather than returns.
  DGifCloseFile(gif, &error);
  return ok;
}
