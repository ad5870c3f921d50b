#pragma once

// Internal to the platform layer: the pixels a window or a bitmap's views draw into.

#include <GraphicsDefs.h>
#include <Rect.h>
#include <cairo.h>

// A cairo image surface in the 32-bit B, G, R, A layout. Either owns its memory (a window's
// backing store, opaque) or wraps a bitmap's buffer. A window's backing store on a scaled
// desktop has `scale` device pixels per unit: its views draw in units (cairo's device scale),
// text and lines come out at the screen's resolution.
class Canvas {
 public:
  Canvas(int32 width, int32 height, float scale = 1);
  Canvas(uint8* bits, int32 width, int32 height, int32 bytesPerRow, bool hasAlpha);
  ~Canvas();

  int32 Width() const { return fWidth; }  // in units
  int32 Height() const { return fHeight; }
  float Scale() const { return fScale; }
  int32 PixelWidth() const;  // of the surface, in device pixels
  int32 PixelHeight() const;
  int32 BytesPerRow() const;
  const uint8* Data() const;
  cairo_surface_t* Surface() const { return fSurface; }
  BRect Bounds() const { return BRect(0, 0, fWidth - 1, fHeight - 1); }

  // A new size keeps the pixels of the top left corner; the new area is white.
  void Resize(int32 width, int32 height);
  void Fill(rgb_color color);
  rgb_color PixelAt(int32 x, int32 y) const;  // device pixels
  status_t WritePNG(const char* path) const;

  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

 private:
  cairo_surface_t* fSurface;
  int32 fWidth;
  int32 fHeight;
  float fScale = 1;
};

// Pixel rectangle (integer, inclusive) covered by a view rectangle, clipped to the canvas.
BRect pixel_bounds(BRect rect, const Canvas& canvas);
