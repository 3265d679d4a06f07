// JPEG files made in memory with libjpeg's encoder, for the decoder and pipeline tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixture {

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

// Samples with smooth gradients and noise, like a photograph (deterministic).
std::vector<uint8_t> PhotoSamples(int width, int height, int channels, uint32_t seed);

// Offset of the SOF marker's height field (the width follows), or 0 when none.
std::size_t FrameSizeOffset(const std::vector<uint8_t>& jpeg);

}  // namespace fixture
