// Builds small GIF files for tests, with a plain LZW encoder of its own.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace imaging_test {

// Packs codes least significant bit first, as GIF stores them.
struct CodeWriter {
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  void Put(int code, int size) {
    bits |= uint32_t(code) << count;
    count += size;
    while (count >= 8) {
      bytes.push_back(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  std::vector<uint8_t> Finish() {
    if (count > 0) bytes.push_back(uint8_t(bits));
    count = 0;
    return bytes;
  }
};

// Textbook GIF LZW: a clear code first, strings grown one index at a time, the code size
// raised once the next code no longer fits, a clear code when the table is full. The
// table is dense (code x next index), so that pictures of millions of pixels encode fast.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indexes, int minCodeSize) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  CodeWriter out;
  std::vector<int16_t> table(size_t(4096) * 256, -1);
  int size = minCodeSize + 1, next = end + 1;
  out.Put(clear, size);
  int current = -1;
  for (uint8_t index : indexes) {
    if (current < 0) {
      current = index;
      continue;
    }
    int16_t& found = table[size_t(current) * 256 + index];
    if (found >= 0) {
      current = found;
      continue;
    }
    out.Put(current, size);
    found = int16_t(next++);
    if (next > (1 << size) && size < 12) ++size;
    if (next == 4096) {
      out.Put(clear, size);
      std::fill(table.begin(), table.end(), int16_t(-1));
      size = minCodeSize + 1;
      next = end + 1;
    }
    current = index;
  }
  if (current >= 0) out.Put(current, size);
  out.Put(end, size);
  return out.Finish();
}

// Splits data into sub-blocks of at most 255 bytes and ends them with a zero block.
inline std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& data, size_t blockSize = 255) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < data.size(); at += blockSize) {
    const size_t n = std::min(blockSize, data.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
  }
  out.push_back(0);
  return out;
}

struct GifSpec {
  const char* signature = "GIF89a";
  uint16_t screenWidth = 0, screenHeight = 0;  // 0: the image's size
  uint16_t left = 0, top = 0;
  uint16_t width = 1, height = 1;
  int globalEntries = 4;   // 0: no global table; else a power of two from 2 to 256
  bool greyGlobal = false; // global entry i = i, i, i instead of the distinct colours
  int localEntries = 0;    // 0: no local table
  bool interlaced = false;
  int minCodeSize = 0;     // 0: from the table size (at least 2); -1 writes 0
  std::vector<uint8_t> extensions;  // raw blocks placed before the image descriptor
  std::vector<uint8_t> pixels;      // indexes, top row first, in display order
  std::vector<uint8_t> lzw;         // raw code stream instead of encoding `pixels`
  bool trailer = true;
};

// Global table entry i: red i, green 255 - i, blue 7, or grey i; local entry i: red 100,
// green i, blue i.
inline void AppendTable(std::vector<uint8_t>& f, int entries, bool local, bool grey = false) {
  for (int i = 0; i < entries; ++i) {
    if (local) {
      f.insert(f.end(), {100, uint8_t(i), uint8_t(i)});
    } else if (grey) {
      f.insert(f.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    } else {
      f.insert(f.end(), {uint8_t(i), uint8_t(255 - i), 7});
    }
  }
}

inline int TableBits(int entries) {
  int bits = 1;
  while ((2 << (bits - 1)) < entries) ++bits;
  return bits;
}

inline std::vector<uint8_t> InterlaceOrder(const std::vector<uint8_t>& pixels, int width,
                                           int height) {
  std::vector<uint8_t> out;
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = starts[pass]; y < height; y += steps[pass])
      out.insert(out.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  return out;
}

inline std::vector<uint8_t> BuildGif(const GifSpec& s) {
  std::vector<uint8_t> f(s.signature, s.signature + 6);
  auto put16 = [&f](uint16_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  put16(s.screenWidth ? s.screenWidth : s.width);
  put16(s.screenHeight ? s.screenHeight : s.height);
  f.push_back(s.globalEntries ? uint8_t(0x80 | (TableBits(s.globalEntries) - 1)) : 0);
  f.push_back(0);  // background index
  f.push_back(0);  // aspect
  AppendTable(f, s.globalEntries, false, s.greyGlobal);
  f.insert(f.end(), s.extensions.begin(), s.extensions.end());
  f.push_back(0x2C);
  put16(s.left);
  put16(s.top);
  put16(s.width);
  put16(s.height);
  uint8_t flags = s.interlaced ? 0x40 : 0;
  if (s.localEntries) flags |= uint8_t(0x80 | (TableBits(s.localEntries) - 1));
  f.push_back(flags);
  AppendTable(f, s.localEntries, true);
  const int entries = s.localEntries ? s.localEntries : s.globalEntries;
  int minCodeSize = s.minCodeSize;
  if (minCodeSize == 0) minCodeSize = std::max(2, TableBits(std::max(entries, 2)));
  f.push_back(uint8_t(std::max(minCodeSize, 0)));
  std::vector<uint8_t> lzw = s.lzw;
  if (lzw.empty()) {
    lzw = LzwEncode(s.interlaced ? InterlaceOrder(s.pixels, s.width, s.height) : s.pixels,
                    minCodeSize);
  }
  const std::vector<uint8_t> blocks = SubBlocks(lzw);
  f.insert(f.end(), blocks.begin(), blocks.end());
  if (s.trailer) f.push_back(0x3B);
  return f;
}

}  // namespace imaging_test
