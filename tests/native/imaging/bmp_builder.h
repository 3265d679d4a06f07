// Builds small bitmap files byte by byte, so each test shows the header it feeds in.
#pragma once
#include <cstdint>
#include <vector>

namespace imaging_test {

struct BmpLayout {
  uint32_t headerSize = 40;          // 12 writes the OS/2 core header
  int32_t width = 1;
  int32_t height = 1;                // negative: top-down
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  int32_t pixelsPerMeter = 2835;
  std::vector<uint32_t> masks;       // red, green, blue: after a 40-byte header, or inside
  std::vector<uint8_t> table;        // raw entries, 4 bytes each (3 for the core header)
  std::vector<uint8_t> pixels;       // raw pixel data as stored in the file
  int64_t pixelOffset = -1;          // default: right after the table
};

inline void Put(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

inline std::vector<uint8_t> BuildBmp(const BmpLayout& s) {
  const bool core = s.headerSize == 12;
  const bool masksAfter = s.headerSize == 40 && !s.masks.empty();
  const size_t tableOffset = 14 + s.headerSize + (masksAfter ? 12 : 0);
  const size_t pixelOffset =
      s.pixelOffset >= 0 ? size_t(s.pixelOffset) : tableOffset + s.table.size();
  std::vector<uint8_t> f(tableOffset, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put(f, 10, uint32_t(pixelOffset), 4);
  Put(f, 14, s.headerSize, 4);
  if (core) {
    Put(f, 18, uint32_t(s.width), 2);
    Put(f, 20, uint32_t(s.height), 2);
    Put(f, 22, 1, 2);
    Put(f, 24, s.bitsPerPixel, 2);
  } else {
    Put(f, 18, uint32_t(s.width), 4);
    Put(f, 22, uint32_t(s.height), 4);
    Put(f, 26, 1, 2);
    Put(f, 28, s.bitsPerPixel, 2);
    Put(f, 30, s.compression, 4);
    Put(f, 34, uint32_t(s.pixels.size()), 4);
    Put(f, 38, uint32_t(s.pixelsPerMeter), 4);
    Put(f, 42, uint32_t(s.pixelsPerMeter), 4);
    Put(f, 46, s.colorsUsed, 4);
    for (size_t i = 0; i < s.masks.size(); ++i) Put(f, 54 + 4 * i, s.masks[i], 4);
  }
  f.insert(f.end(), s.table.begin(), s.table.end());
  if (f.size() < pixelOffset) f.resize(pixelOffset, 0);
  f.resize(pixelOffset);
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  Put(f, 2, uint32_t(f.size()), 4);
  return f;
}

// A table of `n` distinct colours: entry i = blue i, green 2i, red 3i (4-byte entries).
inline std::vector<uint8_t> DistinctTable(int n, int entrySize = 4) {
  std::vector<uint8_t> t;
  for (int i = 0; i < n; ++i) {
    t.push_back(uint8_t(i));
    t.push_back(uint8_t(2 * i));
    t.push_back(uint8_t(3 * i));
    if (entrySize == 4) t.push_back(0);
  }
  return t;
}

// A grey table of `n` entries: entry i = i, i, i (4-byte entries).
inline std::vector<uint8_t> GreyTable(int n) {
  std::vector<uint8_t> t;
  for (int i = 0; i < n; ++i) t.insert(t.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  return t;
}

}  // namespace imaging_test
