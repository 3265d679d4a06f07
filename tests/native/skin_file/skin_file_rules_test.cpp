/*
 * Checks the verdicts CheckSkinBitmap gives on bitmap files built in memory, with no file read
 * from disk. A case starts as a BmpLayout from Complete or RunLength, may have its table,
 * compression or masks changed while it is still a layout, and becomes bytes in BuildBmp; Cut,
 * Padded and Patched then damage or extend those bytes. ExpectVerdicts runs the tables of named
 * cases, while the later tests call the checker directly to look at its other numbers and at the
 * pixel limit. No state is shared between tests, and the helpers take their input by value, so one
 * built file can serve many cases.
 */
#include "popup/skin_file_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "bmp_builder.h"
#include "decode_limits.h"
#include "picture_limits.h"

// The two constants come from different headers, so a change to just one of them stops the build
// here. The limit cases at the end of the tests are written for this one value.
static_assert(kMaxPicturePixels == imaging::kMaxPixels,
              "a skin bitmap and a cover have one pixel limit");

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of SkinBitmapVerdict, outside the anonymous one below. Failures then show words in place of a
// bare number.
void PrintTo(SkinBitmapVerdict verdict, std::ostream* out) {
  // Indexed by the verdict's numeric value: the order must follow the enumerators, and a new
  // verdict needs its text at the matching place.
  const char* names[] = {"ok",           "unreadable",        "not a bitmap",
                         "header cut off", "pixels cut off",  "size out of range",
                         "unsupported format"};
  *out << names[verdict];
}

namespace {

using imaging_test::BmpLayout;
using imaging_test::BuildBmp;
using imaging_test::DistinctTable;
using imaging_test::Put;

// A complete bitmap of the given size and depth: its colour table when it has one, and every
// row of pixels with its padding.
BmpLayout Complete(int32_t width, int32_t height, uint16_t bits, uint32_t headerSize = 40) {
  BmpLayout s;
  s.headerSize = headerSize;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = bits;
  // Only depths up to 8 bits index a table. The 12-byte core header stores 3 bytes an entry, the
  // longer headers 4.
  if (bits <= 8) s.table = DistinctTable(1 << bits, headerSize == 12 ? 3 : 4);
  // Rows are rounded up to whole 32-bit units: 225 pixels of 24 bits are 5400 bits, so 169 units
  // or 676 bytes, one more than the 675 bytes of colour.
  size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
  // A negative height means top-down rows, so its magnitude counts the rows. The fill value is
  // arbitrary, as the verdicts tested here depend on sizes and header fields.
  s.pixels.assign(rowBytes * size_t(height < 0 ? -height : height), 0x5A);
  return s;
}

// A run-length bitmap (RLE8 with 8 bits, RLE4 with 4) as paint programs write one: each row
// one run of its own colour, an end-of-line code after it and an end-of-bitmap code at the
// end; the header's image size is the length of that data.
BmpLayout RunLength(int32_t width, int32_t height, uint16_t bits) {
  BmpLayout s;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = bits;
  // Compression 1 is RLE8 and 2 is RLE4; each is valid with its own depth only, which the
  // mismatched cases below rely on.
  s.compression = bits == 8 ? 1 : 2;
  s.table = DistinctTable(1 << bits);
  const int32_t rows = height < 0 ? -height : height;
  for (int32_t y = 0; y < rows; ++y) {
    // A run's length is one byte, so a longer row is split: 600 pixels become runs of 255, 255 and
    // 90.
    for (int32_t x = 0; x < width; x += 255) {
      int32_t run = width - x < 255 ? width - x : 255;
      // The remainder keeps the colour inside the table when there are more rows than entries:
      // with 4 bits, row 16 uses index 0 again.
      uint8_t index = uint8_t(y % (1 << bits));
      s.pixels.push_back(uint8_t(run));
      // An RLE4 colour byte holds two pixels that alternate along the run, so both halves carry
      // the same index: 2 becomes 0x22.
      s.pixels.push_back(bits == 8 ? index : uint8_t(index << 4 | index));
    }
    s.pixels.insert(s.pixels.end(), {0, 0});
  }
  s.pixels.insert(s.pixels.end(), {0, 1});
  return s;
}

// A colour table of `used` entries, which the header counts.
BmpLayout WithTable(BmpLayout s, uint32_t used, int entries) {
  // The header's count and the entries really written are separate, so a case can let them
  // disagree, such as a count of 70000 over a table of 256.
  s.colorsUsed = used;
  s.table = DistinctTable(entries);
  return s;
}

// Changes how the header describes the pixels and leaves the pixel bytes as they were. Compression
// 3 is the bit-field form, which is the one that needs the masks.
BmpLayout WithFields(BmpLayout s, uint32_t compression, std::vector<uint32_t> masks) {
  s.compression = compression;
  s.masks = masks;
  return s;
}

// Keeps the first `length` bytes; the header goes on promising the full picture. `length` must not
// exceed the file's size, since resize would then append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t length) {
  file.resize(length);
  return file;
}

