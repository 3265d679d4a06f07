/*
 * Counts the pixels of a 32-bit bitmap that are less than fully opaque: AlphaMask picks the alpha
 * bits from the header, then each pixel is tested against them.
 */
#include "alpha_rules.h"

namespace {

constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;
// Byte 66: a 14-byte file header, a 40-byte basic info header and three 4-byte colour masks come
// first.
constexpr size_t kAlphaMaskAt = 14 + 52;  // in the info header after the three colour masks

uint32_t Read32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t AlphaMask(const uint8_t* file, size_t size, const SkinBitmapCheck& c) {
  if (c.compression == kUncompressed) return 0xFF000000u;
  if (c.compression == kBitFields && c.infoHeaderSize >= 56 && size >= kAlphaMaskAt + 4)
    return Read32(file + kAlphaMaskAt);
  return 0;
}

}  // namespace

uint64_t SeeThroughAlphaPixels(const uint8_t* file, size_t size, const SkinBitmapCheck& c) {
  if (c.verdict != kSkinBitmapOk || c.bitsPerPixel != 32) return 0;
  const uint32_t mask = AlphaMask(file, size, c);
  if (mask == 0) return 0;
  const uint64_t pixels = uint64_t(c.width) * uint64_t(c.height < 0 ? -c.height : c.height);
  // Testing pixelStart first keeps the subtraction from wrapping; dividing by 4 avoids multiplying
  // a huge pixel count.
  if (c.pixelStart > size || pixels > (size - c.pixelStart) / 4) return 0;  // not all there
  uint64_t seeThrough = 0;
  bool any = false;
  const uint8_t* p = file + c.pixelStart;
  for (uint64_t i = 0; i < pixels; ++i, p += 4) {
    const uint32_t alpha = Read32(p) & mask;
    any |= alpha != 0;
    seeThrough += alpha != mask;
  }
  return any ? seeThrough : 0;
}
