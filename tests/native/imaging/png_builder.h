// Makes small PNG files for tests with libpng's writer, and damages them on purpose.
#pragma once
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imaging_test {

struct PngSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;        // width * height * channels, top row first
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;    // tRNS for palette files
  bool hasTrnsColor = false;            // tRNS for grey and RGB files
  png_color_16 trnsColor{};
  bool hasBackground = false;
  png_color_16 background{};
  uint32_t pixelsPerMeter = 0;          // written as pHYs when not 0
  int physUnit = PNG_RESOLUTION_METER;
  std::string text;                     // a tEXt chunk when not empty
};

inline int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

inline void AppendToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline std::vector<uint8_t> WritePng(const PngSpec& s) {
  std::vector<uint8_t> file;
  // Rows packed as the file stores them: low depths most significant bits first,
  // 16-bit samples big-endian.
  const int channels = Channels(s.colorType);
  const size_t rowBytes = (size_t(s.width) * channels * s.bitDepth + 7) / 8;
  std::vector<uint8_t> rows(rowBytes * s.height, 0);
  for (uint32_t y = 0; y < s.height; ++y) {
    uint8_t* row = rows.data() + y * rowBytes;
    for (size_t i = 0; i < size_t(s.width) * channels; ++i) {
      const uint16_t v = s.samples[y * s.width * channels + i];
      if (s.bitDepth == 16) {
        row[2 * i] = uint8_t(v >> 8);
        row[2 * i + 1] = uint8_t(v);
      } else if (s.bitDepth == 8) {
        row[i] = uint8_t(v);
      } else {
        const size_t bit = i * s.bitDepth;
        row[bit / 8] |= uint8_t(v << (8 - s.bitDepth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (uint32_t y = 0; y < s.height; ++y) pointers.push_back(rows.data() + y * rowBytes);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &file, AppendToVector, nullptr);
  png_set_check_for_invalid_index(png, -1);  // tests write out-of-table indexes on purpose
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
  if (s.hasTrnsColor) png_set_tRNS(png, info, nullptr, 0, &s.trnsColor);
  if (s.hasBackground) png_set_bKGD(png, info, &s.background);
  if (s.pixelsPerMeter)
    png_set_pHYs(png, info, s.pixelsPerMeter, s.pixelsPerMeter, s.physUnit);
  png_text text{};
  if (!s.text.empty()) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(s.text.c_str());
    png_set_text(png, info, &text, 1);
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

// Offset of the named chunk's length field, or 0 when the file has none.
inline size_t FindChunk(const std::vector<uint8_t>& file, const char* name) {
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint32_t length = (uint32_t(file[at]) << 24) | (file[at + 1] << 16) |
                            (file[at + 2] << 8) | file[at + 3];
    if (std::memcmp(&file[at + 4], name, 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

inline uint32_t ChunkLength(const std::vector<uint8_t>& file, size_t at) {
  return (uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
}

// Recomputes the CRC of the chunk at `at`, after a test changed its data on purpose.
inline void FixCrc(std::vector<uint8_t>& file, size_t at) {
  const uint32_t length = ChunkLength(file, at);
  const uint32_t crc = uint32_t(crc32(0, &file[at + 4], 4 + length));
  for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
}

}  // namespace imaging_test
