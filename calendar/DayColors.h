/*
 * Holds the fixed colours of a day cell: one fill is chosen among plain, weekend, mark and
 * selection, then corner, border and number are painted over it.
 */
#pragma once

#include <GraphicsDefs.h>

// The day cell's palette.
namespace daycolors {
inline constexpr rgb_color kView = {252, 252, 252, 0};
inline constexpr rgb_color kInitialHigh = {55, 55, 55, 0};
inline constexpr rgb_color kPlain = {254, 254, 254, 0};
// Tints above 1.0 darken, so weekend cells come out slightly greyer than kPlain.
inline constexpr float kWeekendTint = 1.15f;
inline constexpr rgb_color kGlobal = {200, 200, 254, 120};  // GLOBALCOL: mark types 1 and 3
inline constexpr rgb_color kUser = {200, 254, 200, 120};    // USERCOL: mark type 2
inline constexpr rgb_color kSelected = {255, 255, 0, 0};    // HighCOL
inline constexpr rgb_color kEventCorner = {18, 197, 197, 120};
inline constexpr rgb_color kBorder = {152, 152, 152, 0};
inline constexpr rgb_color kDark = {15, 15, 15, 0};
inline constexpr rgb_color kTodayNumber = {255, 15, 15, 0};
}  // namespace daycolors
