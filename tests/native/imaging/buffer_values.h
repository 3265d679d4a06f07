// The imaging layer's buffers as test values: read out as vectors to compare and print,
// filled from vectors as fixtures, and whole pictures copied to compare before and after
// (the layer itself never copies one).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "image.h"

namespace imaging_test {

template <typename T>
std::vector<T> Values(const imaging::Buffer<T>& buffer) {
  return std::vector<T>(buffer.begin(), buffer.end());
}

template <typename T>
void SetValues(imaging::Buffer<T>& buffer, const std::vector<T>& values) {
  ASSERT_TRUE(buffer.Assign(values.data(), values.size()));
}

inline imaging::Image Copy(const imaging::Image& image) {
  imaging::Image copy;
  copy.width = image.width;
  copy.height = image.height;
  copy.bitsPerPixel = image.bitsPerPixel;
  copy.xPixelsPerMeter = image.xPixelsPerMeter;
  copy.yPixelsPerMeter = image.yPixelsPerMeter;
  EXPECT_TRUE(copy.palette.Assign(image.palette.data(), image.palette.size()) &&
              copy.pixels.Assign(image.pixels.data(), image.pixels.size()) &&
              copy.alpha.Assign(image.alpha.data(), image.alpha.size()));
  return copy;
}

}  // namespace imaging_test
