#pragma once

// Internal to the platform layer: one drawing operation of a view on its host's backing store,
// with the view's state, clip and pixel convention applied. Every BView drawing call makes one.

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>
#include <cairo.h>

class BBitmap;
class BView;

class ViewPainter {
 public:
  explicit ViewPainter(const BView* view);
  ~ViewPainter();

  bool IsValid() const { return fCairo != nullptr; }
  cairo_t* Cairo() const { return fCairo; }

  // Sources and stroke settings from the view's state.
  void UseColor(const pattern& p);
  void UseColor(rgb_color color, bool forceOpaque);
  void UseStroke();

  // Pixel convention: a point names the pixel whose top left corner it floors to.
  double X(float x) const;
  double Y(float y) const;

  void FillRect(BRect rect);
  void StrokeRect(BRect rect);
  void RoundRectPath(double x, double y, double w, double h, double rx, double ry);
  void EllipsePath(double cx, double cy, double rx, double ry);
  void Line(BPoint a, BPoint b);
  void FillPolygon(const BPoint* points, int32 count);
  void StrokePolygon(const BPoint* points, int32 count, bool closed);
  // Draws a pie (fill) or an arc (stroke) inside the rectangle.
  void Arc(BRect rect, float startAngle, float arcAngle, bool fill);
  float Text(const char* text, int32 length, BPoint baseline);
  void Bitmap(const BBitmap* bitmap, BRect source, BRect destination);

  ViewPainter(const ViewPainter&) = delete;
  ViewPainter& operator=(const ViewPainter&) = delete;

 private:
  const BView* fView;
  cairo_t* fCairo = nullptr;
  cairo_pattern_t* fPattern = nullptr;
  bool fSubpixel = false;
};

// A cairo surface showing a bitmap's pixels (CMAP8 through the system palette, the transparent
// magic index clear); the caller destroys it.
cairo_surface_t* surface_for_bitmap(const BBitmap* bitmap);
