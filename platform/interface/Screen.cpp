/*
 * Answers questions about the desktop and converts between RGB colours and the 256 indices of
 * B_CMAP8. Conversions go through one static palette, built with its lookup tables on first use
 * and then shared by all callers, so matching a colour costs one table read.
 */
#include <Screen.h>
#include <Window.h>

#include "interface/ScreenLink.h"

namespace {

// Squared distance with green weighted most and blue least; the largest value, 9 * 255 * 255 =
// 585225, fits easily in int32.
int32 distance(rgb_color a, rgb_color b)
{
  int32 dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

color_map* build_palette()
{
  static color_map sMap;
  sMap.id = 0;
  for (int32 i = 0; i < 32; i++) {
    uint8 v = uint8(i * 255 / 31);
    sMap.color_list[i] = make_color(v, v, v);
  }
  int32 index = 32;
  auto add = [&index](rgb_color c) {
    // Index 63 is kept white, so the cube colour due there moves on to 64. The ramp's 32 entries,
    // this one, 216 cube colours and 6 tones fill indices 0 to 254.
    if (index == 63)
      sMap.color_list[index++] = make_color(255, 255, 255);
    if (index < 255)
      sMap.color_list[index++] = c;
  };
  for (int32 r = 0; r < 6; r++) {
    for (int32 g = 0; g < 6; g++) {
      for (int32 b = 0; b < 6; b++) add(make_color(uint8(r * 51), uint8(g * 51), uint8(b * 51)));
    }
  }
  const rgb_color tones[] = {make_color(128, 0, 0),   make_color(0, 128, 0),   make_color(0, 0, 128),
                             make_color(128, 128, 0), make_color(0, 128, 128), make_color(128, 0, 128)};
  for (rgb_color tone : tones) add(tone);
  while (index < 255) add(make_color(255, 255, 255));
  sMap.color_list[B_TRANSPARENT_MAGIC_CMAP8] = make_color(255, 255, 255, 0);

  for (int32 key = 0; key < 32768; key++) {
    rgb_color c = make_color(uint8(((key >> 10) & 0x1f) * 255 / 31), uint8(((key >> 5) & 0x1f) * 255 / 31),
                             uint8((key & 0x1f) * 255 / 31));
    int32 best = 0, bestDistance = distance(c, sMap.color_list[0]);
    // Index 255 is left out, so no key maps to the transparent entry; on a tie the lowest index
    // wins, so white gives 31 and not 63.
    for (int32 i = 1; i < 255; i++) {
      int32 d = distance(c, sMap.color_list[i]);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    sMap.index_map[key] = uint8(best);
  }
  for (int32 i = 0; i < 256; i++) {
    rgb_color c = sMap.color_list[i];
    int32 key = ((255 - c.red) >> 3) << 10 | ((255 - c.green) >> 3) << 5 | ((255 - c.blue) >> 3);
    sMap.inversion_map[i] = sMap.index_map[key];
  }
  return &sMap;
}

}  // namespace

const color_map* system_colors()
{
  static const color_map* sMap = build_palette();
  return sMap;
}

BScreen::BScreen() = default;

BScreen::BScreen(BWindow*) {}

BRect BScreen::Frame() const
{
  return BPrivate::display_link().DesktopFrame();
}

const color_map* BScreen::ColorMap() const
{
  return system_colors();
}

uint8 BScreen::IndexForColor(rgb_color color) const
{
  if (color.alpha == 0)
    return B_TRANSPARENT_MAGIC_CMAP8;
  // The five high bits of each channel form the key: (255, 128, 0) gives 31 << 10 | 16 << 5 | 0 =
  // 32256.
  int32 key = (color.red >> 3) << 10 | (color.green >> 3) << 5 | (color.blue >> 3);
  return system_colors()->index_map[key];
}

uint8 BScreen::IndexForColor(uint8 r, uint8 g, uint8 b, uint8 a) const
{
  return IndexForColor(make_color(r, g, b, a));
}

rgb_color BScreen::ColorForIndex(uint8 index) const
{
  return system_colors()->color_list[index];
}
