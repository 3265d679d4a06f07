#include "bmp_decode.h"

#include <cstring>
#include <new>
#include <utility>

namespace imaging {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive here
  bool topDown = false;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue, for 16 and 32 bits
  size_t tableOffset = 0;
  size_t tableEntrySize = 4;  // OS/2 core tables hold 3-byte entries
  size_t tableEntries = 0;
  size_t pixelOffset = 0;
  int32_t xPixelsPerMeter = 0;
  int32_t yPixelsPerMeter = 0;
};

bool DepthFitsCompression(uint16_t bits, uint32_t compression) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& bmp) {
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  const uint8_t* h = data + kFileHeaderSize;
  int64_t height = 0;
  uint32_t colorsUsed = 0;
  if (headerSize == 12) {  // OS/2 1.x core header: 16-bit sizes, always bottom-up
    if (size < kFileHeaderSize + 12) return false;
    bmp.width = U16(h + 4);
    height = U16(h + 6);
    bmp.bitsPerPixel = U16(h + 10);
    bmp.tableEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    if (size < kFileHeaderSize + headerSize) return false;
    bmp.width = I32(h + 4);
    height = I32(h + 8);
    bmp.bitsPerPixel = U16(h + 14);
    bmp.compression = U32(h + 16);
    bmp.xPixelsPerMeter = I32(h + 24);
    bmp.yPixelsPerMeter = I32(h + 28);
    colorsUsed = U32(h + 32);
    // OS/2 2.x uses 3 and 4 for Huffman and RLE24, which we do not read.
    if (headerSize == 64 && bmp.compression >= kBitFields) return false;
  } else {
    return false;
  }
  bmp.tableOffset = kFileHeaderSize + headerSize;
  if (bmp.compression == kBitFields) {
    // The plain 40-byte header keeps its three masks just after it; later headers inside.
    const size_t maskOffset = kFileHeaderSize + 40;
    if (size < maskOffset + 12) return false;
    for (int i = 0; i < 3; ++i) bmp.masks[i] = U32(data + maskOffset + 4 * i);
    if (headerSize == 40) bmp.tableOffset = maskOffset + 12;
  } else if (bmp.bitsPerPixel == 16) {
    bmp.masks[0] = 0x7C00; bmp.masks[1] = 0x03E0; bmp.masks[2] = 0x001F;
  } else if (bmp.bitsPerPixel == 32) {
    bmp.masks[0] = 0xFF0000; bmp.masks[1] = 0xFF00; bmp.masks[2] = 0xFF;
  }

  if (bmp.width <= 0 || height == 0) return false;
  bmp.topDown = height < 0;
  if (bmp.topDown) height = -height;
  if (!PictureSizeAllowed(bmp.width, height)) return false;
  bmp.height = int32_t(height);
  if (!DepthFitsCompression(bmp.bitsPerPixel, bmp.compression)) return false;
  if (bmp.topDown && (bmp.compression == kRle8 || bmp.compression == kRle4)) return false;

  if (pixelOffset < bmp.tableOffset || pixelOffset > size) return false;
  bmp.pixelOffset = pixelOffset;
  if (bmp.bitsPerPixel <= 8) {
    // The table holds the entries the header claims, never more than the depth can
    // address nor more than lie between the headers and the pixels.
    size_t entries = size_t(1) << bmp.bitsPerPixel;
    if (colorsUsed != 0 && colorsUsed < entries) entries = colorsUsed;
    const size_t room = (pixelOffset - bmp.tableOffset) / bmp.tableEntrySize;
    if (room < entries) entries = room;
    if (entries == 0) return false;
    bmp.tableEntries = entries;
  }
  return true;
}

bool ReadTable(const uint8_t* data, const BmpLayout& bmp, Image& image) {
  try {
    image.palette.resize(bmp.tableEntries);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < bmp.tableEntries; ++i) {
    const uint8_t* e = data + bmp.tableOffset + i * bmp.tableEntrySize;
    image.palette[i] = RgbQuad{e[0], e[1], e[2], 0};
  }
  return true;
}

// One colour component of a bit-field pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
};

Channel ChannelFor(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1) == 0) ++c.shift;
  c.max = mask >> c.shift;
  return c;
}

uint8_t Extract(uint32_t value, const Channel& c) {
  if (c.max == 0) return 0;
  return uint8_t(uint64_t((value & c.mask) >> c.shift) * 255 / c.max);
}

// Copies one colour-table row, clearing the unused low bits of a partial last byte;
// false when a pixel names an entry past the table.
bool CopyIndexRow(const uint8_t* src, uint8_t* dst, const BmpLayout& bmp) {
  const int bits = bmp.bitsPerPixel;
  const size_t rowBytes = (size_t(bmp.width) * bits + 7) / 8;
  std::memcpy(dst, src, rowBytes);
  const unsigned tail = unsigned(size_t(bmp.width) * bits % 8);
  if (tail != 0) dst[rowBytes - 1] &= uint8_t(0xFF << (8 - tail));
  if (bmp.tableEntries == (size_t(1) << bits)) return true;
  const unsigned perByte = 8 / bits, valueMask = (1u << bits) - 1;
  for (int32_t x = 0; x < bmp.width; ++x) {
    const unsigned shift = 8 - bits * (x % perByte + 1);
    if (((dst[x / perByte] >> shift) & valueMask) >= bmp.tableEntries) return false;
  }
  return true;
}

