// JPEG files made in memory with libjpeg's encoder: the pictures of the tests, the
// benchmark and the demo's sample covers. Builds natively and for Windows.
#pragma once
#include <cstdint>
#include <vector>

namespace encode {

enum class JpegKind { Grey, Colour, Cmyk, Ycck };

struct JpegRequest {
  int width = 0;
  int height = 0;
  JpegKind kind = JpegKind::Colour;
  // Top scanline first, samples interleaved: 1 (grey), 3 (red, green, blue) or 4 (C, M,
  // Y, K) per pixel.
  std::vector<uint8_t> samples;
  int quality = 90;
  bool progressive = false;
  // Grey only, when not 0: a progressive file with every coefficient in a scan of its own,
  // in this many successive-approximation passes (64 scans each).
  int singleCoefficientPasses = 0;
  int densityUnit = 0;     // 0 none (aspect ratio only), 1 dots per inch, 2 dots per cm
  int xDensity = 1;
  int yDensity = 1;
};

std::vector<uint8_t> EncodeJpeg(const JpegRequest& request);

}  // namespace encode
