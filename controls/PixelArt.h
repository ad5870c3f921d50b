#pragma once

#include <SupportDefs.h>

#include <vector>

class BBitmap;

// Scale2x (EPX), the pixel-art doubling: each pixel becomes 2 by 2, and a corner takes the
// colour of the two neighbours beside it where those agree (and the other two differ), so a
// diagonal edge steps by one fine pixel instead of a 2 by 2 block. Colours are compared as
// values (palette indices, the transparent index among them); beyond the edge the edge repeats.
std::vector<uint8> scale2x(const std::vector<uint8>& pixels, int32 width, int32 height);

// A B_CMAP8 picture at twice its resolution, made by scale2x; null for any other picture.
BBitmap* CreateScale2x(const BBitmap* picture);
