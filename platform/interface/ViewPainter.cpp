/*
 * Draws shapes, text and bitmaps for one view with cairo, onto the canvas of the host the view
 * sits in. The constructor builds the clip, reports it as damage and moves the origin to the
 * view's corner; if nothing may be drawn, fCairo stays null, and the drawing methods rely on it
 * being set. A caller first picks a source with UseColor and then calls a shape method, which
 * snaps its coordinates through X and Y. Stroking methods fetch the pen from the view through
 * UseStroke. Bitmaps are first converted by surface_for_bitmap into a form cairo can paint.
 */
#include "interface/ViewPainter.h"

#include <Bitmap.h>
#include <Screen.h>
#include <Utf8Text.h>
#include <View.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "interface/Canvas.h"
#include "interface/FontCairo.h"
#include "interface/ViewHost.h"

namespace {

// The alpha comes from the caller and the colour's own alpha field is ignored. Channels are scaled
// from 0..255 to 0..1, so 51 becomes 0.2.
void set_rgb(cairo_t* cr, rgb_color c, double alpha)
{
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha);
}

// True when every byte of the pattern equals the value: 0xff means all bits set, 0x00 none.
// UseColor needs no tile for such patterns.
bool is_solid(const pattern& p, uint8 value)
{
  for (uint8 byte : p.data) {
    if (byte != value)
      return false;
  }
  return true;
}

}  // namespace

// Each early return leaves fCairo null, which marks a painter that has nothing to draw on.
ViewPainter::ViewPainter(const BView* view) : fView(view)
{
  if (!view->CanDraw())
    return;
  ViewHost* host = view->fHost;
  BRect clip = view->VisibleRectInHost();
  // During an update, drawing is held to the rectangle being updated, so pixels outside it stay as
  // they are.
  if (host->InUpdate())
    clip = clip & host->UpdateRect();
  if (!clip.IsValid())
    return;

  Canvas& canvas = host->GetCanvas();
  fCairo = cairo_create(canvas.Surface());
  // BRect edges are inclusive while cairo takes sizes: left 10 and right 19 give Width() 9 but
  // cover 10 pixels, hence the + 1.
  cairo_rectangle_int_t bounds = {int(clip.left), int(clip.top), int(clip.Width()) + 1,
                                  int(clip.Height()) + 1};
  cairo_region_t* region = cairo_region_create_rectangle(&bounds);
  // Opaque children paint their own area; a direct Draw of the parent must not cover them.
  if ((view->fFlags & B_DRAW_ON_CHILDREN) == 0) {
    for (const BView* child : view->fChildren) {
      // A hidden or transparent child paints no background of its own, so the parent must still be
      // able to draw there.
      if (child->fHidden || child->fViewColor == B_TRANSPARENT_COLOR)
        continue;
      BRect r = child->VisibleRectInHost();
      if (!r.IsValid())
        continue;
      cairo_rectangle_int_t cr = {int(r.left), int(r.top), int(r.Width()) + 1, int(r.Height()) + 1};
      cairo_region_subtract_rectangle(region, &cr);
    }
  }
  // What is left of the region may be several rectangles; they are gathered in one path and made
  // the clip in one step, because successive clips would intersect each other.
  int count = cairo_region_num_rectangles(region);
  for (int i = 0; i < count; i++) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    cairo_rectangle(fCairo, r.x, r.y, r.width, r.height);
  }
  cairo_region_destroy(region);
  cairo_clip(fCairo);
  // Children cover the whole visible area. The context is dropped before damage is reported, so
  // nothing is presented for a view that cannot paint.
  if (count == 0) {
    cairo_destroy(fCairo);
    fCairo = nullptr;
    return;
  }
  // The damage is the whole clip rectangle, including parts cut out for children, and is reported
  // before the first shape is drawn.
  host->AddDamage(clip);

  // The clip above is in host coordinates, so the shift to view coordinates has to come after it.
  BPoint origin = view->OriginInHost();
  cairo_translate(fCairo, origin.x, origin.y);
  fSubpixel = (view->fFlags & B_SUBPIXEL_PRECISE) != 0;
  cairo_set_antialias(fCairo, CAIRO_ANTIALIAS_GRAY);
}

