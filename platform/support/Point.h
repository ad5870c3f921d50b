/*
 * Defines a plain pair of coordinates with the arithmetic that layout and drawing need. The binary
 * operators return new points, while the compound ones change the point and return it for
 * chaining.
 */
#pragma once

#include <SupportDefs.h>

// A point in view or screen coordinates: origin top left, y grows downwards.
class BPoint {
 public:
  float x = 0;
  float y = 0;

  constexpr BPoint() = default;
  constexpr BPoint(float px, float py) : x(px), y(py) {}

  void Set(float px, float py)
  {
    x = px;
    y = py;
  }
  void PrintToStream() const;

  BPoint operator+(const BPoint& other) const { return BPoint(x + other.x, y + other.y); }
  BPoint operator-(const BPoint& other) const { return BPoint(x - other.x, y - other.y); }
  BPoint operator-() const { return BPoint(-x, -y); }
  BPoint& operator+=(const BPoint& other)
  {
    x += other.x;
    y += other.y;
    return *this;
  }
  BPoint& operator-=(const BPoint& other)
  {
    x -= other.x;
    y -= other.y;
    return *this;
  }
  // Compares exactly, without tolerance, so results of different float calculations may differ
  // slightly and count as unequal.
  bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const BPoint& other) const { return !(*this == other); }
};

inline constexpr BPoint B_ORIGIN(0, 0);
