// Pictures made in code and encoded as the player would store them, for the artwork
// test. Pixels are top row first, `channels` bytes each: 1 grey, 3 red-green-blue, 4 with
// alpha last.
#pragma once
#include <cstdint>
#include <vector>

namespace fixture {

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<uint8_t> pixels;

  uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels; }
};

// A picture filled by `paint(x, y, pixel)`, which writes `channels` bytes.
template <typename Paint>
Picture Make(int width, int height, int channels, Paint paint) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.channels = channels;
  picture.pixels.resize(size_t(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) paint(x, y, picture.At(x, y));
  return picture;
}

// Baseline JPEG/JFIF at quality 95, grey (1 channel) or colour (3). Empty on failure.
std::vector<uint8_t> EncodeJpeg(const Picture& picture);

// 8-bit PNG, grey, RGB or RGBA by channel count, with a pHYs chunk of this many pixels
// per metre when it is not 0. Empty on failure.
std::vector<uint8_t> EncodePng(const Picture& picture, uint32_t pixelsPerMeter = 0);

}  // namespace fixture