// Either pointer may be null: the pattern exists only after a mixed pattern was chosen, the
// context only if the constructor got to the end.
ViewPainter::~ViewPainter()
{
  if (fPattern != nullptr)
    cairo_pattern_destroy(fPattern);
  if (fCairo != nullptr)
    cairo_destroy(fCairo);
}

// Snaps to the pixel the coordinate falls in, unless the view draws with subpixel precision. The
// small addition catches rounding errors: 2.99999 gives 3, not 2, while 2.5 still gives 2.
double ViewPainter::X(float x) const
{
  return fSubpixel ? x : std::floor(x + 1e-4f);
}

// Rows follow the same snapping rule as columns in X.
double ViewPainter::Y(float y) const
{
  return fSubpixel ? y : std::floor(y + 1e-4f);
}

// Turns the view's drawing mode into a cairo operator, a colour and an alpha. The colour's alpha
// counts only in B_OP_ALPHA, where forceOpaque overrides it: alpha 51 paints at 0.2 there and at
// 1.0 in B_OP_COPY.
void ViewPainter::UseColor(rgb_color color, bool forceOpaque)
{
  drawing_mode mode = fView->fDrawingMode;
  double alpha = 1.0;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  switch (mode) {
    case B_OP_ALPHA:
      alpha = forceOpaque ? 1.0 : color.alpha / 255.0;
      break;
    case B_OP_ERASE:
      color = fView->fLowColor;  // erasing paints the low colour where the pattern is set
      break;
    // The difference to white inverts each channel: 200 becomes 255 - 200 = 55.
    case B_OP_INVERT:
      color = make_color(255, 255, 255);
      op = CAIRO_OPERATOR_DIFFERENCE;
      break;
    case B_OP_ADD:
      op = CAIRO_OPERATOR_ADD;
      break;
    case B_OP_SUBTRACT:
      op = CAIRO_OPERATOR_DIFFERENCE;
      break;
    case B_OP_MIN:
      op = CAIRO_OPERATOR_DARKEN;
      break;
    case B_OP_MAX:
      op = CAIRO_OPERATOR_LIGHTEN;
      break;
    // Half of the new colour over the old one gives the average: 200 over an opaque 100 gives 150.
    case B_OP_BLEND:
      alpha = 0.5;
      break;
    default:
      break;  // copy and over draw the colour opaque, whatever its alpha
  }
  cairo_set_operator(fCairo, op);
  set_rgb(fCairo, color, alpha);
}

// Solid patterns go to the colour overload and so follow the drawing mode. Any other pattern
// becomes an 8 by 8 tile that is repeated as the source.
void ViewPainter::UseColor(const pattern& p)
{
  if (is_solid(p, 0xff)) {
    UseColor(fView->fHighColor, false);
    return;
  }
  // In B_OP_OVER clear bits leave the background alone, so an all-clear pattern must not take the
  // low colour; it goes on to a fully transparent tile instead.
  if (is_solid(p, 0x00) && fView->fDrawingMode != B_OP_OVER) {
    UseColor(fView->fLowColor, false);
    return;
  }
  // A mixed pattern: set bits in the high colour, clear ones in the low colour (clear ones stay
  // transparent in B_OP_OVER).
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  uint8* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  // Cairo's ARGB32 is a native-endian word with premultiplied colour. With alpha at 255 the
  // premultiplied channels equal the plain ones, so they are packed as they are.
  auto pack = [](rgb_color c) {
    return 0xff000000u | (uint32(c.red) << 16) | (uint32(c.green) << 8) | c.blue;
  };
  uint32 high = pack(fView->fHighColor);
  uint32 low = fView->fDrawingMode == B_OP_OVER ? 0 : pack(fView->fLowColor);
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      // The highest bit of a byte is the leftmost pixel: 0x80 sets only column 0, 0x01 only column
      // 7.
      uint32 value = (p.data[y] & (0x80 >> x)) ? high : low;
      memcpy(data + y * stride + 4 * x, &value, 4);
    }
  }
  // Cairo has to be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(tile);
  fPattern = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile, so this one can go.
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(fPattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(fPattern, CAIRO_FILTER_NEAREST);
  // The pattern is anchored to the host, not to the view, so neighbours line up.
  BPoint origin = fView->OriginInHost();
  cairo_matrix_t m;
  // A pattern matrix maps drawing coordinates to tile coordinates. For a view at host x 13, its
  // column 0 reads tile column 13, which repeats as column 5.
  cairo_matrix_init_translate(&m, origin.x, origin.y);
  cairo_pattern_set_matrix(fPattern, &m);
  // An earlier colour may have left another operator on the context.
  cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
  cairo_set_source(fCairo, fPattern);
}

