#pragma once

#include <SupportDefs.h>

// A colour as red, green, blue and alpha bytes (alpha 255 is opaque).
struct rgb_color {
  uint8 red;
  uint8 green;
  uint8 blue;
  uint8 alpha;

  rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
  {
    red = r;
    green = g;
    blue = b;
    alpha = a;
    return *this;
  }
  bool operator==(const rgb_color& other) const
  {
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
  }
  bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
  return rgb_color{red, green, blue, alpha};
}

// A view whose view colour is this one does not erase its background before drawing.
extern const rgb_color B_TRANSPARENT_COLOR;
#define B_TRANSPARENT_32_BIT B_TRANSPARENT_COLOR
const uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
const uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x00ffffff;

// An 8 x 8 bit pattern: set bits draw in the high colour, clear bits in the low colour.
struct pattern {
  uint8 data[8];
};
extern const pattern B_SOLID_HIGH;
extern const pattern B_SOLID_LOW;
extern const pattern B_MIXED_COLORS;

// 32-bit spaces are stored as B, G, R, A bytes (a little-endian 0xAARRGGBB word).
enum color_space {
  B_NO_COLOR_SPACE = 0x0000,
  B_RGB32 = 0x0008,
  B_RGBA32 = 0x2008,
  B_RGB24 = 0x0003,
  B_RGB16 = 0x0005,
  B_CMAP8 = 0x0004,
  B_GRAY8 = 0x0002,
  B_GRAY1 = 0x0001,
};

// Bytes one pixel takes in the given space (0 for unknown spaces and B_GRAY1).
size_t bytes_per_pixel(color_space space);

// The 256-entry palette of B_CMAP8 bitmaps.
struct color_map {
  int32 id;
  rgb_color color_list[256];
  uint8 inversion_map[256];
  uint8 index_map[32768];  // 5-5-5 bit RGB -> nearest palette index
};

enum drawing_mode {
  B_OP_COPY,
  B_OP_OVER,
  B_OP_ERASE,
  B_OP_INVERT,
  B_OP_ADD,
  B_OP_SUBTRACT,
  B_OP_BLEND,
  B_OP_MIN,
  B_OP_MAX,
  B_OP_SELECT,
  B_OP_ALPHA,
};

enum source_alpha {
  B_PIXEL_ALPHA = 0,
  B_CONSTANT_ALPHA,
};

enum alpha_function {
  B_ALPHA_OVERLAY = 0,
  B_ALPHA_COMPOSITE,
};

enum cap_mode {
  B_ROUND_CAP = 1,
  B_BUTT_CAP,
  B_SQUARE_CAP,
};

enum join_mode {
  B_ROUND_JOIN = 0,
  B_MITER_JOIN,
  B_BEVEL_JOIN,
  B_BUTT_JOIN,
  B_SQUARE_JOIN,
};

const float B_DEFAULT_MITER_LIMIT = 10.0f;

// Bitmap creation flags.
enum {
  B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
  B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
  B_BITMAP_IS_AREA = 0x00000004,
  B_BITMAP_IS_LOCKED = 0x00000008,
  B_BITMAP_IS_CONTIGUOUS = 0x00000010,
  B_BITMAP_IS_OFFSCREEN = 0x00000020,
  B_BITMAP_WILL_OVERLAY = 0x00000040,
  B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080,
  B_BITMAP_NO_SERVER_LINK = 0x00000100,
};

const int32 B_ANY_BYTES_PER_ROW = -1;
