#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;
class ViewHost;

// An offscreen picture. With B_BITMAP_ACCEPTS_VIEWS (32-bit spaces only) views can be added and
// draw into it synchronously while it is locked; Window() of such a view is null. Views draw
// with cairo, so in a B_RGBA32 bitmap the pixels they touch are stored premultiplied by alpha
// (the same bytes for opaque pixels; B_RGB32 is unaffected).
class BBitmap {
 public:
  BBitmap(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow = B_ANY_BYTES_PER_ROW);
  BBitmap(BRect bounds, color_space space, bool acceptsViews = false, bool needsContiguous = false);
  BBitmap(const BBitmap* source, uint32 flags = 0);
  virtual ~BBitmap();

  status_t InitCheck() const { return fInitStatus; }
  bool IsValid() const { return fInitStatus == B_OK; }

  BRect Bounds() const { return fBounds; }
  color_space ColorSpace() const { return fSpace; }
  uint32 Flags() const { return fFlags; }
  void* Bits() const { return fBits; }
  int32 BitsLength() const { return fBytesPerRow * fHeight; }
  int32 BytesPerRow() const { return fBytesPerRow; }

  // Copies data in the given space into the bitmap, converting to the bitmap's own space;
  // offset is in bytes of the bitmap's buffer.
  void SetBits(const void* data, int32 length, int32 offset, color_space space);
  status_t ImportBits(const void* data, int32 length, int32 bpr, int32 offset, color_space space);

  // The colour of one pixel, whatever the space (transparent for the CMAP8 magic index).
  rgb_color PixelAt(int32 x, int32 y) const;

  void AddChild(BView* view);
  bool RemoveChild(BView* view);
  int32 CountChildren() const;
  BView* ChildAt(int32 index) const;
  BView* FindView(const char* name) const;
  bool Lock();
  void Unlock();
  bool IsLocked() const;

  BBitmap(const BBitmap&) = delete;
  BBitmap& operator=(const BBitmap&) = delete;

 private:
  friend class BView;
  void Init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow);

  BRect fBounds;
  color_space fSpace = B_NO_COLOR_SPACE;
  uint32 fFlags = 0;
  int32 fWidth = 0;
  int32 fHeight = 0;
  int32 fBytesPerRow = 0;
  uint8* fBits = nullptr;
  status_t fInitStatus = B_NO_INIT;
  ViewHost* fHost = nullptr;
  BView* fTopView = nullptr;
};