// Appends zero bytes after the pixels without touching any header field.
std::vector<uint8_t> Padded(std::vector<uint8_t> file, size_t extra) {
  file.resize(file.size() + extra, 0);
  return file;
}

// A field of a built file overwritten: `bytes` wide, little-endian, at `at`.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint32_t value, int bytes) {
  // Nothing else is adjusted, so the field may contradict the rest of the file. The cases use the
  // standard offsets: 2 file size, 10 pixel offset, 14 header size, 18 width, 22 height, 28 depth,
  // 30 compression, 34 image size. A core header has 2-byte fields instead, with the width at 18
  // and the depth at 24.
  Put(file, at, value, bytes);
  return file;
}

struct FileCase {
  const char* name;
  std::vector<uint8_t> file;
  SkinBitmapVerdict verdict;
};

// Every case is judged twice: from the whole file, and as the plug-in reads it, from its
// first kSkinBitmapHeadSize bytes and its size. Both must agree.
void ExpectVerdicts(const std::vector<FileCase>& cases) {
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // For the empty file, data() may be null while the length is 0, so the checker has to decide
    // from the length before it reads a byte.
    EXPECT_EQ(CheckSkinBitmap(c.file.data(), c.file.size(), c.file.size()).verdict, c.verdict);
    // A file shorter than the head is passed with its own length, so the second call never claims
    // bytes the vector lacks.
    size_t head = c.file.size() < kSkinBitmapHeadSize ? c.file.size() : kSkinBitmapHeadSize;
    EXPECT_EQ(CheckSkinBitmap(c.file.data(), head, c.file.size()).verdict, c.verdict)
        << "from the head alone";
  }
}

