/*
 * Builds a complete bitmap file in one heap buffer and writes it to disk with a single call.
 * EncodeBmp finishes its checks and size arithmetic before it allocates, and reports each refusal
 * as an empty buffer. SaveBmp encodes before it opens the path, so a refused picture leaves a file
 * already there untouched.
 */
#include "bmp_write.h"

#include "file_open.h"

#include <cstdio>
#include <cstring>

namespace imaging {
namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

Buffer<uint8_t> EncodeBmp(const Image& image) {
  const uint16_t bits = image.bitsPerPixel;
  if (!image.IsValid() || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return {};
  const uint64_t imageSize = uint64_t(image.Stride()) * uint64_t(image.height);
  if (image.pixels.size() < imageSize) return {};
  size_t entries = 0;
  if (bits <= 8) {
    entries = image.palette.size();
    // A longer table is cut to what the depth can index: 20 entries on a 4-bit picture are written
    // as 16.
    if (entries > (size_t(1) << bits)) entries = size_t(1) << bits;
  }
  // With 256 entries the pixels start at 14 + 40 + 1024 = 1078; without a table, at 54.
  const uint32_t pixelOffset = uint32_t(14 + 40 + 4 * entries);
  const uint64_t fileSize = pixelOffset + imageSize;
  if (fileSize > UINT32_MAX) return {};

  Buffer<uint8_t> file;
  // Allocate zeroes the buffer, so the reserved bytes 6 to 9 need no write.
  if (!file.Allocate(size_t(fileSize))) return {};
  uint8_t* f = file.data();
  f[0] = 'B';
  f[1] = 'M';
  Put32(f + 2, uint32_t(fileSize));
  Put32(f + 10, pixelOffset);
  uint8_t* h = f + 14;
  Put32(h + 0, 40);
  Put32(h + 4, uint32_t(image.width));
  Put32(h + 8, uint32_t(image.height));
  Put16(h + 12, 1);
  Put16(h + 14, bits);
  Put32(h + 16, 0);
  Put32(h + 20, uint32_t(imageSize));
  Put32(h + 24, uint32_t(image.xPixelsPerMeter));
  Put32(h + 28, uint32_t(image.yPixelsPerMeter));
  Put32(h + 32, uint32_t(entries));
  Put32(h + 36, 0);
  for (size_t i = 0; i < entries; ++i) {
    uint8_t* e = f + 54 + 4 * i;
    e[0] = image.palette[i].blue;
    e[1] = image.palette[i].green;
    e[2] = image.palette[i].red;
    e[3] = image.palette[i].reserved;
  }
  std::memcpy(f + pixelOffset, image.pixels.data(), size_t(imageSize));
  return file;
}

bool SaveBmp(const Image& image, const char* path) {
  const Buffer<uint8_t> file = EncodeBmp(image);
  if (file.empty()) return false;
  FILE* out = OpenFileUtf8(path, "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing comes first so that it happens even after a short write; buffered bytes may also fail
  // only here.
  return std::fclose(out) == 0 && written;
}

}  // namespace imaging
