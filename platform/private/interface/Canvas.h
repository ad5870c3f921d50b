#pragma once

// Internal to the platform layer: the pixels a window or a bitmap's views draw into.

#include <GraphicsDefs.h>
#include <Rect.h>
#include <cairo.h>

// A cairo image surface in the 32-bit B, G, R, A layout. Either owns its memory (a window's
// backing store, opaque) or wraps a bitmap's buffer.
class Canvas {
 public:
  Canvas(int32 width, int32 height);
  Canvas(uint8* bits, int32 width, int32 height, int32 bytesPerRow, bool hasAlpha);
  ~Canvas();

  int32 Width() const { return fWidth; }
  int32 Height() const { return fHeight; }
  int32 BytesPerRow() const;
  const uint8* Data() const;
  cairo_surface_t* Surface() const { return fSurface; }
  BRect Bounds() const { return BRect(0, 0, fWidth - 1, fHeight - 1); }

  // A new size keeps the pixels of the top left corner; the new area is white.
  void Resize(int32 width, int32 height);
  void Fill(rgb_color color);
  rgb_color PixelAt(int32 x, int32 y) const;
  status_t WritePNG(const char* path) const;

  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

 private:
  cairo_surface_t* fSurface;
  int32 fWidth;
  int32 fHeight;
};

// Pixel rectangle (integer, inclusive) covered by a view rectangle, clipped to the canvas.
BRect pixel_bounds(BRect rect, const Canvas& canvas);
