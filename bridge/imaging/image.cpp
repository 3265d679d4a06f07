#include "image.h"

#include <array>

namespace imaging {

bool PictureSizeAllowed(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
  return uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

bool AllocatePicture(Image& image, int32_t width, int32_t height, uint16_t bitsPerPixel) {
  if (!PictureSizeAllowed(width, height)) return false;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
    return false;
  size_t bytes;
  if (!MultiplySizes(Image::StrideFor(width, bitsPerPixel), size_t(height), bytes) ||
      !image.pixels.Allocate(bytes))
    return false;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  image.palette.Clear();
  image.alpha.Clear();
  image.xPixelsPerMeter = 0;
  image.yPixelsPerMeter = 0;
  return true;
}

// Built by the compiler: a function-local static made at first use would take a lock from
// the C++ runtime that is never closed, one handle lost each time the host unloads the DLL.
constexpr std::array<RgbQuad, 256> kGreyRamp = [] {
  std::array<RgbQuad, 256> entries{};
  for (int i = 0; i < 256; ++i)
    entries[size_t(i)] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  return entries;
}();

const RgbQuad* GreyRamp() { return kGreyRamp.data(); }

}  // namespace imaging
