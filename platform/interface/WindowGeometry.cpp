/*
 * Pure functions that turn requested window positions, sizes and limits into values a screen can
 * hold. They share no state: limits, screen and geometry come in as arguments. Limits from
 * checked_size_limits are ordered, which clamp_window_size relies on to respect both bounds.
 */
#include <WindowGeometry.h>

#include <algorithm>
#include <cmath>

bool is_finite_point(BPoint point)
{
  return std::isfinite(point.x) && std::isfinite(point.y);
}

bool is_finite_rect(BRect rect)
{
  return is_finite_point(rect.LeftTop()) && is_finite_point(rect.RightBottom());
}

WindowSizeLimits checked_size_limits(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                     const WindowSizeLimits& current)
{
  auto pick = [](float asked, float kept) { return std::isfinite(asked) ? asked : kept; };
  WindowSizeLimits limits;
  limits.minWidth = std::max(0.0f, pick(minWidth, current.minWidth));
  // The maximum is raised to the minimum, never the reverse: asking for 300 to 200 gives 300 to
  // 300.
  limits.maxWidth = std::max(limits.minWidth, pick(maxWidth, current.maxWidth));
  limits.minHeight = std::max(0.0f, pick(minHeight, current.minHeight));
  limits.maxHeight = std::max(limits.minHeight, pick(maxHeight, current.maxHeight));
  return limits;
}

// The order of the std::min arguments matters: a NaN size compares false and so becomes the
// maximum, before the screen caps it.
void clamp_window_size(float* width, float* height, const WindowSizeLimits& limits, BRect screen)
{
  // The screen wins over a minimum larger than itself: a window must fit to be usable.
  float screenWidth = std::max(0.0f, screen.Width());
  float screenHeight = std::max(0.0f, screen.Height());
  *width = std::round(std::min(std::max(limits.minWidth, std::min(limits.maxWidth, *width)), screenWidth));
  *height =
      std::round(std::min(std::max(limits.minHeight, std::min(limits.maxHeight, *height)), screenHeight));
}

BPoint keep_on_screen(BPoint where, float width, float height, BRect screen)
{
  BRect frame(where.x, where.y, where.x + width, where.y + height);
  if (frame.Intersects(screen))
    return where;
  // The left edge wins when the frame is wider than the screen. On a screen from 0 to 1919, a 400
  // wide frame at 3000 moves to 1519.
  float x = std::max(screen.left, std::min(where.x, screen.right - width));
  float y = std::max(screen.top, std::min(where.y, screen.bottom - height));
  return BPoint(std::round(x), std::round(y));
}

bool is_usable_frame(BRect frame, BRect screen)
{
  // Sizes as the window takes them (whole pixels): a width of 1e-38 is no width at all.
  return is_finite_rect(frame) && std::round(frame.Width()) >= 1 && std::round(frame.Height()) >= 1 &&
         frame.Width() <= screen.Width() && frame.Height() <= screen.Height() && frame.Intersects(screen);
}
