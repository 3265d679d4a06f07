// PNG decoding through libpng 1.6 into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// Decodes a whole PNG file held in memory. 16-bit samples are cut to their high 8 bits.
// What the picture becomes:
// - palette files: 8-bit colour-table pictures with the file's palette (1, 2 and 4-bit
//   indexes widened to 8 bits); entries the tRNS chunk makes transparent are mixed onto
//   the background colour in the table itself;
// - grey files, grey + alpha, and grey with a tRNS colour: 8-bit pictures whose table is
//   the 256-level grey ramp (entry i = i, i, i), low-bit greys stretched to 0..255;
// - RGB: 24-bit blue-green-red; 8-bit RGBA keeps its stored colours, 24-bit, plus an
//   alpha plane;
// - every other transparency (grey + alpha, RGB with a tRNS colour, 16-bit RGBA, palette
//   and grey tRNS) is flattened: c * a / 255 + background * (255 - a) / 255, rounded.
//   The background is the file's bKGD colour, else grey (192, 192, 192).
// A resolution in pixels per metre (pHYs) is kept, 0 otherwise.
//
// Refused, with `out` unchanged: no PNG signature (kUnrecognised); the data ends early
// (kTruncated); anything libpng refuses up to the first image data, a CRC error in IHDR
// among it (kBadHeader); a picture over the pixel limit, checked before the pixels are
// allocated (kTooLarge); a palette index past the palette (kBadPalette); anything libpng
// refuses in the image data: a CRC error, a broken zlib stream (kCorrupt).
DecodeStatus DecodePng(const uint8_t* data, size_t size, Image& out);

}  // namespace imaging
