#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

class BWindow;

// The desktop the windows are shown on.
class BScreen {
 public:
  BScreen();
  explicit BScreen(BWindow* window);

  bool IsValid() const { return true; }
  status_t InitCheck() const { return B_OK; }
  BRect Frame() const;  // the desktop, (0, 0, width - 1, height - 1)
  color_space ColorSpace() const { return B_RGB32; }
  const color_map* ColorMap() const;
  uint8 IndexForColor(rgb_color color) const;
  uint8 IndexForColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) const;
  rgb_color ColorForIndex(uint8 index) const;
};

// The 256-entry palette of B_CMAP8: indices 0-31 a grey ramp from black to white, 63 white,
// the rest a 6 x 6 x 6 colour cube and a few pure tones; 255 is the transparent magic index.
// The whole map, with its nearest-colour tables, is built on the first call.
const color_map* system_colors();
// One colour of that palette, without building the map.
rgb_color system_color(uint8 index);
