/*
 * Reduces an RGBA picture to a palette and one index byte per pixel. QuantizeImage counts the
 * opaque colours, keeps them exactly when they fit, and otherwise lets MedianCut split the sorted
 * histogram into boxes whose mean colours form the palette. Each distinct colour is then matched
 * once by Nearest, and the pixels are filled in from that table. Pixels below half alpha share one
 * palette entry of their own, added last.
 */
#include "translation/ColorPalette.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace platform {

namespace {

struct HistogramEntry {
  std::array<uint8, 3> rgb;
  uint32 count;
};

uint32 Key(const uint8* pixel)
{
  // Alpha is left out, so pixels differing only in alpha share a key; 255, 128, 0 gives 0xff8000.
  return uint32(pixel[0]) << 16 | uint32(pixel[1]) << 8 | pixel[2];
}

bool IsTransparent(const RgbaImage& image, const uint8* pixel)
{
  return image.hasAlpha && pixel[3] < 128;
}

// A run of histogram entries and the sums that give its mean and variance.
struct ColorBox {
  size_t begin, end;
  double weight = 0;
  std::array<double, 3> sum{}, sumSquares{};

  void Measure(const std::vector<HistogramEntry>& entries)
  {
    weight = 0;
    sum = {};
    sumSquares = {};
    for (size_t i = begin; i < end; i++) {
      for (int c = 0; c < 3; c++) {
        double v = entries[i].rgb[c];
        sum[c] += v * entries[i].count;
        sumSquares[c] += v * v * entries[i].count;
      }
      weight += entries[i].count;
    }
  }
  // Total squared distance from the mean, weighted by pixel count: values 0 and 10 seen once each
  // give 100 - 100 / 2 = 50.
  double AxisError(int c) const { return sumSquares[c] - sum[c] * sum[c] / weight; }
  // -1 marks a box of one colour, which cannot be split; MedianCut stops when even the largest
  // error is negative.
  double Error() const { return end - begin < 2 ? -1 : AxisError(0) + AxisError(1) + AxisError(2); }
  PaletteColor Mean() const
  {
    auto mean = [&](int c) { return uint8(std::clamp(sum[c] / weight + 0.5, 0.0, 255.0)); };
    return {mean(0), mean(1), mean(2)};
  }
};

// Splits the box at the weighted median of its most varied axis; both halves keep a colour.
ColorBox Split(std::vector<HistogramEntry>& entries, ColorBox* box)
{
  int axis = 0;
  for (int c = 1; c < 3; c++) {
    if (box->AxisError(c) > box->AxisError(axis))
      axis = c;
  }
  // Sorting touches only this box's range, so the other boxes' indices and sums stay valid.
  std::sort(entries.begin() + ptrdiff_t(box->begin), entries.begin() + ptrdiff_t(box->end),
            [axis](const HistogramEntry& a, const HistogramEntry& b) {
              return a.rgb[axis] != b.rgb[axis] ? a.rgb[axis] < b.rgb[axis] : a.rgb < b.rgb;
            });
  double half = box->weight / 2, seen = 0;
  size_t cut = box->begin + 1;
  // Stops one entry short of the end so that the upper half is never empty: counts 1, 1, 6 have
  // half = 4, which is not reached, and the cut falls before the third entry. The box must hold at
  // least two entries.
  for (size_t i = box->begin; i + 1 < box->end; i++) {
    seen += entries[i].count;
    cut = i + 1;
    if (seen >= half)
      break;
  }
  ColorBox upper{cut, box->end};
  box->end = cut;
  box->Measure(entries);
  upper.Measure(entries);
  return upper;
}

std::vector<PaletteColor> MedianCut(std::vector<HistogramEntry> entries, size_t colors)
{
  std::vector<ColorBox> boxes{{0, entries.size()}};
  boxes[0].Measure(entries);
  while (boxes.size() < colors) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const ColorBox& a, const ColorBox& b) {
      return a.Error() < b.Error();
    });
    if (widest->Error() < 0)
      break;  // every box holds a single colour
    ColorBox upper = Split(entries, &*widest);
    // Appending may move the vector's storage, so widest must not be used after this.
    boxes.push_back(upper);
  }
  std::vector<PaletteColor> palette;
  for (const ColorBox& box : boxes) palette.push_back(box.Mean());
  return palette;
}

uint8 Nearest(const std::vector<PaletteColor>& palette, uint32 key, int32 skip)
{
  int r = int(key >> 16), g = int(key >> 8 & 0xff), b = int(key & 0xff);
  int best = 0, bestDistance = INT32_MAX;
  for (size_t i = 0; i < palette.size(); i++) {
    // Keeps opaque colours off the transparent entry, which is stored as black and could otherwise
    // win for dark pixels.
    if (int32(i) == skip)
      continue;
    int dr = r - palette[i].red, dg = g - palette[i].green, db = b - palette[i].blue;
    int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = int(i);
    }
  }
  return uint8(best);
}

}  // namespace

IndexedImage QuantizeImage(const RgbaImage& image, int32 maxColors)
{
  // At most 256 entries keep every index in a uint8, and at least 2 leave a slot for opaque
  // colours beside the transparent one.
  maxColors = std::clamp(maxColors, int32(2), int32(256));
  IndexedImage result;
  result.width = image.width;
  result.height = image.height;
  size_t count = size_t(image.width) * size_t(image.height);

  std::unordered_map<uint32, uint32> histogram;
  bool anyTransparent = false;
  for (size_t i = 0; i < count; i++) {
    const uint8* pixel = image.pixels.data() + i * 4;
    if (IsTransparent(image, pixel))
      anyTransparent = true;
    else
      histogram[Key(pixel)]++;
  }

  size_t slots = size_t(maxColors) - (anyTransparent ? 1 : 0);
  std::vector<HistogramEntry> entries;
  entries.reserve(histogram.size());
  for (const auto& [key, n] : histogram)
    entries.push_back({{uint8(key >> 16), uint8(key >> 8), uint8(key)}, n});
  // Sorted so that the same picture always gives the same file.
  std::sort(entries.begin(), entries.end(),
            [](const HistogramEntry& a, const HistogramEntry& b) { return a.rgb < b.rgb; });

  if (entries.size() <= slots) {
    for (const HistogramEntry& entry : entries)
      result.palette.push_back({entry.rgb[0], entry.rgb[1], entry.rgb[2]});
  } else {
    result.palette = MedianCut(entries, slots);
  }
  if (anyTransparent) {
    result.transparentIndex = int32(result.palette.size());
    result.palette.push_back({0, 0, 0});
  }
  if (result.palette.empty())
    result.palette.push_back({0, 0, 0});

  std::unordered_map<uint32, uint8> lookup;
  lookup.reserve(histogram.size());
  for (const auto& [key, n] : histogram)
    lookup.emplace(key, Nearest(result.palette, key, result.transparentIndex));
  result.indices.resize(count);
  for (size_t i = 0; i < count; i++) {
    const uint8* pixel = image.pixels.data() + i * 4;
    result.indices[i] = IsTransparent(image, pixel) ? uint8(result.transparentIndex) : lookup[Key(pixel)];
  }
  return result;
}

}  // namespace platform