TEST(CheckSkinBitmap, WhatTheLoaderReadsSafely) {
  // Five bits of red, six of green and five of blue, which together fill the 16 bits of a pixel.
  const std::vector<uint32_t> masks565 = {0xF800, 0x07E0, 0x001F};
  const std::vector<uint32_t> masks888 = {0xFF0000, 0x00FF00, 0x0000FF};
  ExpectVerdicts({
      {"the default skin's size, 24 bits", BuildBmp(Complete(225, 85, 24)), kSkinBitmapOk},
      {"1 bit", BuildBmp(Complete(13, 3, 1)), kSkinBitmapOk},
      {"4 bits", BuildBmp(Complete(13, 3, 4)), kSkinBitmapOk},
      {"8 bits", BuildBmp(Complete(13, 3, 8)), kSkinBitmapOk},
      {"16 bits", BuildBmp(Complete(13, 3, 16)), kSkinBitmapOk},
      {"32 bits", BuildBmp(Complete(13, 3, 32)), kSkinBitmapOk},
      {"16 bits with masks", BuildBmp(WithFields(Complete(5, 2, 16), 3, masks565)),
       kSkinBitmapOk},
      {"32 bits with masks", BuildBmp(WithFields(Complete(5, 2, 32), 3, masks888)),
       kSkinBitmapOk},
      {"top-down rows", BuildBmp(Complete(225, -85, 24)), kSkinBitmapOk},
      {"core header, 24 bits", BuildBmp(Complete(7, 3, 24, 12)), kSkinBitmapOk},
      {"core header, 8 bits, 3-byte table", BuildBmp(Complete(7, 3, 8, 12)), kSkinBitmapOk},
      {"version 4 header", BuildBmp(Complete(7, 3, 24, 108)), kSkinBitmapOk},
      {"version 5 header", BuildBmp(Complete(7, 3, 32, 124)), kSkinBitmapOk},
      {"more bytes than the pixels need", Padded(BuildBmp(Complete(7, 3, 24)), 100),
       kSkinBitmapOk},
      {"a file size field of 0, which loaders ignore",
       Patched(BuildBmp(Complete(7, 3, 24)), 2, 0, 4), kSkinBitmapOk},
      {"8 bits with a table of the 2 colours used",
       BuildBmp(WithTable(Complete(13, 3, 8), 2, 2)), kSkinBitmapOk},
      {"a count of colours past 256 reads 256",
       BuildBmp(WithTable(Complete(13, 3, 8), 70000, 256)), kSkinBitmapOk},
      {"24 bits with a table of 16 colours", BuildBmp(WithTable(Complete(7, 3, 24), 16, 16)),
       kSkinBitmapOk},
      {"pixel offset 0: right after the table", Patched(BuildBmp(Complete(7, 3, 8)), 10, 0, 4),
       kSkinBitmapOk},
      // Run-length bitmaps are read by the loader as well; their pixels are as long as the
      // header's image size, however large the picture.
      {"run-length 8 bits", BuildBmp(RunLength(13, 3, 8)), kSkinBitmapOk},
      {"run-length 4 bits", BuildBmp(RunLength(13, 3, 4)), kSkinBitmapOk},
      {"run-length, the default skin's size", BuildBmp(RunLength(225, 85, 8)), kSkinBitmapOk},
      {"run-length of rows longer than one run", BuildBmp(RunLength(600, 2, 4)), kSkinBitmapOk},
      {"run-length with a table of the 2 colours used",
       BuildBmp(WithTable(RunLength(13, 3, 8), 2, 2)), kSkinBitmapOk},
      {"run-length, more bytes than its image size",
       Padded(BuildBmp(RunLength(13, 3, 8)), 100), kSkinBitmapOk},
      {"run-length in a version 5 header", BuildBmp([] {
         // Only the header grows, from 40 to 124 bytes, so the table and the run-length data start
         // 84 bytes later.
         BmpLayout s = RunLength(13, 3, 8);
         s.headerSize = 124;
         return s;
       }()),
       kSkinBitmapOk},
  });
}

