// Reads single pixels out of an Image by their place in the picture (row 0 on top).
#pragma once
#include <cstdint>
#include <tuple>

#include "image.h"

namespace imaging_test {

// Blue, green, red of a 24-bit picture.
using Bgr = std::tuple<int, int, int>;

inline Bgr PixelAt(const imaging::Image& image, int x, int yFromTop) {
  const uint8_t* p = image.Row(image.height - 1 - yFromTop) + 3 * x;
  return Bgr{p[0], p[1], p[2]};
}

// Colour-table index of a 1-, 4- or 8-bit picture.
inline int IndexAt(const imaging::Image& image, int x, int yFromTop) {
  const uint8_t* row = image.Row(image.height - 1 - yFromTop);
  const int bits = image.bitsPerPixel, perByte = 8 / bits;
  const int shift = 8 - bits * (x % perByte + 1);
  return (row[x / perByte] >> shift) & ((1 << bits) - 1);
}

inline int AlphaAt(const imaging::Image& image, int x, int yFromTop) {
  return image.alpha[size_t(image.height - 1 - yFromTop) * image.width + x];
}

}  // namespace imaging_test
