/*
 * Holds a picture in memory in one of several pixel formats and converts between them one pixel at
 * a time. Init validates the format, allocates and clears the buffer, and every constructor goes
 * through it unless the source to copy is unusable. Conversions read a pixel into an rgb_color
 * with read_pixel and store it with write_pixel. A bitmap that accepts views also gets a ViewHost
 * and a top view over the same buffer; the child and locking methods forward to these and do
 * little or nothing without them.
 */
#include <Bitmap.h>
#include <Locker.h>
#include <Screen.h>
#include <View.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interface/ViewHost.h"

namespace {

// The smallest row length, padded to a multiple of 4 bytes. A B_GRAY1 row of 33 pixels takes (33 +
// 31) / 32 * 4 = 8 bytes, and a B_RGB24 row of 5 pixels takes 15, padded to 16.
int32 row_bytes(color_space space, int32 width)
{
  switch (space) {
    case B_GRAY1:
      return (width + 31) / 32 * 4;
    case B_RGB32:
    case B_RGBA32:
      return width * 4;
    default:
      return (int32(bytes_per_pixel(space)) * width + 3) / 4 * 4;
  }
}

rgb_color read_pixel(const uint8* row, int32 x, color_space space)
{
  switch (space) {
    case B_RGB32:
      return make_color(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    case B_RGBA32:
      return make_color(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
    case B_RGB24:
      return make_color(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case B_RGB16: {
      uint16 v = uint16(row[2 * x] | (row[2 * x + 1] << 8));
      // Scales 5 and 6 bits to the full range, so 31 and 63 both become 255; a red of 16 becomes
      // 16 * 255 / 31 = 131.
      return make_color(uint8(((v >> 11) & 0x1f) * 255 / 31), uint8(((v >> 5) & 0x3f) * 255 / 63),
                        uint8((v & 0x1f) * 255 / 31));
    }
    case B_CMAP8:
      if (row[x] == B_TRANSPARENT_MAGIC_CMAP8)
        return make_color(0, 0, 0, 0);
      return system_color(row[x]);
    case B_GRAY8:
      return make_color(row[x], row[x], row[x]);
    case B_GRAY1: {
      // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. A set bit is black.
      bool set = (row[x / 8] & (0x80 >> (x % 8))) != 0;
      return set ? make_color(0, 0, 0) : make_color(255, 255, 255);
    }
    default:
      return make_color(0, 0, 0, 0);
  }
}

void write_pixel(uint8* row, int32 x, color_space space, rgb_color c)
{
  switch (space) {
    case B_RGB32:
    case B_RGBA32:
      row[4 * x] = c.blue;
      row[4 * x + 1] = c.green;
      row[4 * x + 2] = c.red;
      row[4 * x + 3] = space == B_RGB32 ? 255 : c.alpha;
      break;
    case B_RGB24:
      row[3 * x] = c.blue;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.red;
      break;
    case B_RGB16: {
      // Drops the low bits; a red of 131 is stored as 131 >> 3 = 16, the value read_pixel expands
      // to 131 again.
      uint16 v = uint16(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
      row[2 * x] = uint8(v);
      row[2 * x + 1] = uint8(v >> 8);
      break;
    }
    case B_CMAP8:
      // An index has no room for alpha, so anything less than half opaque becomes the transparent
      // index.
      row[x] = c.alpha < 128 ? B_TRANSPARENT_MAGIC_CMAP8 : BScreen().IndexForColor(c);
      break;
    case B_GRAY8:
      // The weights add up to 1000, so white stays 255; pure red gives 255 * 299 / 1000 = 76,
      // which B_GRAY1 below counts as dark.
      row[x] = uint8((c.red * 299 + c.green * 587 + c.blue * 114) / 1000);
      break;
    case B_GRAY1: {
      bool dark = (c.red * 299 + c.green * 587 + c.blue * 114) / 1000 < 128;
      uint8 bit = uint8(0x80 >> (x % 8));
      row[x / 8] = dark ? uint8(row[x / 8] | bit) : uint8(row[x / 8] & ~bit);
      break;
    }
    default:
      break;
  }
}

}  // namespace

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
  Init(bounds, flags, space, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool needsContiguous)
{
  uint32 flags = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0) | (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
  Init(bounds, flags, space, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(const BBitmap* source, uint32 flags)
{
  if (source == nullptr || !source->IsValid()) {
    fInitStatus = B_BAD_VALUE;
    return;
  }
  Init(source->Bounds(), flags, source->ColorSpace(), source->BytesPerRow());
  if (fInitStatus == B_OK)
    memcpy(fBits, source->fBits, size_t(BitsLength()));
}

BBitmap::~BBitmap()
{
  // The top view goes first, under the host's lock, then the host, and the pixels last, because
  // the host was given a pointer to them.
  if (fTopView != nullptr) {
    fHost->Lock().Lock();
    fTopView->Detach();
    delete fTopView;
    fHost->Lock().Unlock();
  }
  delete fHost;
  delete[] fBits;
}

void BBitmap::Init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
  fBounds = BRect(std::round(bounds.left), std::round(bounds.top), std::round(bounds.right),
                  std::round(bounds.bottom));
  fSpace = space;
  fFlags = flags;
  // B_GRAY1 is let through by name because it has less than one byte per pixel.
  if (!fBounds.IsValid() || (bytes_per_pixel(space) == 0 && space != B_GRAY1)) {
    fInitStatus = B_BAD_VALUE;
    return;
  }
  // Bounds include their last row and column, so a right edge of 9 with a left edge of 0 is 10
  // pixels wide.
  fWidth = fBounds.IntegerWidth() + 1;
  fHeight = fBounds.IntegerHeight() + 1;
  int32 minimum = row_bytes(space, fWidth);
  fBytesPerRow = bytesPerRow == B_ANY_BYTES_PER_ROW ? minimum : bytesPerRow;
  bool views = (flags & B_BITMAP_ACCEPTS_VIEWS) != 0;
  // Views draw with cairo, which needs 32-bit pixels and its own row alignment.
  if (views && (space == B_RGB32 || space == B_RGBA32))
    fBytesPerRow = std::max(fBytesPerRow, int32(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, fWidth)));
  // A row length from the caller may be longer than needed but not shorter, and views are refused
  // in spaces that are not 32-bit.
  if (fBytesPerRow < minimum || (views && space != B_RGB32 && space != B_RGBA32)) {
    fInitStatus = B_BAD_VALUE;
    return;
  }
  fBits = new (std::nothrow) uint8[size_t(fBytesPerRow) * size_t(fHeight)];
  if (fBits == nullptr) {
    fInitStatus = B_NO_MEMORY;
    return;
  }
  // White is not all ones everywhere: B_GRAY1 reads a clear bit as white, and B_CMAP8 holds
  // palette indices, not intensities.
  bool white = (flags & B_BITMAP_CLEAR_TO_WHITE) != 0;
  if (white && space == B_CMAP8)
    memset(fBits, 63, size_t(BitsLength()));
  else if (white && space == B_GRAY1)
    memset(fBits, 0, size_t(BitsLength()));
  else
    memset(fBits, white ? 0xff : 0, size_t(BitsLength()));
  fInitStatus = B_OK;
  if (views) {
    fHost = new ViewHost(this, fBits, fWidth, fHeight, fBytesPerRow, space == B_RGBA32);
    fTopView = new BView(BRect(0, 0, fWidth - 1, fHeight - 1), "bitmap top view", B_FOLLOW_ALL, 0);
    // A transparent view colour keeps the top view from painting a background over the pixels.
    fTopView->SetViewColor(B_TRANSPARENT_COLOR);
    fHost->SetTopView(fTopView);
    fTopView->Attach(fHost);
  }
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
  if (fInitStatus != B_OK || data == nullptr || length <= 0 || offset < 0)
    return;
  if (space == fSpace) {
    // Raw bytes are clipped to the buffer; an offset past the end leaves nothing to copy.
    int32 count = std::min(length, BitsLength() - offset);
    if (count > 0)
      memcpy(fBits + offset, data, size_t(count));
    return;
  }
  // Another space: the data is a sequence of pixels starting at the offset's pixel.
  size_t inSize = bytes_per_pixel(space);
  size_t outSize = bytes_per_pixel(fSpace);
  if (inSize == 0 || outSize == 0)
    return;
  const uint8* in = static_cast<const uint8*>(data);
  // Turns the byte offset into a pixel number that skips row padding. In a 32-bit bitmap 10 pixels
  // wide with 40-byte rows, offset 88 gives 8 / 4 + 2 * 10 = 22, which is x = 2, y = 2. The input
  // itself is read as packed pixels without row padding, and an incomplete last pixel is ignored.
  int32 index = int32((offset % fBytesPerRow) / int32(outSize)) + offset / fBytesPerRow * fWidth;
  for (int32 i = 0; i + int32(inSize) <= length; i += int32(inSize), index++) {
    int32 y = index / fWidth, x = index % fWidth;
    if (y >= fHeight)
      break;
    write_pixel(fBits + y * fBytesPerRow, x, fSpace, read_pixel(in + i, 0, space));
  }
}

status_t BBitmap::ImportBits(const void* data, int32 length, int32 bpr, int32 offset, color_space space)
{
  if (fInitStatus != B_OK)
    return B_NO_INIT;
  if (data == nullptr || length < 0 || offset < 0 || bytes_per_pixel(space) == 0)
    return B_BAD_VALUE;
  int32 inRow = bpr > 0 ? bpr : row_bytes(space, fWidth);
  // Unlike in SetBits, the offset here counts into the incoming data, so the length left shrinks
  // with it.
  const uint8* in = static_cast<const uint8*>(data) + offset;
  length -= offset;
  for (int32 y = 0; y < fHeight; y++) {
    int32 rowStart = y * inRow;
    for (int32 x = 0; x < fWidth; x++) {
      int32 at = rowStart + x * int32(bytes_per_pixel(space));
      // Data that ends early is not an error; the pixels not reached keep their old values.
      if (at + int32(bytes_per_pixel(space)) > length)
        return B_OK;
      write_pixel(fBits + y * fBytesPerRow, x, fSpace, read_pixel(in + rowStart, x, space));
    }
  }
  return B_OK;
}

rgb_color BBitmap::PixelAt(int32 x, int32 y) const
{
  if (fInitStatus != B_OK || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
    return make_color(0, 0, 0, 0);
  return read_pixel(fBits + y * fBytesPerRow, x, fSpace);
}

void BBitmap::AddChild(BView* view)
{
  if (fTopView != nullptr)
    fTopView->AddChild(view);
}

bool BBitmap::RemoveChild(BView* view)
{
  return fTopView != nullptr && fTopView->RemoveChild(view);
}

int32 BBitmap::CountChildren() const
{
  return fTopView != nullptr ? fTopView->CountChildren() : 0;
}

BView* BBitmap::ChildAt(int32 index) const
{
  return fTopView != nullptr ? fTopView->ChildAt(index) : nullptr;
}

BView* BBitmap::FindView(const char* name) const
{
  return fTopView != nullptr && name != nullptr ? fTopView->FindDescendant(name) : nullptr;
}

// A bitmap without views has nothing to guard; locking it always succeeds.
bool BBitmap::Lock()
{
  return fHost == nullptr || fHost->Lock().Lock();
}

void BBitmap::Unlock()
{
  if (fHost != nullptr)
    fHost->Lock().Unlock();
}

bool BBitmap::IsLocked() const
{
  // Without views this is false even after a successful Lock(), as there is no lock to hold.
  return fHost != nullptr && fHost->Lock().IsLocked();
}
