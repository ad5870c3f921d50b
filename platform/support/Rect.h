/*
 * Holds a rectangle as four float edges and does the arithmetic on them. The calls that move or
 * inset return a reference, so they can be chained, while their Copy forms run the same call on a
 * temporary and leave this rectangle alone. The edges are public and the constructors and setters
 * store them unordered, so code that takes a rectangle from elsewhere has to ask IsValid().
 */
#pragma once

#include <Point.h>

// A rectangle whose edges are all inside it: (0, 0, 9, 9) is 10 by 10 pixels, Width() 9.
// A rectangle with right < left or bottom < top is invalid (the default one is).
class BRect {
 public:
  float left = 0;
  float top = 0;
  // -1 rather than 0, because (0, 0, 0, 0) already covers one pixel and would be valid.
  float right = -1;
  float bottom = -1;

  constexpr BRect() = default;
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
      : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
  {
  }

  void Set(float l, float t, float r, float b)
  {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void PrintToStream() const;

  BPoint LeftTop() const { return BPoint(left, top); }
  BPoint RightBottom() const { return BPoint(right, bottom); }
  BPoint LeftBottom() const { return BPoint(left, bottom); }
  BPoint RightTop() const { return BPoint(right, top); }
  void SetLeftTop(BPoint p)
  {
    left = p.x;
    top = p.y;
  }
  void SetRightBottom(BPoint p)
  {
    right = p.x;
    bottom = p.y;
  }

  // The distance between the edges, not a pixel count: (10, 0, 19, 4) gives 9 and 4 but covers 10
  // by 5 pixels. The default rectangle gives -1.
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  int32 IntegerWidth() const;
  int32 IntegerHeight() const;
  // Equal edges are valid: (5, 5, 5, 5) is a single pixel with Width() 0.
  bool IsValid() const { return left <= right && top <= bottom; }

  bool Contains(BPoint point) const;
  bool Contains(BRect rect) const;
  bool Intersects(BRect rect) const;

  BRect& OffsetBy(float dx, float dy);
  BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
  BRect& OffsetTo(float x, float y);
  BRect& OffsetTo(BPoint where) { return OffsetTo(where.x, where.y); }
  BRect& InsetBy(float dx, float dy);
  BRect& InsetBy(BPoint inset) { return InsetBy(inset.x, inset.y); }
  // The temporary lives until the return value has been copied from the reference, so nothing
  // dangles.
  BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
  BRect OffsetByCopy(BPoint delta) const { return BRect(*this).OffsetBy(delta); }
  BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }
  BRect OffsetToCopy(BPoint where) const { return BRect(*this).OffsetTo(where); }
  BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
  BRect InsetByCopy(BPoint inset) const { return BRect(*this).InsetBy(inset); }

  BRect operator&(BRect other) const;  // intersection (invalid when they do not meet)
  BRect operator|(BRect other) const;  // smallest rectangle holding both
  bool operator==(const BRect& other) const;
  bool operator!=(const BRect& other) const { return !(*this == other); }
};
