#include <GraphicsDefs.h>

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_SOLID_LOW = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};

size_t bytes_per_pixel(color_space space)
{
  switch (space) {
    case B_RGB32:
    case B_RGBA32:
      return 4;
    case B_RGB24:
      return 3;
    case B_RGB16:
      return 2;
    case B_CMAP8:
    case B_GRAY8:
      return 1;
    default:
      return 0;
  }
}
