// What every fuzz target checks on a picture a decoder accepted: the Image contract
// holds, every index names a table entry, and the later pipeline steps run on it.
#pragma once
#include <cstdlib>

#include "bmp_decode.h"
#include "bmp_write.h"
#include "convert.h"
#include "image.h"

namespace fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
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
  const std::vector<uint8_t> file = imaging::EncodeBmp(image);
  imaging::Image back;
  Require(imaging::DecodeBmp(file.data(), file.size(), back) == imaging::DecodeStatus::kOk);
  Require(back.pixels == image.pixels && back.palette.size() == image.palette.size());

  imaging::Image raised = image;
  Require(imaging::IncreaseBpp24(raised) && raised.bitsPerPixel == 24);
}

}  // namespace fuzz
