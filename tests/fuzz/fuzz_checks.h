// What every fuzz target checks on a picture a decoder accepted: the Image contract
// holds, every index names a table entry, and the later pipeline steps run on it.
#pragma once
#include <algorithm>
#include <cstdlib>

#include "bmp_decode.h"
#include "bmp_write.h"
#include "convert.h"
#include "image.h"

namespace fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
bool SameValues(const imaging::Buffer<T>& a, const imaging::Buffer<T>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A copy of a picture (the layer itself never copies one).
inline imaging::Image Copy(const imaging::Image& image) {
  imaging::Image copy;
  copy.width = image.width;
  copy.height = image.height;
  copy.bitsPerPixel = image.bitsPerPixel;
  copy.xPixelsPerMeter = image.xPixelsPerMeter;
  copy.yPixelsPerMeter = image.yPixelsPerMeter;
  Require(copy.palette.Assign(image.palette.data(), image.palette.size()) &&
          copy.pixels.Assign(image.pixels.data(), image.pixels.size()) &&
          copy.alpha.Assign(image.alpha.data(), image.alpha.size()));
  return copy;
}

inline void CheckDecoded(const imaging::Image& image) {
  const uint16_t bits = image.bitsPerPixel;
  Require(image.IsValid());
  Require(imaging::PictureSizeAllowed(image.width, image.height));
  Require(bits == 1 || bits == 4 || bits == 8 || bits == 24);
  Require(image.pixels.size() == size_t(image.Stride()) * size_t(image.height));
  Require(image.alpha.empty() || image.alpha.size() == size_t(image.width) * image.height);
  if (bits == 24) {
    Require(image.palette.empty());
  } else {
    Require(!image.palette.empty() && image.palette.size() <= (size_t(1) << bits));
  }
  // With a full table every index names an entry; only a shorter one needs the walk.
  if (bits != 24 && image.palette.size() < (size_t(1) << bits)) {
    const unsigned perByte = 8 / bits;
    for (int32_t row = 0; row < image.height; ++row) {
      const uint8_t* line = image.Row(row);
      for (int32_t x = 0; x < image.width; ++x) {
        const unsigned shift = 8 - bits * (x % perByte + 1);
        Require(((line[x / perByte] >> shift) & ((1u << bits) - 1)) < image.palette.size());
      }
    }
  }

  // The bitmap writer's file reads back as the same picture.
  const imaging::Buffer<uint8_t> file = imaging::EncodeBmp(image);
  imaging::Image back;
  Require(imaging::DecodeBmp(file.data(), file.size(), back) == imaging::DecodeStatus::kOk);
  Require(SameValues(back.pixels, image.pixels) && back.palette.size() == image.palette.size());

  imaging::Image raised = Copy(image);
  Require(imaging::IncreaseBpp24(raised) && raised.bitsPerPixel == 24);
}

}  // namespace fuzz