// Many of these files are wrong in more than one way, and the expected verdict fixes which fault
// is reported. A skin patched to 100000 x 100000 also lacks nearly all its pixels, yet must be
// refused for its size; 64 bits a pixel would need more bytes than the file has, yet must be
// refused for its format.
TEST(CheckSkinBitmap, ADamagedFileIsRefusedForWhatIsWrong) {
  const std::vector<uint8_t> skin = BuildBmp(Complete(225, 85, 24));  // 54 + 57460 bytes
  const std::vector<uint8_t> paletted = BuildBmp(Complete(13, 3, 8));  // table 54 .. 1078
  // 54 header bytes, 1024 of table and 14 of runs make 1092 bytes. Patching the image size to 1092
  // therefore asks for data up to byte 2170, past the end.
  const std::vector<uint8_t> runLength = BuildBmp(RunLength(13, 3, 8));
  ExpectVerdicts({
      {"an empty file", {}, kSkinNotABitmap},
      {"one byte", {'B'}, kSkinNotABitmap},
      {"a PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, kSkinNotABitmap},
      {"the letters swapped", Patched(skin, 0, 'M' | 'B' << 8, 2), kSkinNotABitmap},
      {"pixels said to start inside the header", Patched(skin, 10, 20, 4), kSkinNotABitmap},
      {"only the letters", Cut(skin, 2), kSkinHeaderCutOff},
      {"the file header cut", Cut(skin, 13), kSkinHeaderCutOff},
      {"the info header cut", Cut(skin, 30), kSkinHeaderCutOff},
      {"one byte short of the info header", Cut(skin, 53), kSkinHeaderCutOff},
      {"a core header cut", Cut(BuildBmp(Complete(7, 3, 24, 12)), 20), kSkinHeaderCutOff},
      {"a version 5 header cut", Cut(BuildBmp(Complete(7, 3, 32, 124)), 100),
       kSkinHeaderCutOff},
      {"the colour table cut", Cut(paletted, 54 + 400), kSkinHeaderCutOff},
      {"a table of colours used cut", Cut(BuildBmp(WithTable(Complete(7, 3, 24), 16, 16)), 100),
       kSkinHeaderCutOff},
      {"the masks cut", Cut(BuildBmp(WithFields(Complete(5, 2, 32), 3, {1, 2, 4})), 60),
       kSkinHeaderCutOff},
      {"no pixels at all", Cut(skin, 54), kSkinPixelsCutOff},
      {"a broken download", Cut(skin, 1200), kSkinPixelsCutOff},
      {"one byte short of the pixels", Cut(skin, skin.size() - 1), kSkinPixelsCutOff},
      {"top-down rows cut", Cut(BuildBmp(Complete(225, -85, 24)), 4000), kSkinPixelsCutOff},
      {"pixel offset 0 and the pixels after the table cut",
       Cut(Patched(paletted, 10, 0, 4), paletted.size() - 1), kSkinPixelsCutOff},
      {"pixels past the end of the file", Patched(skin, 10, 100000, 4), kSkinPixelsCutOff},
      {"rows without their padding", Cut(BuildBmp(Complete(1, 3, 24)), 54 + 9),
       kSkinPixelsCutOff},
      {"no width", Patched(skin, 18, 0, 4), kSkinSizeOutOfRange},
      {"no height", Patched(skin, 22, 0, 4), kSkinSizeOutOfRange},
      {"a negative width", Patched(skin, 18, uint32_t(-225), 4), kSkinSizeOutOfRange},
      {"the largest width", Patched(skin, 18, INT32_MAX, 4), kSkinSizeOutOfRange},
      {"the most negative height", Patched(skin, 22, uint32_t(INT32_MIN), 4),
       kSkinSizeOutOfRange},
      {"100000 x 100000", Patched(Patched(skin, 18, 100000, 4), 22, 100000, 4),
       kSkinSizeOutOfRange},
      {"a core header of no width", Patched(BuildBmp(Complete(7, 3, 24, 12)), 18, 0, 2),
       kSkinSizeOutOfRange},
      {"an OS/2 2 header", Patched(skin, 14, 64, 4), kSkinUnsupportedFormat},
      {"a header size of 0", Patched(skin, 14, 0, 4), kSkinUnsupportedFormat},
      {"a huge header size", Patched(skin, 14, 0xFFFFFFFF, 4), kSkinUnsupportedFormat},
      {"0 bits a pixel", Patched(skin, 28, 0, 2), kSkinUnsupportedFormat},
      {"2 bits a pixel", Patched(skin, 28, 2, 2), kSkinUnsupportedFormat},
      {"64 bits a pixel", Patched(skin, 28, 64, 2), kSkinUnsupportedFormat},
      {"a core header of 32 bits", Patched(BuildBmp(Complete(7, 3, 24, 12)), 24, 32, 2),
       kSkinUnsupportedFormat},
      {"run-length 8 bits cut", Cut(runLength, runLength.size() - 1), kSkinPixelsCutOff},
      {"run-length 4 bits cut", Cut(BuildBmp(RunLength(13, 3, 4)), 54 + 64 + 10),
       kSkinPixelsCutOff},
      {"a run-length image size past the end of the file",
       Patched(runLength, 34, uint32_t(runLength.size()), 4), kSkinPixelsCutOff},
      {"a run-length image size of 0", Patched(runLength, 34, 0, 4), kSkinUnsupportedFormat},
      {"run-length rows top-down", BuildBmp(RunLength(13, -3, 8)), kSkinUnsupportedFormat},
      {"run-length 8 on 4 bits", Patched(BuildBmp(RunLength(13, 3, 4)), 30, 1, 4),
       kSkinUnsupportedFormat},
      {"run-length 4 on 8 bits", Patched(runLength, 30, 2, 4), kSkinUnsupportedFormat},
      {"run-length 8 on 24 bits", Patched(skin, 30, 1, 4), kSkinUnsupportedFormat},
      {"run-length of no height", Patched(runLength, 22, 0, 4), kSkinSizeOutOfRange},
      {"a few bytes of run-length saying 100000 x 100000",
       Patched(Patched(runLength, 18, 100000, 4), 22, 100000, 4), kSkinSizeOutOfRange},
      {"JPEG data", Patched(skin, 30, 4, 4), kSkinUnsupportedFormat},
      {"PNG data", Patched(skin, 30, 5, 4), kSkinUnsupportedFormat},
      {"masks with alpha", Patched(BuildBmp(Complete(5, 2, 32)), 30, 6, 4),
       kSkinUnsupportedFormat},
      {"masks on 24 bits", Patched(skin, 30, 3, 4), kSkinUnsupportedFormat},
  });
}

// What a preview of the skin reports comes from these numbers.
TEST(CheckSkinBitmap, ACutFileTellsWhatItPromisesAndHolds) {
  std::vector<uint8_t> file = Cut(BuildBmp(Complete(225, 85, 24)), 1200);
  // The head length is passed as it is, without the minimum ExpectVerdicts takes, so the cut files
  // here must stay at least that long; the shortest is 300 bytes.
  SkinBitmapCheck c = CheckSkinBitmap(file.data(), kSkinBitmapHeadSize, file.size());
  EXPECT_EQ(c.verdict, kSkinPixelsCutOff);
  EXPECT_EQ(c.width, 225);
  EXPECT_EQ(c.height, 85);
  EXPECT_EQ(c.bitsPerPixel, 24u);
  EXPECT_EQ(c.pixelStart, 54u);
  EXPECT_EQ(c.pixelBytes, 676u * 85);  // 225 * 3 bytes padded to 676 a row
  // 1146 bytes held of the 57460 promised.
  EXPECT_EQ(c.PixelBytesHeld(), 1200u - 54);

  file = Cut(BuildBmp(Complete(13, 3, 8)), 300);
  c = CheckSkinBitmap(file.data(), kSkinBitmapHeadSize, file.size());
  EXPECT_EQ(c.verdict, kSkinHeaderCutOff);
  // The full table would end at byte 1078, although just 300 bytes exist: headerBytes tells what
  // is needed, fileSize what is there.
  EXPECT_EQ(c.headerBytes, 54u + 256 * 4);
  EXPECT_EQ(c.fileSize, 300u);

  // Run-length pixels promise the header's image size, not rows of the picture's width.
  file = Cut(BuildBmp(RunLength(13, 3, 8)), 1078 + 5);
  c = CheckSkinBitmap(file.data(), kSkinBitmapHeadSize, file.size());
  EXPECT_EQ(c.verdict, kSkinPixelsCutOff);
  EXPECT_EQ(c.compression, 1u);
  // Three rows of one 2-byte run and a 2-byte end-of-line code, then the end-of-bitmap code: 14
  // bytes. Uncompressed, three rows of 13 pixels would take 48.
  EXPECT_EQ(c.pixelBytes, 3u * (2 + 2) + 2);
  EXPECT_EQ(c.PixelBytesHeld(), 5u);

  // The file is 126 bytes long, so an unsigned 126 - 5000 would wrap to a huge count; the bytes
  // held have to stop at 0.
  file = Patched(BuildBmp(Complete(7, 3, 24)), 10, 5000, 4);
  c = CheckSkinBitmap(file.data(), file.size(), file.size());
  EXPECT_EQ(c.pixelStart, 5000u);
  EXPECT_EQ(c.PixelBytesHeld(), 0u) << "nothing is held past the end";
}

// At the pixel limit and one row past it, from the header alone: the file's size is what the
// header asks for, so only the count of pixels decides.
TEST(CheckSkinBitmap, ThePixelLimitOfTheCoverDecoders) {
  // The limit is 2^25 pixels, 8192 x 4096. It applies to the product, not to a side: a single row
  // of 2^25 pixels passes, one pixel more does not, and top-down pictures count by the height's
  // magnitude.
  struct {
    int32_t width, height;
    uint16_t bits;
    SkinBitmapVerdict verdict;
  } cases[] = {
      {8192, 4096, 1, kSkinBitmapOk},
      {8192, 4097, 1, kSkinSizeOutOfRange},
      {8192, -4096, 24, kSkinBitmapOk},
      {8192, -4097, 24, kSkinSizeOutOfRange},
      {1 << 25, 1, 1, kSkinBitmapOk},
      {(1 << 25) + 1, 1, 1, kSkinSizeOutOfRange},
      {1, 65535, 24, kSkinBitmapOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bits);
    // The pixels stay empty, so nothing large is allocated: 8192 x 4096 at 24 bits would take 96
    // MiB.
    BmpLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.bitsPerPixel = c.bits;
    if (c.bits <= 8) layout.table = DistinctTable(1 << c.bits);
    std::vector<uint8_t> head = BuildBmp(layout);
    // Widened to 64 bits before the sign is changed, so the negation cannot overflow.
    uint64_t rows = uint64_t(c.height < 0 ? -int64_t(c.height) : c.height);
    // Exactly the smallest complete file: the head plus padded rows, 54 + 24576 * 4096 = 100663350
    // bytes for the 24-bit picture at the limit.
    uint64_t fileSize = head.size() + (uint64_t(c.width) * c.bits + 31) / 32 * 4 * rows;
    // Without a table the head is just 14 + 40 = 54 bytes, and the calls below read from it
    // directly, so a larger kSkinBitmapHeadSize must stop the test here.
    ASSERT_GE(head.size(), kSkinBitmapHeadSize);
    EXPECT_EQ(CheckSkinBitmap(head.data(), kSkinBitmapHeadSize, fileSize).verdict, c.verdict);
    // A refused size says nothing about missing bytes, so only accepted pictures are tried one
    // byte short; that proves the computed size is the exact minimum.
    if (c.verdict == kSkinBitmapOk)
      EXPECT_EQ(CheckSkinBitmap(head.data(), kSkinBitmapHeadSize, fileSize - 1).verdict,
                kSkinPixelsCutOff)
          << "one byte less";
  }
  // A run-length file is small whatever the size it declares: only that size decides.
  for (int32_t height : {4096, 4097}) {
    SCOPED_TRACE(testing::Message() << "run-length 8192 x " << height);
    // Each row of 8192 pixels takes 33 runs and an end-of-line code, 68 bytes, so the file at the
    // limit is about 280 KB where plain rows would need 32 MiB. One row more passes the limit
    // while the data is still complete.
    std::vector<uint8_t> file = BuildBmp(RunLength(8192, height, 8));
    EXPECT_EQ(CheckSkinBitmap(file.data(), kSkinBitmapHeadSize, file.size()).verdict,
              height == 4096 ? kSkinBitmapOk : kSkinSizeOutOfRange);
  }
}

}  // namespace