// A pen size of zero or less draws as one pixel. The width is in the units in force when the
// stroke is made, so any scaling for a shape must be undone before stroking.
void ViewPainter::UseStroke()
{
  float pen = fView->fPenSize > 0 ? fView->fPenSize : 1.0f;
  cairo_set_line_width(fCairo, pen);
  switch (fView->fLineCap) {
    case B_ROUND_CAP:
      cairo_set_line_cap(fCairo, CAIRO_LINE_CAP_ROUND);
      break;
    case B_SQUARE_CAP:
      cairo_set_line_cap(fCairo, CAIRO_LINE_CAP_SQUARE);
      break;
    default:
      cairo_set_line_cap(fCairo, CAIRO_LINE_CAP_BUTT);
      break;
  }
  switch (fView->fLineJoin) {
    case B_ROUND_JOIN:
      cairo_set_line_join(fCairo, CAIRO_LINE_JOIN_ROUND);
      break;
    case B_BEVEL_JOIN:
      cairo_set_line_join(fCairo, CAIRO_LINE_JOIN_BEVEL);
      break;
    default:
      cairo_set_line_join(fCairo, CAIRO_LINE_JOIN_MITER);
      break;
  }
  cairo_set_miter_limit(fCairo, fView->fMiterLimit);
}

// Both edges belong to the rectangle: 2 to 5 fills 4 columns, and equal edges fill one. A right
// edge left of the left one is an empty rectangle.
void ViewPainter::FillRect(BRect rect)
{
  double l = X(rect.left), t = Y(rect.top), r = X(rect.right), b = Y(rect.bottom);
  if (r < l || b < t)
    return;
  cairo_rectangle(fCairo, l, t, r - l + 1, b - t + 1);
  cairo_fill(fCairo);
}

void ViewPainter::StrokeRect(BRect rect)
{
  double l = X(rect.left), t = Y(rect.top), r = X(rect.right), b = Y(rect.bottom);
  if (r < l || b < t)
    return;
  UseStroke();
  // A rectangle without width or height is a line or a single dot, and Line covers its end pixels.
  if (r == l || b == t) {
    Line(BPoint(l, t), BPoint(r, b));
    return;
  }
  // The path runs through pixel centres so that a 1-pixel pen fills whole pixels: edges 2 and 5
  // give a path from 2.5 to 5.5 and ink from 2 to 6. On whole coordinates the pen would straddle
  // two pixels and look grey.
  cairo_rectangle(fCairo, l + 0.5, t + 0.5, r - l, b - t);
  cairo_stroke(fCairo);
}

