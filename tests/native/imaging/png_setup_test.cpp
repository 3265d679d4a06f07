#include "png_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "decode_limits.h"
#include "png_builder.h"
#include "png_decode.h"
#include "png_rows.h"
#include "status_print.h"

namespace {

using imaging::ChunksFit;
using imaging::ChunkWatch;
using imaging::DecodeStatus;

void AppendChunk(std::vector<uint8_t>& file, const char* type, uint32_t length,
                 size_t dataBytes) {
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(length >> (24 - 8 * i)));
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), dataBytes + 4, 0x5A);  // data and CRC, or as much as the file has
}

// A signature, IHDR, a text chunk of `textLength` declared bytes (20 there), IDAT, and a
// text chunk after the image data that claims 2 GB.
std::vector<uint8_t> File(uint32_t textLength) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  AppendChunk(file, "IHDR", 13, 13);
  AppendChunk(file, "tEXt", textLength, 20);
  AppendChunk(file, "IDAT", 30, 30);
  AppendChunk(file, "tEXt", 0x7FFFFFF0u, 20);
  return file;
}

// Hands the file to the watch in pieces of `piece` bytes; the offset of the piece that
// was refused, or -1.
long RefusedAt(const std::vector<uint8_t>& file, size_t piece, uint64_t limit) {
  ChunkWatch watch;
  for (size_t at = 0; at < file.size(); at += piece) {
    const size_t count = std::min(piece, file.size() - at);
    if (!ChunksFit(watch, file.data() + at, count, limit)) return long(at);
  }
  return -1;
}

// The text chunk starts at 33 and ends at 33 + 12 + its length; the first piece holding
// the last byte of its length and type (offset 40) is refused when that end is past the
// limit, however the bytes are cut. Chunks after the first IDAT are not looked at.
TEST(ChunkWatch, RefusesAChunkBeforeTheImageDataThatEndsPastTheLimit) {
  struct Case {
    const char* name;
    uint32_t textLength;
    uint64_t limit;
    bool refused;
  };
  const Case cases[] = {
      {"every chunk in the file", 20, 1000, false},
      {"text chunk ending at the limit", 20, 65, false},
      {"text chunk ending one byte past the limit", 20, 64, true},
      {"text chunk claiming 1.8 GB", 0x6E000000u, 1000, true},
      {"text chunk claiming the most a length can say", 0xFFFFFFFFu, UINT64_C(1) << 32, true},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t(1), size_t(3), size_t(8), size_t(4096)}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const long at = RefusedAt(File(c.textLength), piece, c.limit);
      if (c.refused) {
        EXPECT_EQ(at, long(40 / piece * piece));
      } else {
        EXPECT_EQ(at, -1);
      }
    }
  }
}

// The file the PNG fuzzer found: a palette picture whose second chunk, an sPLT before the
// image data, claims 1.8 GB of a 112-byte file. Both readers refuse it at that chunk's
// header, before libpng allocates for it: from memory the data ends there, from a file
// no file we read is that long.
TEST(ChunkWatch, ReadersRefuseAChunkClaimingMoreThanTheFileBeforeReadingIt) {
  imaging_test::PngSpec s;
  s.width = 16;
  s.height = 12;
  s.colorType = PNG_COLOR_TYPE_PALETTE;
  s.bitDepth = 2;
  s.interlaced = true;
  s.palette = {{1, 2, 3}, {4, 5, 6}};
  s.samples.assign(16 * 12, 1);
  const std::vector<uint8_t> good = imaging_test::WritePng(s);
  std::vector<uint8_t> file(good.begin(), good.begin() + 33);  // signature and IHDR
  AppendChunk(file, "sPLT", 0x6E000000u, 70);

  imaging::Image image;
  EXPECT_EQ(imaging::DecodePng(file.data(), file.size(), image), DecodeStatus::kTruncated);
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), stream), file.size());
  std::rewind(stream);
  struct NoRows final : imaging::RowSink {
    bool Begin(const imaging::RowLayout&) override { return false; }
    uint8_t* RowBuffer(int32_t) override { return nullptr; }
    uint8_t* AlphaRowBuffer(int32_t) override { return nullptr; }
    bool RowDone(int32_t) override { return false; }
  } sink;
  uint64_t bytesRead = 0;
  EXPECT_EQ(imaging::DecodePngFileRows(stream, sink, bytesRead), DecodeStatus::kTooLarge);
  std::fclose(stream);
}

}  // namespace