void ConvertDirectRow(const uint8_t* src, uint8_t* dst, const BmpLayout& bmp,
                      const Channel* channels) {
  const int32_t width = bmp.width;
  if (bmp.bitsPerPixel == 24) {
    std::memcpy(dst, src, size_t(width) * 3);
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t value = bmp.bitsPerPixel == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
    dst[3 * x + 0] = Extract(value, channels[2]);
    dst[3 * x + 1] = Extract(value, channels[1]);
    dst[3 * x + 2] = Extract(value, channels[0]);
  }
}

bool DecodeUncompressed(const uint8_t* data, size_t size, const BmpLayout& bmp, Image& image) {
  const uint64_t fileStride = Image::StrideFor(bmp.width, bmp.bitsPerPixel);
  if (size - bmp.pixelOffset < fileStride * uint64_t(bmp.height)) return false;
  const Channel channels[3] = {ChannelFor(bmp.masks[0]), ChannelFor(bmp.masks[1]),
                               ChannelFor(bmp.masks[2])};
  for (int32_t row = 0; row < bmp.height; ++row) {
    const uint8_t* src = data + bmp.pixelOffset + size_t(row) * fileStride;
    uint8_t* dst = image.Row(bmp.topDown ? bmp.height - 1 - row : row);
    if (bmp.bitsPerPixel <= 8) {
      if (!CopyIndexRow(src, dst, bmp)) return false;
    } else {
      ConvertDirectRow(src, dst, bmp, channels);
    }
  }
  return true;
}

void PutIndex(Image& image, bool fourBits, int32_t x, int32_t row, uint8_t index) {
  uint8_t* line = image.Row(row);
  if (!fourBits) {
    line[x] = index;
  } else if (x % 2 == 0) {
    line[x / 2] = uint8_t((line[x / 2] & 0x0F) | (index << 4));
  } else {
    line[x / 2] = uint8_t((line[x / 2] & 0xF0) | index);
  }
}

// RLE8 and RLE4: rows bottom-up; pixels that runs, deltas or line ends skip stay index 0.
bool DecodeRle(const uint8_t* data, size_t size, const BmpLayout& bmp, Image& image) {
  const bool fourBits = bmp.compression == kRle4;
  const size_t entries = bmp.tableEntries;
  size_t p = bmp.pixelOffset;
  int32_t x = 0, row = 0;
  while (true) {
    if (size - p < 2) return row >= bmp.height;  // data may stop once every row is done
    const unsigned count = data[p], value = data[p + 1];
    p += 2;
    if (count > 0) {  // a run of one index (RLE4: two alternating indexes)
      if (row >= bmp.height || count > unsigned(bmp.width - x)) return false;
      const uint8_t first = fourBits ? uint8_t(value >> 4) : uint8_t(value);
      const uint8_t second = fourBits ? uint8_t(value & 0x0F) : uint8_t(value);
      if (first >= entries || (count > 1 && second >= entries)) return false;
      for (unsigned i = 0; i < count; ++i)
        PutIndex(image, fourBits, x++, row, i % 2 ? second : first);
    } else if (value == 0) {  // end of line
      if (row >= bmp.height) return false;
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta: move right and up
      if (size - p < 2) return false;
      const unsigned dx = data[p], dy = data[p + 1];
      p += 2;
      if (dx > unsigned(bmp.width - x) || int64_t(row) + dy >= bmp.height) return false;
      x += int32_t(dx);
      row += int32_t(dy);
    } else {  // absolute run of `value` indexes, padded to a 16-bit boundary
      const size_t bytes = fourBits ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (size - p < padded) return false;
      if (row >= bmp.height || value > unsigned(bmp.width - x)) return false;
      for (unsigned i = 0; i < value; ++i) {
        const uint8_t b = data[p + (fourBits ? i / 2 : i)];
        const uint8_t index = fourBits ? uint8_t(i % 2 ? b & 0x0F : b >> 4) : b;
        if (index >= entries) return false;
        PutIndex(image, fourBits, x++, row, index);
      }
      p += padded;
    }
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& out) {
  if (data == nullptr) return false;
  BmpLayout bmp;
  if (!ReadLayout(data, size, bmp)) return false;
  Image image;
  const uint16_t depth = bmp.bitsPerPixel <= 8 ? bmp.bitsPerPixel : 24;
  if (!AllocatePicture(image, bmp.width, bmp.height, depth)) return false;
  if (bmp.bitsPerPixel <= 8 && !ReadTable(data, bmp, image)) return false;
  const bool decoded = bmp.compression == kRle8 || bmp.compression == kRle4
                           ? DecodeRle(data, size, bmp, image)
                           : DecodeUncompressed(data, size, bmp, image);
  if (!decoded) return false;
  image.xPixelsPerMeter = bmp.xPixelsPerMeter;
  image.yPixelsPerMeter = bmp.yPixelsPerMeter;
  out = std::move(image);
  return true;
}

}  // namespace imaging
