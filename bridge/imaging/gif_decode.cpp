#include "gif_decode.h"

#include <cstring>
#include <new>
#include <utility>

namespace imaging {
namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Skips a chain of data sub-blocks ending in a zero-length block; false if cut short.
bool SkipSubBlocks(const uint8_t* data, size_t size, size_t& pos) {
  while (true) {
    if (pos >= size) return false;
    const size_t length = data[pos++];
    if (length == 0) return true;
    if (size - pos < length) return false;
    pos += length;
  }
}

// Reads LZW codes, least significant bit first, across the image's data sub-blocks.
struct CodeReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  size_t blockLeft = 0;
  uint32_t bits = 0;
  int bitCount = 0;

  // False when the data ends (a zero-length block or the end of the file) first.
  bool Next(int codeSize, int& code) {
    while (bitCount < codeSize) {
      if (blockLeft == 0) {
        if (pos >= size || data[pos] == 0) return false;
        blockLeft = data[pos++];
      }
      if (pos >= size) return false;
      bits |= uint32_t(data[pos++]) << bitCount;
      bitCount += 8;
      --blockLeft;
    }
    code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    return true;
  }
};

struct LzwTable {
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t first[kMaxCodes];  // first index of each code's string
  uint8_t stack[kMaxCodes];
};

// Decodes exactly `count` indexes into `out`, each below `entries`.
bool DecodeLzw(CodeReader& reader, int minCodeSize, size_t entries, uint8_t* out,
               size_t count) {
  LzwTable* table = new (std::nothrow) LzwTable;
  if (table == nullptr) return false;
  const int clear = 1 << minCodeSize, end = clear + 1;
  for (int i = 0; i < clear; ++i) table->first[i] = uint8_t(i);
  int codeSize = minCodeSize + 1, next = end + 1, previous = -1;
  size_t written = 0;
  bool ok = true;
  while (written < count) {
    int code;
    if (!reader.Next(codeSize, code)) { ok = false; break; }
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code == end || code > next || (code == next && previous < 0)) { ok = false; break; }
    // Unwind the code's string onto the stack, last index first.
    int depth = 0;
    int c = code;
    if (code == next) {  // the string not yet in the table: previous + its first index
      table->stack[depth++] = table->first[previous];
      c = previous;
    }
    while (c > end) {
      table->stack[depth++] = table->suffix[c];
      c = table->prefix[c];
    }
    table->stack[depth++] = uint8_t(c);
    while (depth > 0 && written < count) {
      const uint8_t index = table->stack[--depth];
      if (index >= entries) { ok = false; break; }
      out[written++] = index;
    }
    if (!ok) break;
    if (previous >= 0 && next < kMaxCodes) {
      table->prefix[next] = uint16_t(previous);
      table->suffix[next] = table->first[c];
      table->first[next] = table->first[previous];
      ++next;
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
  delete table;
  return ok;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, Image& out) {
  if (data == nullptr || size < 13) return false;
  if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
  size_t pos = 13;
  const uint8_t screenFlags = data[10];
  const uint8_t* table = nullptr;
  size_t entries = 0;
  if (screenFlags & 0x80) {
    entries = size_t(2) << (screenFlags & 7);
    if (size - pos < 3 * entries) return false;
    table = data + pos;
    pos += 3 * entries;
  }

  // Extensions (comments, graphic control, applications) may come before the first image.
  while (true) {
    if (pos >= size) return false;
    const uint8_t introducer = data[pos++];
    if (introducer == 0x2C) break;
    if (introducer != 0x21 || pos >= size) return false;  // trailer or garbage: no image
    ++pos;  // the extension's label
    if (!SkipSubBlocks(data, size, pos)) return false;
  }

  if (size - pos < 9) return false;
  const int32_t width = U16(data + pos + 4);
  const int32_t height = U16(data + pos + 6);
  const uint8_t imageFlags = data[pos + 8];
  pos += 9;
  if (imageFlags & 0x80) {
    entries = size_t(2) << (imageFlags & 7);
    if (size - pos < 3 * entries) return false;
    table = data + pos;
    pos += 3 * entries;
  }
  const bool interlaced = (imageFlags & 0x40) != 0;
  if (table == nullptr || !PictureSizeAllowed(width, height)) return false;
  if (pos >= size) return false;
  const int minCodeSize = data[pos++];
  if (minCodeSize < 1 || minCodeSize > 8) return false;

  const size_t count = size_t(width) * size_t(height);
  const uint16_t depth = entries <= 2 ? 1 : entries <= 16 ? 4 : 8;
  Image image;
  if (!AllocatePicture(image, width, height, depth)) return false;
  std::vector<uint8_t> indexes;
  try {
    indexes.resize(count);
    image.palette.resize(entries);
  } catch (const std::bad_alloc&) {
    return false;
  }
  CodeReader reader{data, size, pos};
  if (!DecodeLzw(reader, minCodeSize, entries, indexes.data(), count)) return false;

  for (size_t i = 0; i < entries; ++i)
    image.palette[i] = RgbQuad{table[3 * i + 2], table[3 * i + 1], table[3 * i], 0};

  // Interlaced rows arrive in four passes: every 8th row from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  static const int32_t kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
  int pass = 0;
  int32_t y = 0;
  const unsigned perByte = 8 / depth;
  for (int32_t decodedRow = 0; decodedRow < height; ++decodedRow) {
    if (interlaced) {
      while (y >= height) {  // a pass with no rows left moves on to the next
        ++pass;
        y = kPassStart[pass];
      }
    } else {
      y = decodedRow;
    }
    const uint8_t* src = indexes.data() + size_t(decodedRow) * size_t(width);
    uint8_t* dst = image.Row(height - 1 - y);
    if (depth == 8) {
      std::memcpy(dst, src, size_t(width));
    } else {
      for (int32_t x = 0; x < width; ++x)
        dst[x / perByte] |= uint8_t(src[x] << (8 - depth * (x % perByte + 1)));
    }
    if (interlaced) y += kPassStep[pass];
  }
  out = std::move(image);
  return true;
}

}  // namespace imaging