// Only adds a path; the caller fills or strokes it. Radii are limited to half the side, so a
// radius of 8 on a width of 10 becomes 5, and without a radius on either axis the corners are
// square.
void ViewPainter::RoundRectPath(double x, double y, double w, double h, double rx, double ry)
{
  rx = std::min(std::max(rx, 0.0), w / 2);
  ry = std::min(std::max(ry, 0.0), h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(fCairo, x, y, w, h);
    return;
  }
  // Each corner is a quarter ellipse: scale a unit arc.
  auto corner = [this](double cx, double cy, double rx, double ry, double from) {
    cairo_save(fCairo);
    cairo_translate(fCairo, cx, cy);
    cairo_scale(fCairo, rx, ry);
    cairo_arc(fCairo, 0, 0, 1, from, from + M_PI / 2);
    // The scale is undone with the path kept, so a later stroke has an even pen width.
    cairo_restore(fCairo);
  };
  cairo_new_sub_path(fCairo);
  // The corners go clockwise from the top right. Cairo joins each arc to the end of the one before
  // with a straight line, which makes the sides, and closing the path adds the top one.
  corner(x + w - rx, y + ry, rx, ry, -M_PI / 2);
  corner(x + w - rx, y + h - ry, rx, ry, 0);
  corner(x + rx, y + h - ry, rx, ry, M_PI / 2);
  corner(x + rx, y + ry, rx, ry, M_PI);
  cairo_close_path(fCairo);
}

