#pragma once

// Internal to the platform layer: how many device pixels a unit of window coordinates takes on
// this desktop. CALVORIA_SCALE first, then GDK_SCALE, then the X server's Xft.dpi / 96 (from
// its resource string); rounded to a quarter, from 1 to 4. A value that is not such a number
// is passed over for the next.

#include <string>

float desktop_scale(const char* calvoriaScale, const char* gdkScale, const std::string& xResources);

// The factor as the environment alone gives it (CALVORIA_SCALE, GDK_SCALE), else 1.
float environment_scale();
