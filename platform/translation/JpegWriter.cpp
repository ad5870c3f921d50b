/*
 * Compresses a picture to JPEG in memory with libjpeg and then writes the result to the
 * destination in one call. WriteJpeg checks the picture and packs its pixels to RGB, dropping
 * alpha; Compress runs the library. Fatal library errors reach JumpOut, which prints the message
 * and jumps back into Compress, so they become a false return.
 */
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "translation/ImageWriters.h"

// jpeglib.h wants FILE and size_t declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace platform {

namespace {

struct JpegFailure {
  // Must stay the first member: JumpOut casts the library's pointer to it back to JpegFailure.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  std::fprintf(stderr, "jpeg: %s\n", text);
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Kept free of objects with destructors: the library leaves through longjmp on failure.
bool Compress(const RgbaImage& image, int quality, const uint8* rgb, unsigned char** out, unsigned long* size)
{
  jpeg_compress_struct info;
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JumpOut;
  // Set before jpeg_create_compress, since that call can already fail and JumpOut needs a valid
  // jump target.
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = JDIMENSION(image.width);
  info.image_height = JDIMENSION(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Chooses settings from in_color_space, so that is set first, and resets the quality, so that is
  // set afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  size_t stride = size_t(image.width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + info.next_scanline * stride);
    // Advances next_scanline, which ends the loop.
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

status_t WriteJpeg(const RgbaImage& image, int quality, BPositionIO* destination)
{
  if (destination == nullptr || image.width <= 0 || image.height <= 0 || image.width > JPEG_MAX_DIMENSION ||
      image.height > JPEG_MAX_DIMENSION ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
    return B_BAD_VALUE;
  std::vector<uint8> rgb(size_t(image.width) * size_t(image.height) * 3);
  for (size_t i = 0, n = rgb.size() / 3; i < n; i++) {
    rgb[i * 3] = image.pixels[i * 4];
    rgb[i * 3 + 1] = image.pixels[i * 4 + 1];
    rgb[i * 3 + 2] = image.pixels[i * 4 + 2];
  }
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  bool done = Compress(image, std::clamp(quality, 1, 100), rgb.data(), &encoded, &size);
  status_t status = done ? destination->WriteExactly(encoded, size) : B_ERROR;
  std::free(encoded);
  return status;
}

}  // namespace platform
