#pragma once

#include <DataIO.h>
#include <TranslatorFormats.h>

class BBitmap;

// A bitmap seen as a B_TRANSLATOR_BITMAP stream: the header (bounds, bytes per row, colour
// space, data size; big-endian), then the bitmap's own bits, read in place. The stream owns the
// bitmap until DetachBitmap hands it back, and deletes it otherwise. Writing is refused
// (B_NOT_ALLOWED): no translator here turns a file into a bitmap.
class BBitmapStream : public BPositionIO {
 public:
  BBitmapStream(BBitmap* bitmap = nullptr);
  ~BBitmapStream() override;

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override { return fPosition; }
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;
  off_t Size() const;

  // Gives the bitmap back to the caller, who then owns it; the stream is empty afterwards.
  // B_BAD_VALUE for a null pointer, B_ERROR when the stream holds no bitmap.
  status_t DetachBitmap(BBitmap** bitmap);

  BBitmapStream(const BBitmapStream&) = delete;
  BBitmapStream& operator=(const BBitmapStream&) = delete;

 private:
  BBitmap* fBitmap;
  uint8 fHeader[32];
  off_t fPosition = 0;
};
