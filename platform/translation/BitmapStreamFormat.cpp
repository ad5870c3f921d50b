/*
 * Translates between the bitmap stream's byte layout and host values, and reads a whole stream
 * into RGBA pixels. ReadTranslatorBitmap decodes the header, checks its claims against each other
 * and against the stream's size, and only then allocates and converts row by row. The caller's
 * image is assigned after the last row, so a failed read leaves it unchanged.
 */
#include "translation/BitmapStreamFormat.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

void PutBig32(uint8* out, uint32 value)
{
  out[0] = uint8(value >> 24);
  out[1] = uint8(value >> 16);
  out[2] = uint8(value >> 8);
  out[3] = uint8(value);
}

uint32 GetBig32(const uint8* in)
{
  // Each byte is widened before its shift, since a plain uint8 promotes to int and a top byte of
  // 0x80 or more would not fit there after a shift by 24.
  return uint32(in[0]) << 24 | uint32(in[1]) << 16 | uint32(in[2]) << 8 | uint32(in[3]);
}

void PutBigFloat(uint8* out, float value)
{
  uint32 bits;
  std::memcpy(&bits, &value, 4);
  PutBig32(out, bits);
}

float GetBigFloat(const uint8* in)
{
  uint32 bits = GetBig32(in);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

// A space code from outside, B_NO_COLOR_SPACE unless it is one the platform names.
color_space KnownSpace(uint32 code)
{
  for (color_space space : {B_RGB32, B_RGBA32, B_RGB24, B_RGB16, B_CMAP8, B_GRAY8, B_GRAY1}) {
    if (code == uint32(space))
      return space;
  }
  return B_NO_COLOR_SPACE;
}

// 32-bit pixels are B, G, R, A bytes, 24-bit ones B, G, R.
int32 BytesPerPixel(color_space colors)
{
  switch (colors) {
    case B_GRAY8:
      return 1;
    case B_RGB24:
      return 3;
    case B_RGB32:
    case B_RGBA32:
      return 4;
    default:
      // 0 marks the spaces that KnownSpace accepts but ConvertRow has no case for, such as
      // B_RGB16; ReadTranslatorBitmap turns them away with B_NO_TRANSLATOR.
      return 0;
  }
}

// The side of an edge pair, or 0 when the edges are not whole numbers inside the limits.
int32 Side(float low, float high)
{
  if (!std::isfinite(low) || !std::isfinite(high) || low != std::floor(low) || high != std::floor(high))
    return 0;
  // Both edges belong to the rectangle, so 0 to 639 gives 640. The sum is done in double and
  // range-checked before the cast, because a value beyond int32 has no defined conversion.
  double side = double(high) - double(low) + 1;
  return side >= 1 && side <= kMaxTranslatorBitmapSide ? int32(side) : 0;
}

void ConvertRow(const uint8* in, color_space colors, int32 width, uint8* out)
{
  for (int32 x = 0; x < width; x++, out += 4) {
    switch (colors) {
      case B_GRAY8:
        out[0] = out[1] = out[2] = in[x];
        out[3] = 255;
        break;
      case B_RGB24:
        out[0] = in[x * 3 + 2];
        out[1] = in[x * 3 + 1];
        out[2] = in[x * 3];
        out[3] = 255;
        break;
      // Only the 32-bit spaces get here, as the caller has refused those without a pixel size. The
      // fourth byte is alpha for B_RGBA32 alone; for B_RGB32 it is ignored and the pixel made
      // opaque.
      default:
        out[0] = in[x * 4 + 2];
        out[1] = in[x * 4 + 1];
        out[2] = in[x * 4];
        out[3] = colors == B_RGBA32 ? in[x * 4 + 3] : 255;
        break;
    }
  }
}

}  // namespace

void EncodeTranslatorBitmapHeader(const TranslatorBitmap& header, uint8 out[kTranslatorBitmapHeaderSize])
{
  PutBig32(out, header.magic);
  PutBigFloat(out + 4, header.bounds.left);
  PutBigFloat(out + 8, header.bounds.top);
  PutBigFloat(out + 12, header.bounds.right);
  PutBigFloat(out + 16, header.bounds.bottom);
  PutBig32(out + 20, header.rowBytes);
  PutBig32(out + 24, header.colors);
  PutBig32(out + 28, header.dataSize);
}

void DecodeTranslatorBitmapHeader(const uint8 in[kTranslatorBitmapHeaderSize], TranslatorBitmap* header)
{
  header->magic = GetBig32(in);
  header->bounds =
      BRect(GetBigFloat(in + 4), GetBigFloat(in + 8), GetBigFloat(in + 12), GetBigFloat(in + 16));
  header->rowBytes = GetBig32(in + 20);
  header->colors = KnownSpace(GetBig32(in + 24));
  header->dataSize = GetBig32(in + 28);
}

status_t ReadTranslatorBitmap(BPositionIO* source, RgbaImage* image)
{
  if (source == nullptr || image == nullptr)
    return B_BAD_VALUE;
  uint8 raw[kTranslatorBitmapHeaderSize];
  off_t start = source->Position();
  ssize_t got = source->ReadAt(start, raw, sizeof raw);
  if (got < 0)
    return status_t(got);
  if (size_t(got) < sizeof raw)
    return B_NO_TRANSLATOR;
  TranslatorBitmap header;
  DecodeTranslatorBitmapHeader(raw, &header);
  if (header.magic != B_TRANSLATOR_BITMAP)
    return B_NO_TRANSLATOR;

  int32 width = Side(header.bounds.left, header.bounds.right);
  int32 height = Side(header.bounds.top, header.bounds.bottom);
  int32 pixelBytes = BytesPerPixel(header.colors);
  if (pixelBytes == 0)
    return B_NO_TRANSLATOR;
  // The last row needs no padding: 3 pixels of B_RGB24 in rows of 12 bytes, 2 rows high, need 12 +
  // 9 = 21 bytes. The products are taken in 64 bits so that large header values cannot wrap and
  // pass.
  if (width == 0 || height == 0 || header.rowBytes < uint64(width) * pixelBytes ||
      header.dataSize < uint64(header.rowBytes) * uint64(height - 1) + uint64(width) * pixelBytes)
    return B_BAD_DATA;
  // A stream that knows its size must hold the pixels it claims before they are allocated for.
  off_t size;
  if (source->GetSize(&size) == B_OK && size - start - off_t(sizeof raw) < off_t(header.dataSize))
    return B_BAD_DATA;

  RgbaImage result;
  result.width = width;
  result.height = height;
  result.hasAlpha = header.colors == B_RGBA32;
  result.pixels.resize(size_t(width) * size_t(height) * 4);
  std::vector<uint8> row(header.rowBytes);
  off_t position = start + off_t(sizeof raw);
  for (int32 y = 0; y < height; y++, position += header.rowBytes) {
    size_t wanted = y == height - 1 ? size_t(width) * pixelBytes : header.rowBytes;
    // ReadAt may deliver less than asked, so it is repeated until the row is complete; 0 means the
    // stream ended early.
    for (size_t done = 0; done < wanted;) {
      ssize_t read = source->ReadAt(position + off_t(done), row.data() + done, wanted - done);
      if (read < 0)
        return status_t(read);
      if (read == 0)
        return B_BAD_DATA;
      done += size_t(read);
    }
    ConvertRow(row.data(), header.colors, width, result.Row(y));
  }
  // Skips by dataSize rather than by rows read, so trailing padding is passed over too.
  source->Seek(start + off_t(sizeof raw) + off_t(header.dataSize), SEEK_SET);
  *image = std::move(result);
  return B_OK;
}

}  // namespace platform
