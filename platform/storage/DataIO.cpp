/*
 * Supplies the shared behaviour of byte streams and two streams over memory, one growing on the
 * heap and one fixed in the caller's buffer. Sequential Read and Write on a positioned stream take
 * the current position, call ReadAt or WriteAt there, and then seek past the bytes moved. The
 * exact variants repeat those calls until the whole amount is through. Both memory streams share
 * the same reading and seeking helpers, and differ in what a write beyond the end does.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "storage/SeekTarget.h"

BDataIO::~BDataIO() = default;

// The base class refuses both directions, so a stream that goes one way overrides just that
// method.
ssize_t BDataIO::Read(void*, size_t)
{
  return B_NOT_SUPPORTED;
}

ssize_t BDataIO::Write(const void*, size_t)
{
  return B_NOT_SUPPORTED;
}

// Short reads are normal: for 10 bytes, Read may deliver 4 and then 6. A size of 0 succeeds
// without calling Read. After a failure the caller is not told how many bytes had already arrived.
status_t BDataIO::ReadExactly(void* buffer, size_t size)
{
  char* out = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t read = Read(out, size);
    if (read < 0)
      return static_cast<status_t>(read);
    if (read == 0)
      return B_IO_ERROR;
    out += read;
    size -= static_cast<size_t>(read);
  }
  return B_OK;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size)
{
  const char* in = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t written = Write(in, size);
    if (written < 0)
      return static_cast<status_t>(written);
    // A write that accepts nothing must end the loop, or it would repeat forever.
    if (written == 0)
      return B_IO_ERROR;
    in += written;
    size -= static_cast<size_t>(written);
  }
  return B_OK;
}

// The position advances by the bytes really read, so an error or the end of the stream leaves it
// where it was.
ssize_t BPositionIO::Read(void* buffer, size_t size)
{
  off_t position = Position();
  ssize_t read = ReadAt(position, buffer, size);
  if (read > 0)
    Seek(position + read, SEEK_SET);
  return read;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
  off_t position = Position();
  ssize_t written = WriteAt(position, buffer, size);
  if (written > 0)
    Seek(position + written, SEEK_SET);
  return written;
}

status_t BPositionIO::SetSize(off_t)
{
  return B_NOT_SUPPORTED;
}

status_t BPositionIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  // Without a size of its own, a stream's end is found by seeking there and back.
  BPositionIO* self = const_cast<BPositionIO*>(this);
  off_t position = Position();
  off_t end = self->Seek(0, SEEK_END);
  // The old position is restored before end is examined, so a failed seek to the end goes through
  // the same step.
  self->Seek(position, SEEK_SET);
  if (end < 0)
    return static_cast<status_t>(end);
  *size = end;
  return B_OK;
}

namespace {

// Reading and seeking in a block of memory of length bytes, as both memory IOs do.
ssize_t read_memory(const char* data, size_t length, off_t position, void* buffer, size_t size)
{
  if (position < 0 || buffer == nullptr)
    return B_BAD_VALUE;
  // A position at or past the end reads as end of stream. The test also keeps the subtraction
  // below from wrapping; with length 10, position 8 and size 5, two bytes are copied.
  if (static_cast<size_t>(position) >= length)
    return 0;
  size = std::min(size, length - static_cast<size_t>(position));
  memcpy(buffer, data + position, size);
  return static_cast<ssize_t>(size);
}

// The position changes only when the target is valid. A target past the end is accepted, and reads
// there answer 0.
off_t seek_memory(off_t* current, size_t length, off_t position, uint32 seekMode)
{
  off_t target = platform::SeekTarget(position, seekMode, *current, static_cast<off_t>(length));
  if (target >= 0)
    *current = target;
  return target;
}

}  // namespace

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
  free(fData);
}

void BMallocIO::SetBlockSize(size_t blockSize)
{
  // Reserve divides by the block size, so 0 becomes 1.
  fBlockSize = blockSize == 0 ? 1 : blockSize;
}

// Makes room for size bytes without changing fLength. Capacity at least doubles, then is rounded
// up to whole blocks: with blocks of 256, a first request for 10 gives 256, and a later one for
// 600 gives 768. The block may move, so a pointer obtained from Buffer() does not outlast a
// growing call.
status_t BMallocIO::Reserve(size_t size)
{
  if (size <= fCapacity)
    return B_OK;
  size_t capacity = std::max(size, fCapacity * 2);
  capacity = (capacity + fBlockSize - 1) / fBlockSize * fBlockSize;
  // On failure realloc leaves the old block alone, so fData keeps it until the result is checked.
  char* data = static_cast<char*>(realloc(fData, capacity));
  if (data == nullptr)
    return B_NO_MEMORY;
  fData = data;
  fCapacity = capacity;
  return B_OK;
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
  return read_memory(fData, fLength, position, buffer, size);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (position < 0 || buffer == nullptr)
    return B_BAD_VALUE;
  size_t end = static_cast<size_t>(position) + size;
  // The sum is unsigned and wraps on overflow, which shows as an end smaller than size.
  if (end < size)
    return B_BAD_VALUE;
  if (status_t status = Reserve(end); status != B_OK)
    return status;
  // Writing 4 bytes at 16 into a stream of length 10 zeroes bytes 10 to 15 and makes the length
  // 20. The gap would otherwise expose uninitialised or earlier contents.
  if (static_cast<size_t>(position) > fLength)
    memset(fData + fLength, 0, static_cast<size_t>(position) - fLength);
  memcpy(fData + position, buffer, size);
  fLength = std::max(fLength, end);
  return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
  return seek_memory(&fPosition, fLength, position, seekMode);
}

status_t BMallocIO::SetSize(off_t size)
{
  if (size < 0)
    return B_BAD_VALUE;
  size_t newLength = static_cast<size_t>(size);
  if (status_t status = Reserve(newLength); status != B_OK)
    return status;
  // Shrinking keeps the memory and its bytes, so growing again must clear them.
  if (newLength > fLength)
    memset(fData + fLength, 0, newLength - fLength);
  fLength = newLength;
  return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  *size = static_cast<off_t>(fLength);
  return B_OK;
}

// The whole buffer counts as in use from the start; a writer that wants GetSize to report only its
// own bytes calls SetSize(0) first.
BMemoryIO::BMemoryIO(void* buffer, size_t length)
    : fData(static_cast<char*>(buffer)), fLength(length), fCapacity(length), fReadOnly(false)
{
}

// The cast lets both constructors share one pointer; WriteAt checks fReadOnly before it stores
// anything.
BMemoryIO::BMemoryIO(const void* buffer, size_t length)
    : fData(const_cast<char*>(static_cast<const char*>(buffer))),
      fLength(length),
      fCapacity(length),
      fReadOnly(true)
{
}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
  return read_memory(fData, fLength, position, buffer, size);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (fReadOnly)
    return B_NOT_ALLOWED;
  if (position < 0 || buffer == nullptr)
    return B_BAD_VALUE;
  if (static_cast<size_t>(position) >= fCapacity)
    return 0;
  // With a capacity of 8, 5 bytes written at position 6 are cut to 2. The next Write then answers
  // 0, which WriteExactly reports as B_IO_ERROR.
  size = std::min(size, fCapacity - static_cast<size_t>(position));
  memcpy(fData + position, buffer, size);
  fLength = std::max(fLength, static_cast<size_t>(position) + size);
  return static_cast<ssize_t>(size);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
  return seek_memory(&fPosition, fLength, position, seekMode);
}

status_t BMemoryIO::SetSize(off_t size)
{
  if (fReadOnly)
    return B_NOT_ALLOWED;
  if (size < 0 || static_cast<size_t>(size) > fCapacity)
    return B_BAD_VALUE;
  // Growing within the capacity brings back whatever the buffer already holds; unlike BMallocIO,
  // nothing is zeroed.
  fLength = static_cast<size_t>(size);
  return B_OK;
}

status_t BMemoryIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  *size = static_cast<off_t>(fLength);
  return B_OK;
}
