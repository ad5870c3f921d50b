/*
 * Presents a bitmap as one run of bytes: the constructor encodes a 32-byte header once, and ReadAt
 * serves that header followed by the bitmap's own memory. Size() is the shared measure of the end,
 * used by ReadAt, Seek and GetSize, and it drops to 0 once DetachBitmap has given the bitmap away.
 */
#include "BitmapStream.h"

#include <Bitmap.h>

#include <algorithm>
#include <cstring>

#include "storage/SeekTarget.h"
#include "translation/BitmapStreamFormat.h"

BBitmapStream::BBitmapStream(BBitmap* bitmap)
    : fBitmap(bitmap != nullptr && bitmap->IsValid() ? bitmap : nullptr)
{
  static_assert(sizeof fHeader == platform::kTranslatorBitmapHeaderSize);
  std::memset(fHeader, 0, sizeof fHeader);
  if (fBitmap == nullptr)
    return;
  TranslatorBitmap header;
  header.bounds = fBitmap->Bounds();
  header.rowBytes = uint32(fBitmap->BytesPerRow());
  header.colors = fBitmap->ColorSpace();
  header.dataSize = uint32(fBitmap->BitsLength());
  platform::EncodeTranslatorBitmapHeader(header, fHeader);
}

BBitmapStream::~BBitmapStream()
{
  delete fBitmap;
}

off_t BBitmapStream::Size() const
{
  return fBitmap == nullptr ? 0 : off_t(sizeof fHeader) + fBitmap->BitsLength();
}

ssize_t BBitmapStream::ReadAt(off_t position, void* buffer, size_t size)
{
  if (position < 0 || (buffer == nullptr && size > 0))
    return B_BAD_VALUE;
  uint8* out = static_cast<uint8*>(buffer);
  size_t done = 0;
  off_t end = Size();
  // Runs at most twice, once for the header part and once for the pixels: a read of 10 bytes at
  // position 30 copies 2 header bytes, then 8 from the start of the bits. A position at or past
  // the end returns 0.
  while (done < size && position < end) {
    size_t n;
    if (position < off_t(sizeof fHeader)) {
      n = std::min(size - done, size_t(off_t(sizeof fHeader) - position));
      std::memcpy(out + done, fHeader + position, n);
    } else {
      n = std::min(size - done, size_t(end - position));
      std::memcpy(out + done, static_cast<const uint8*>(fBitmap->Bits()) + (position - off_t(sizeof fHeader)),
                  n);
    }
    done += n;
    position += off_t(n);
  }
  return ssize_t(done);
}

ssize_t BBitmapStream::WriteAt(off_t, const void*, size_t)
{
  return B_NOT_ALLOWED;
}

off_t BBitmapStream::Seek(off_t position, uint32 seekMode)
{
  off_t target = platform::SeekTarget(position, seekMode, fPosition, Size());
  // A negative target is an error code to return, and the old position stays.
  if (target >= 0)
    fPosition = target;
  return target;
}

status_t BBitmapStream::SetSize(off_t)
{
  return B_NOT_ALLOWED;
}

status_t BBitmapStream::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  *size = Size();
  return B_OK;
}

status_t BBitmapStream::DetachBitmap(BBitmap** bitmap)
{
  if (bitmap == nullptr)
    return B_BAD_VALUE;
  if (fBitmap == nullptr)
    return B_ERROR;
  *bitmap = fBitmap;
  fBitmap = nullptr;
  fPosition = 0;
  return B_OK;
}
