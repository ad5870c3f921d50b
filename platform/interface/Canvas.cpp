#include "interface/Canvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A surface cairo could not allocate is an error object without pixels; the caller keeps
// what it had instead, so nothing ever reads or presents a canvas without memory.
cairo_surface_t* scaled_surface(int32 width, int32 height, float scale)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int32(std::lround(width * scale)),
                                                        int32(std::lround(height * scale)));
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_data(surface) != nullptr) {
    cairo_surface_set_device_scale(surface, scale, scale);
    return surface;
  }
  fprintf(stderr, "canvas: no memory for %d x %d pixels (%s); the window keeps its size\n", int(width),
          int(height), cairo_status_to_string(cairo_surface_status(surface)));
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace

Canvas::Canvas(int32 width, int32 height, float scale)
    : fWidth(width > 0 ? width : 1), fHeight(height > 0 ? height : 1), fScale(scale >= 1 ? scale : 1)
{
  fSurface = scaled_surface(fWidth, fHeight, fScale);
  if (fSurface == nullptr) {
    fSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    fWidth = fHeight = 1;
    fScale = 1;
  }
  Fill(make_color(255, 255, 255));
}

Canvas::Canvas(uint8* bits, int32 width, int32 height, int32 bytesPerRow, bool hasAlpha)
    : fSurface(cairo_image_surface_create_for_data(bits, hasAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                   width, height, bytesPerRow)),
      fWidth(width),
      fHeight(height)
{
}

Canvas::~Canvas()
{
  cairo_surface_destroy(fSurface);
}

int32 Canvas::PixelWidth() const
{
  return cairo_image_surface_get_width(fSurface);
}

int32 Canvas::PixelHeight() const
{
  return cairo_image_surface_get_height(fSurface);
}

int32 Canvas::BytesPerRow() const
{
  return cairo_image_surface_get_stride(fSurface);
}

const uint8* Canvas::Data() const
{
  cairo_surface_flush(fSurface);
  return cairo_image_surface_get_data(fSurface);
}

void Canvas::Resize(int32 width, int32 height)
{
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  if (width == fWidth && height == fHeight)
    return;
  cairo_surface_t* surface = scaled_surface(width, height, fScale);
  if (surface == nullptr)
    return;
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, fSurface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(fSurface);
  fSurface = surface;
  fWidth = width;
  fHeight = height;
}

void Canvas::Fill(rgb_color color)
{
  cairo_t* cr = cairo_create(fSurface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

rgb_color Canvas::PixelAt(int32 x, int32 y) const
{
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight())
    return make_color(0, 0, 0, 0);
  const uint8* row = Data() + y * BytesPerRow();
  uint32 pixel;
  memcpy(&pixel, row + 4 * x, 4);
  bool opaque = cairo_image_surface_get_format(fSurface) == CAIRO_FORMAT_RGB24;
  uint8 alpha = opaque ? 255 : uint8(pixel >> 24);
  auto unpremultiply = [alpha](uint32 c) -> uint8 {
    if (alpha == 0 || alpha == 255)
      return uint8(c);
    return uint8(std::min<uint32>(255, (c * 255 + alpha / 2) / alpha));
  };
  return make_color(unpremultiply((pixel >> 16) & 0xff), unpremultiply((pixel >> 8) & 0xff),
                    unpremultiply(pixel & 0xff), alpha);
}

status_t Canvas::WritePNG(const char* path) const
{
  cairo_surface_flush(fSurface);
  return cairo_surface_write_to_png(fSurface, path) == CAIRO_STATUS_SUCCESS ? B_OK : B_ERROR;
}

BRect pixel_bounds(BRect rect, const Canvas& canvas)
{
  BRect r(std::floor(rect.left), std::floor(rect.top), std::ceil(rect.right), std::ceil(rect.bottom));
  return r & canvas.Bounds();
}