// Adds an ellipse as a scaled unit circle for the caller to fill or stroke. A radius of zero or
// less adds nothing; such a scale could not be inverted and would put the context in an error
// state.
void ViewPainter::EllipsePath(double cx, double cy, double rx, double ry)
{
  if (rx <= 0 || ry <= 0)
    return;
  cairo_new_sub_path(fCairo);
  cairo_save(fCairo);
  cairo_translate(fCairo, cx, cy);
  cairo_scale(fCairo, rx, ry);
  cairo_arc(fCairo, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(fCairo);
  cairo_close_path(fCairo);
}

void ViewPainter::Line(BPoint a, BPoint b)
{
  UseStroke();
  double x0 = X(a.x) + 0.5, y0 = Y(a.y) + 0.5, x1 = X(b.x) + 0.5, y1 = Y(b.y) + 0.5;
  double dx = x1 - x0, dy = y1 - y0;
  double length = std::sqrt(dx * dx + dy * dy);
  double pen = cairo_get_line_width(fCairo);
  // Cairo draws nothing for a zero-length line with a butt cap, so a dot of the pen's size is
  // filled around the pixel centre instead.
  if (length < 1e-6) {
    cairo_rectangle(fCairo, x0 - pen / 2, y0 - pen / 2, pen, pen);
    cairo_fill(fCairo);
    return;
  }
  // Both end pixels belong to the line: a butt cap ends on the outer edge of the end pixel.
  if (fView->fLineCap == B_BUTT_CAP) {
    // A horizontal line from 2 to 5 runs between the centres 2.5 and 5.5; half a pixel more at
    // each end makes it 2 to 6, four full pixels.
    double ex = dx / length * 0.5, ey = dy / length * 0.5;
    x0 -= ex;
    y0 -= ey;
    x1 += ex;
    y1 += ey;
  }
  cairo_move_to(fCairo, x0, y0);
  cairo_line_to(fCairo, x1, y1);
  cairo_stroke(fCairo);
}

void ViewPainter::FillPolygon(const BPoint* points, int32 count)
{
  if (count < 1)
    return;
  // Fill through the pixel centres and stroke the outline too, so the pixels the corners name
  // are covered like those of a filled rectangle.
  cairo_push_group(fCairo);
  // The shape is drawn opaque into a group and then used as a mask for the source chosen earlier.
  // Filling and stroking directly would apply a translucent colour twice where the two overlap.
  cairo_set_source_rgb(fCairo, 0, 0, 0);
  // With no current point the first cairo_line_to acts as a move, so the first corner needs no
  // special case.
  for (int32 i = 0; i < count; i++) cairo_line_to(fCairo, X(points[i].x) + 0.5, Y(points[i].y) + 0.5);
  cairo_close_path(fCairo);
  cairo_set_line_width(fCairo, 1);
  // A round join stays within the corner's own pixel; a miter would spill past sharp corners.
  cairo_set_line_join(fCairo, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(fCairo);
  cairo_stroke(fCairo);
  cairo_pattern_t* mask = cairo_pop_group(fCairo);
  cairo_mask(fCairo, mask);
  cairo_pattern_destroy(mask);
}

// With closed false the last point is not joined to the first. A single point is drawn as a dot by
// Line.
void ViewPainter::StrokePolygon(const BPoint* points, int32 count, bool closed)
{
  if (count < 1)
    return;
  if (count == 1) {
    Line(points[0], points[0]);
    return;
  }
  UseStroke();
  for (int32 i = 0; i < count; i++) cairo_line_to(fCairo, X(points[i].x) + 0.5, Y(points[i].y) + 0.5);
  if (closed)
    cairo_close_path(fCairo);
  cairo_stroke(fCairo);
}

void ViewPainter::Arc(BRect rect, float startAngle, float arcAngle, bool fill)
{
  double l = X(rect.left), t = Y(rect.top), r = X(rect.right), b = Y(rect.bottom);
  // A filled arc covers the pixels from l to r; a stroked one runs through their centres.
  double extra = fill ? 1.0 : 0.0;
  double cx = (l + r + 1) / 2, cy = (t + b + 1) / 2;
  // For edges 0 and 9 the centre is 5; a filled arc has radius 5 and reaches the outer pixel
  // edges, a stroked one has 4.5 and ends on the pixel centres.
  double rx = (r - l + extra) / 2, ry = (b - t + extra) / 2;
  if (rx <= 0 || ry <= 0)
    return;
  // Angles turn counter-clockwise on the screen; cairo's turn clockwise (y grows downwards).
  double a0 = -startAngle * M_PI / 180.0;
  double a1 = -(startAngle + arcAngle) * M_PI / 180.0;
  cairo_save(fCairo);
  cairo_translate(fCairo, cx, cy);
  cairo_scale(fCairo, rx, ry);
  // Starting at the centre makes the filled shape a pie slice instead of a segment cut off by a
  // chord.
  if (fill)
    cairo_move_to(fCairo, 0, 0);
  // A start of 0 and an arc of 90 run from the right to the top, which is from 0 to -90 degrees
  // for cairo, so a positive arc needs the negative direction.
  if (arcAngle >= 0)
    cairo_arc_negative(fCairo, 0, 0, 1, a0, a1);
  else
    cairo_arc(fCairo, 0, 0, 1, a0, a1);
  if (fill)
    cairo_close_path(fCairo);
  // Undone before the stroke, or the pen would be stretched along with the ellipse.
  cairo_restore(fCairo);
  if (fill) {
    cairo_fill(fCairo);
  } else {
    UseStroke();
    cairo_stroke(fCairo);
  }
}

// Draws at most length bytes, stopping early at a terminating zero, and returns the advance width
// of the text. The colour is the source set before; the drawing mode's operator is replaced by
// plain over.
float ViewPainter::Text(const char* text, int32 length, BPoint baseline)
{
  // Cairo refuses text that is not UTF-8 and then draws nothing more on this context.
  std::string s = ValidUtf8(text, strnlen(text, size_t(length)));
  apply_font(fCairo, fView->fFont);
  cairo_text_extents_t extents;
  cairo_text_extents(fCairo, s.c_str(), &extents);
  // The baseline names the lowest pixel row of the glyphs standing on it.
  cairo_move_to(fCairo, baseline.x, baseline.y + 1);
  cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
  cairo_show_text(fCairo, s.c_str());
  return float(extents.x_advance);
}

// Scales the source part of the bitmap to the destination. Both rectangles have inclusive edges,
// and if either is empty nothing is drawn.
void ViewPainter::Bitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
  cairo_surface_t* surface = surface_for_bitmap(bitmap);
  if (surface == nullptr)
    return;
  double sl = std::floor(source.left), st = std::floor(source.top);
  double sw = std::floor(source.right) - sl + 1, sh = std::floor(source.bottom) - st + 1;
  double dl = X(destination.left), dt = Y(destination.top);
  double dw = X(destination.right) - dl + 1, dh = Y(destination.bottom) - dt + 1;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_save(fCairo);
  // The clip keeps parts of the bitmap outside the source rectangle from showing around the
  // destination.
  cairo_rectangle(fCairo, dl, dt, dw, dh);
  cairo_clip(fCairo);
  cairo_translate(fCairo, dl, dt);
  // From here one unit is one source pixel: 10 source columns on 20 destination columns give a
  // scale of 2, and the surface is shifted by the source corner in those units.
  cairo_scale(fCairo, dw / sw, dh / sh);
  cairo_set_source_surface(fCairo, surface, -sl, -st);
  // A picture at its size in units, or one device pixel per pixel of it (a picture of the
  // desktop's resolution), is copied pixel for pixel: no filter blurs it.
  double xScale = 1, yScale = 1;
  cairo_surface_get_device_scale(cairo_get_target(fCairo), &xScale, &yScale);
  // On a device scale of 2, a 64-pixel picture drawn 32 units wide counts as unscaled, because 32
  // * 2 is 64.
  bool unscaled = (dw == sw && dh == sh) || (dw * xScale == sw && dh * yScale == sh);
  cairo_pattern_set_filter(cairo_get_source(fCairo), unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_operator(fCairo, CAIRO_OPERATOR_OVER);
  cairo_paint(fCairo);
  // Also brings back the caller's source and operator, so the colour chosen before still holds for
  // the next shape.
  cairo_restore(fCairo);
  cairo_surface_destroy(surface);
}

// Returns a new surface with a copy of the pixels, which the caller must destroy, or null for a
// missing or invalid bitmap.
cairo_surface_t* surface_for_bitmap(const BBitmap* bitmap)
{
  if (bitmap == nullptr || !bitmap->IsValid())
    return nullptr;
  int32 width = bitmap->Bounds().IntegerWidth() + 1;
  int32 height = bitmap->Bounds().IntegerHeight() + 1;
  cairo_surface_t* surface = cairo_image_surface_create(
      bitmap->ColorSpace() == B_RGB32 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
  uint8* out = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const uint8* in = static_cast<const uint8*>(bitmap->Bits());
  int32 bpr = bitmap->BytesPerRow();
  for (int32 y = 0; y < height; y++) {
    uint32* row = reinterpret_cast<uint32*>(out + y * stride);
    const uint8* src = in + y * bpr;
    for (int32 x = 0; x < width; x++) {
      rgb_color c;
      switch (bitmap->ColorSpace()) {
        case B_RGB32:
        case B_RGBA32:
          // These formats store blue, green, red and alpha in that byte order, so red is at offset
          // 2. The fourth byte of B_RGB32 is no alpha and is replaced by 255.
          c = make_color(src[4 * x + 2], src[4 * x + 1], src[4 * x],
                         bitmap->ColorSpace() == B_RGB32 ? 255 : src[4 * x + 3]);
          break;
        case B_CMAP8:
          c = src[x] == B_TRANSPARENT_MAGIC_CMAP8 ? make_color(0, 0, 0, 0) : system_color(src[x]);
          c.alpha = src[x] == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
          break;
        case B_GRAY8:
          c = make_color(src[x], src[x], src[x]);
          break;
        default:
          c = bitmap->PixelAt(x, y);
          break;
      }
      uint32 a = c.alpha;
      // Cairo expects premultiplied channels: red 200 at alpha 128 is stored as 200 * 128 / 255 =
      // 100.
      row[x] = (a << 24) | ((c.red * a / 255) << 16) | ((c.green * a / 255) << 8) | (c.blue * a / 255);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}
