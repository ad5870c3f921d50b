#pragma once

class BBitmap;

// The 12 by 8 arrow pictures drawn above and below a focused field, as 8-bit indexed bitmaps of
// the system palette. The ground of the pictures is transparent (drawn with B_OP_OVER).
BBitmap* CreateUpArrow();
BBitmap* CreateDownArrow();
