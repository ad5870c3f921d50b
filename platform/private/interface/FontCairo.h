#pragma once

// Internal to the platform layer: how a BFont becomes a cairo font, shared by measuring and
// drawing so that StringWidth matches what is drawn.

#include <Font.h>
#include <cairo.h>

void apply_font(cairo_t* cr, const BFont& font);
