/*
 * Implements rectangle arithmetic on four float edges. The edges themselves belong to the
 * rectangle, and the methods that move or inset it change it in place and return it for chaining.
 */
#include <Rect.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

void BRect::PrintToStream() const
{
  printf("BRect(l:%.2f, t:%.2f, r:%.2f, b:%.2f)\n", left, top, right, bottom);
}

int32 BRect::IntegerWidth() const
{
  // Rounds the distance up: from 0 to 10.5 gives 11.
  return static_cast<int32>(std::ceil(right - left));
}

int32 BRect::IntegerHeight() const
{
  return static_cast<int32>(std::ceil(bottom - top));
}

bool BRect::Contains(BPoint point) const
{
  return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

bool BRect::Contains(BRect rect) const
{
  return rect.IsValid() && IsValid() && rect.left >= left && rect.right <= right && rect.top >= top &&
         rect.bottom <= bottom;
}

bool BRect::Intersects(BRect rect) const
{
  // Sharing just an edge or a corner counts as intersecting.
  return IsValid() && rect.IsValid() && left <= rect.right && rect.left <= right && top <= rect.bottom &&
         rect.top <= bottom;
}

BRect& BRect::OffsetBy(float dx, float dy)
{
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
  return *this;
}

BRect& BRect::OffsetTo(float x, float y)
{
  return OffsetBy(x - left, y - top);
}

BRect& BRect::InsetBy(float dx, float dy)
{
  // Negative values enlarge the rectangle, and large positive ones can push left past right.
  left += dx;
  right -= dx;
  top += dy;
  bottom -= dy;
  return *this;
}

BRect BRect::operator&(BRect other) const
{
  // Rectangles that lie apart give crossed edges: 0 to 10 and 20 to 30 yield left 20 and right 10.
  return BRect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom));
}

BRect BRect::operator|(BRect other) const
{
  return BRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
               std::max(bottom, other.bottom));
}

bool BRect::operator==(const BRect& other) const
{
  return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}
