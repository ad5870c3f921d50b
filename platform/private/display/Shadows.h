#pragma once

// Internal to the display: the pixels window threads hand a screen backend for showing, one copy
// per window, and what of them is not on the screen yet. Window threads put pixels in; the
// display thread takes the damaged part out. Header-only, so that a backend loaded as a module
// carries its own.

#include <Rect.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "interface/ScreenLink.h"

// The device pixels a damaged rectangle of window coordinates covers.
inline BRect device_pixels(BRect units, float scale)
{
  if (scale == 1 || !units.IsValid())
    return units;
  return BRect(std::floor(units.left * scale), std::floor(units.top * scale),
               std::ceil((units.right + 1) * scale) - 1, std::ceil((units.bottom + 1) * scale) - 1);
}

// A menu or tool tip: over everything, outside the window manager's focus handling.
inline bool is_popup(const BPrivate::WindowSpec& traits)
{
  return traits.look == B_NO_BORDER_WINDOW_LOOK && traits.feel == B_FLOATING_ALL_WINDOW_FEEL;
}

struct Shadow {
  std::vector<uint8> pixels;  // 32-bit rows, width * 4 bytes each
  int32 width = 0;
  int32 height = 0;
  BRect damage;  // device pixels not yet shown; invalid when none
};

class Shadows {
 public:
  // Copies the damaged part (window coordinates) of a window's backing store; a new size
  // damages the whole. False when nothing was copied.
  bool Put(int32 id, const BPrivate::PixelBuffer& pixels, BRect damage)
  {
    std::lock_guard<std::mutex> lock(fLock);
    Shadow& shadow = fShadows[id];
    int32 width = pixels.width, height = pixels.height;
    if (shadow.width != width || shadow.height != height) {
      shadow.pixels.assign(size_t(width) * size_t(height) * 4, 0xff);
      shadow.width = width;
      shadow.height = height;
      damage = pixels.Bounds();
    } else {
      damage = device_pixels(damage, pixels.scale);
    }
    damage = damage & pixels.Bounds();
    const uint8* data = pixels.data;
    if (!damage.IsValid() || data == nullptr)
      return false;
    int32 stride = pixels.bytesPerRow;
    int32 left = int32(damage.left), count = damage.IntegerWidth() + 1;
    for (int32 y = int32(damage.top); y <= int32(damage.bottom); y++) {
      memcpy(&shadow.pixels[(size_t(y) * size_t(width) + size_t(left)) * 4],
             data + size_t(y) * size_t(stride) + size_t(left) * 4, size_t(count) * 4);
    }
    shadow.damage = shadow.damage.IsValid() ? (shadow.damage | damage) : damage;
    return true;
  }

  void Forget(int32 id)
  {
    std::lock_guard<std::mutex> lock(fLock);
    fShadows.erase(id);
  }

  void DamageAll(int32 id)
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fShadows.find(id);
    if (it != fShadows.end() && it->second.width > 0)
      it->second.damage = BRect(0, 0, it->second.width - 1, it->second.height - 1);
  }

  // Runs `show` on the window's shadow under the lock when part of it is damaged; `show` answers
  // whether the damage reached the screen (and is cleared).
  template <typename Show>
  void ShowDamaged(int32 id, Show&& show)
  {
    std::lock_guard<std::mutex> lock(fLock);
    auto it = fShadows.find(id);
    if (it == fShadows.end() || !it->second.damage.IsValid())
      return;
    if (show(it->second))
      it->second.damage = BRect();
  }

 private:
  std::mutex fLock;
  std::map<int32, Shadow> fShadows;
};
