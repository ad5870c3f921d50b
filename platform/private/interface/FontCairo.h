#pragma once

// Internal to the platform layer: how a BFont becomes a cairo font, shared by measuring and
// drawing so that StringWidth matches what is drawn.

#include <Font.h>
#include <cairo.h>

void apply_font(cairo_t* cr, const BFont& font);

// Starts, once per process, loading the font configuration and the default faces on a thread of
// their own, so that they are ready by the first draw instead of making it wait.
void prepare_fonts();
// Waits for that load to end, for a program that ends at once (no screen to open) and must not
// leave the thread behind.
void finish_preparing_fonts();
