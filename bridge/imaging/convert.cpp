/*
 * Tests colour tables for the grey ramp and turns colour-table pixels into 24-bit ones.
 * IncreaseBpp24 resolves the table once through ColoursOf, then passes each row to RaiseRowTo24;
 * both helpers work without an Image, so rows can also be raised one at a time.
 */
#include "convert.h"

#include <utility>

namespace imaging {

bool IsGreyTable(const RgbQuad* table, size_t entries) {
  if (entries == 0 || entries > 256) return false;
  for (size_t i = 0; i < entries; ++i) {
    if (table[i].blue != i || table[i].green != i || table[i].red != i) return false;
  }
  return true;
}

bool IsGrayScale(const Image& image) {
  return IsGreyTable(image.palette.data(), image.palette.size());
}

IndexColours ColoursOf(const RgbQuad* table, size_t entries) {
  IndexColours resolved = {};
  // Entries not filled here stay zero, which gives black, so a lookup by any 8-bit index stays
  // inside the array.
  for (size_t i = 0; i < entries && i < 256; ++i) resolved.colours[i] = table[i];
  return resolved;
}

void RaiseRowTo24(const uint8_t* row, uint8_t* raised, int32_t width, uint16_t bitsPerPixel,
                  const IndexColours& colours) {
  const unsigned bits = bitsPerPixel, perByte = 8 / bits, mask = (1u << bits) - 1;
  for (int32_t x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 takes byte 1 with shift 4, and
    // x = 3 the same byte with shift 0.
    const unsigned shift = 8 - bits * (x % perByte + 1);
    const RgbQuad& c = colours.colours[(row[x / perByte] >> shift) & mask];
    raised[3 * x + 0] = c.blue;
    raised[3 * x + 1] = c.green;
    raised[3 * x + 2] = c.red;
  }
}

bool IncreaseBpp24(Image& image) {
  if (!image.IsValid()) return false;
  const uint16_t bits = image.bitsPerPixel;
  if (bits == 24) return true;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  if (image.pixels.size() < size_t(image.Stride()) * size_t(image.height)) return false;

  Image raised;
  // The new picture is built apart, so a failed allocation leaves the caller's as it was.
  if (!AllocatePicture(raised, image.width, image.height, 24)) return false;
  const IndexColours colours = ColoursOf(image.palette.data(), image.palette.size());
  for (int32_t row = 0; row < image.height; ++row)
    RaiseRowTo24(image.Row(row), raised.Row(row), image.width, bits, colours);
  // The alpha plane must be taken over before the move below replaces the old picture.
  raised.alpha.Swap(image.alpha);
  raised.xPixelsPerMeter = kRaisedPixelsPerMeter;
  raised.yPixelsPerMeter = kRaisedPixelsPerMeter;
  image = std::move(raised);
  return true;
}

}  // namespace imaging
