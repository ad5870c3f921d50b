#pragma once

#include <Point.h>
#include <Rect.h>

// Every value that becomes a window's position or size passes these rules, so that no script,
// setting or caller can hand the backing store or the screen a size it cannot hold or a frame
// nobody can see. Sizes are Be-style: a width of w covers w + 1 pixels.
struct WindowSizeLimits {
  float minWidth = 0;
  float maxWidth = 32768;
  float minHeight = 0;
  float maxHeight = 32768;
};

bool is_finite_point(BPoint point);
bool is_finite_rect(BRect rect);

// Limits as a caller asked for them, made finite and ordered (a non-finite value keeps the
// current limit).
WindowSizeLimits checked_size_limits(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                     const WindowSizeLimits& current);

// A finite size within the limits and no larger than the screen; integral.
void clamp_window_size(float* width, float* height, const WindowSizeLimits& limits, BRect screen);

// The left-top corner a frame of that size gets at `where`: unchanged while any part of it lies
// on the screen, else moved so that the frame lies on it. `where` must be finite.
BPoint keep_on_screen(BPoint where, float width, float height, BRect screen);

// A stored frame that can be shown as it is: finite, at least a pixel wide and high once
// rounded, no larger than the screen and not entirely off it.
bool is_usable_frame(BRect frame, BRect screen);
