// The picture the cover pipeline works on, and the contract every decoder keeps.
//
// An Image holds a device-independent picture as Windows keeps one: rows stored bottom-up
// (pixels[0 .. stride) is the bottom row), each row padded with zero bytes to a multiple
// of 4 bytes. Pixels are 24-bit blue-green-red, or 1-, 4- or 8-bit indexes into `palette`
// (most significant bits first; unused low bits of a row's last byte are zero). A decoded
// colour-table picture has 1 to 2^depth table entries and every pixel names one of them:
// the decoders refuse files whose pixels point past their table.
// `alpha`, when not empty, is one byte per pixel, bottom-up, width bytes per row, no padding.
// The Image owns all of it (moved, never copied). A decoder returns a DecodeStatus: kOk, or
// why it refused the file, in which case the Image it was given is left unchanged.
//
// Pictures come from users' music files and the internet: every decoder treats its input
// as hostile. It reads only inside the bytes it was given, refuses a picture of more than
// kMaxPixels pixels (or wider or taller than kMaxDimension; see decode_limits.h) before it
// allocates, and throws nothing: an allocation that fails is a failed decode (buffer.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "buffer.h"
#include "decode_limits.h"
#include "decode_status.h"

namespace imaging {

// The format identifiers the pipeline asks for.
enum class Format : int { Bmp = 1, Gif = 2, Jpeg = 3, Png = 4 };

struct RgbQuad {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t reserved;
};

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;      // 1, 4, 8 or 24
  Buffer<RgbQuad> palette;        // bitsPerPixel <= 8 only
  Buffer<uint8_t> pixels;         // height * Stride() bytes, bottom row first
  Buffer<uint8_t> alpha;          // empty, or width * height bytes, bottom row first
  int32_t xPixelsPerMeter = 0;    // as the decoder recorded it (0 when the file has none)
  int32_t yPixelsPerMeter = 0;

  uint32_t Stride() const { return StrideFor(width, bitsPerPixel); }
  bool IsValid() const { return width > 0 && height > 0 && !pixels.empty(); }
  uint8_t* Row(int32_t storedRow) { return pixels.data() + size_t(storedRow) * Stride(); }
  const uint8_t* Row(int32_t storedRow) const {
    return pixels.data() + size_t(storedRow) * Stride();
  }

  static uint32_t StrideFor(int32_t width, uint16_t bitsPerPixel) {
    return uint32_t(((uint64_t(width) * bitsPerPixel + 31) / 32) * 4);
  }
};

// True when width x height at this depth may be allocated: both positive, within
// kMaxDimension, and at most kMaxPixels pixels.
bool PictureSizeAllowed(int64_t width, int64_t height);

// Replaces `image` by a zeroed picture of this size and depth (palette and alpha empty).
// False, with `image` unchanged, when the size is not allowed or memory runs out.
bool AllocatePicture(Image& image, int32_t width, int32_t height, uint16_t bitsPerPixel);

// The 256-level grey ramp (entry i = i, i, i) that grey pictures take as their table.
const RgbQuad* GreyRamp();

}  // namespace imaging
