#include "popup/skin_picture_rules.h"

namespace {

// The source pixels under one target pixel along one axis and their tent weights. With
// factor n / d, positions are counted in units of 1 / (2n) source pixels: target pixel t's
// centre lies at (2t + 1) d - n, source pixel i's at 2n i, and the tent's radius is
// 2 max(n, d) of them (one source pixel up, one target pixel down).
struct Taps {
  int32_t first;  // source index of weight[0], before clamping
  int32_t count;
  int64_t weight[16];
};

Taps TapsFor(int32_t target, ScaleFactor factor) {
  const int64_t n = factor.numerator, d = factor.denominator;
  const int64_t centre = (2 * int64_t(target) + 1) * d - n;
  const int64_t radius = 2 * (n > d ? n : d);
  const int64_t unit = 2 * n;
  // Source pixels strictly inside the radius; floor division for negative positions.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int64_t low = floorDiv(centre - radius, unit) + 1;
  int64_t high = floorDiv(centre + radius - 1, unit);
  Taps taps = {int32_t(low), 0, {}};
  for (int64_t i = low; i <= high && taps.count < 16; ++i) {
    int64_t distance = i * unit - centre;
    if (distance < 0) distance = -distance;
    taps.weight[taps.count++] = radius - distance > 0 ? radius - distance : 0;
  }
  return taps;
}

int32_t Clamp(int32_t index, int32_t size) {
  if (index < 0) return 0;
  return index >= size ? size - 1 : index;
}

}  // namespace

uint32_t DibPixelOfColor(uint32_t c) {
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

uint32_t ColorOfDibPixel(uint32_t p) { return DibPixelOfColor(p & 0xFFFFFF); }

void ResamplePixels(const PixelView& source, ScaleFactor factor, bool keyed, uint32_t key,
                    uint32_t* target, int32_t targetWidth, int32_t targetHeight) {
  key &= 0xFFFFFF;
  for (int32_t y = 0; y < targetHeight; ++y) {
    const Taps rows = TapsFor(y, factor);
    for (int32_t x = 0; x < targetWidth; ++x) {
      const Taps columns = TapsFor(x, factor);
      int64_t total = 0, opaque = 0, red = 0, green = 0, blue = 0;
      for (int32_t j = 0; j < rows.count; ++j) {
        if (rows.weight[j] == 0) continue;
        const uint32_t* row =
            source.pixels + int64_t(Clamp(rows.first + j, source.height)) * source.width;
        for (int32_t i = 0; i < columns.count; ++i) {
          int64_t w = rows.weight[j] * columns.weight[i];
          if (w == 0) continue;
          uint32_t p = row[Clamp(columns.first + i, source.width)] & 0xFFFFFF;
          total += w;
          if (keyed && p == key) continue;
          opaque += w;
          red += w * (p >> 16);
          green += w * (p >> 8 & 0xFF);
          blue += w * (p & 0xFF);
        }
      }
      uint32_t& out = target[int64_t(y) * targetWidth + x];
      if (opaque == 0 || (keyed && opaque * 2 < total)) {
        out = key;
        continue;
      }
      out = uint32_t((red + opaque / 2) / opaque) << 16 |
            uint32_t((green + opaque / 2) / opaque) << 8 | uint32_t((blue + opaque / 2) / opaque);
      if (keyed && out == key) out ^= 1;  // a blend that lands on the key is not a hole
    }
  }
}
