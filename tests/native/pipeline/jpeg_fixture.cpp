/*
 * Makes repeatable sample data and finds header bytes for tests to overwrite; both offset
 * functions get there through SegmentOffset, which hops from one marker segment to the next.
 */
#include "jpeg_fixture.h"

#include <cmath>

namespace fixture {

std::vector<uint8_t> PhotoSamples(int width, int height, int channels, uint32_t seed) {
  std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(channels));
  uint32_t state = seed * 2654435761u + 1;
  size_t k = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        state = state * 1664525u + 1013904223u;
        const double wave = std::sin((x * (c + 1) + y * 0.7) * 0.05 + c) *
                            std::cos((y * (c + 2) - x * 0.3) * 0.031);
        // Noise spans -15 to 15, so values stay between 23 and 233 before the clamp.
        const double value = 128 + 90 * wave + int((state >> 24) % 31) - 15;
        samples[k++] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  return samples;
}

namespace {

// Offset of the first segment whose marker lies in [first, last], or 0 when none does
// before the data ends.
size_t SegmentOffset(const std::vector<uint8_t>& jpeg, uint8_t first, uint8_t last) {
  for (size_t i = 2; i + 9 < jpeg.size();) {
    if (jpeg[i] != 0xFF) return 0;
    const uint8_t marker = jpeg[i + 1];
    if (marker >= first && marker <= last) return i;
    // The length counts its own two bytes but not the marker's two: a length of 16 moves i by 18.
    i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  }
  return 0;
}

}  // namespace

size_t FrameSizeOffset(const std::vector<uint8_t>& jpeg) {
  const size_t frame = SegmentOffset(jpeg, 0xC0, 0xC2);
  // Skips marker, length and the precision byte.
  return frame ? frame + 5 : 0;
}

size_t ScanTablesOffset(const std::vector<uint8_t>& jpeg) {
  const size_t scan = SegmentOffset(jpeg, 0xDA, 0xDA);
  // Skips marker, length, component count and the first component's id.
  return scan ? scan + 6 : 0;
}

}  // namespace fixture
