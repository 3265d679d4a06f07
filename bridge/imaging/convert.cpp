#include "convert.h"

#include <utility>

namespace imaging {

bool IsGrayScale(const Image& image) {
  const std::vector<RgbQuad>& table = image.palette;
  if (table.empty() || table.size() > 256) return false;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].blue != i || table[i].green != i || table[i].red != i) return false;
  }
  return true;
}

bool IncreaseBpp24(Image& image) {
  if (!image.IsValid()) return false;
  const uint16_t bits = image.bitsPerPixel;
  if (bits == 24) return true;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  if (image.pixels.size() < size_t(image.Stride()) * size_t(image.height)) return false;

  Image raised;
  if (!AllocatePicture(raised, image.width, image.height, 24)) return false;
  // Every possible index resolves through a full 256-entry table, black past the file's.
  RgbQuad colours[256] = {};
  for (size_t i = 0; i < image.palette.size() && i < 256; ++i) colours[i] = image.palette[i];
  const unsigned perByte = 8 / bits, mask = (1u << bits) - 1;
  for (int32_t row = 0; row < image.height; ++row) {
    const uint8_t* src = image.Row(row);
    uint8_t* dst = raised.Row(row);
    for (int32_t x = 0; x < image.width; ++x) {
      const unsigned shift = 8 - bits * (x % perByte + 1);
      const RgbQuad& c = colours[(src[x / perByte] >> shift) & mask];
      dst[3 * x + 0] = c.blue;
      dst[3 * x + 1] = c.green;
      dst[3 * x + 2] = c.red;
    }
  }
  raised.alpha.swap(image.alpha);
  raised.xPixelsPerMeter = 3780;
  raised.yPixelsPerMeter = 3780;
  image = std::move(raised);
  return true;
}

}  // namespace imaging
