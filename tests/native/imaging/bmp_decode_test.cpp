/*
 * Builds small bitmaps in memory, decodes them and compares the picture, or the refusal status,
 * with values worked out by hand. A test fills a BmpLayout, BuildBmp turns it into file bytes,
 * Decode runs the decoder, and the probes read the result with row 0 at the top, whatever order
 * the file stores. Accepted files cover depths, header sizes, row order and both run-length
 * codings. Refused files start from one valid layout and depart from it for a single reason,
 * because the exact status is checked and the image passed in must survive untouched.
 */
#include "bmp_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bmp_builder.h"
#include "buffer_values.h"
#include "image_probe.h"
#include "status_print.h"

namespace {

using imaging::DecodeBmp;
using imaging::DecodeStatus;
using imaging::Image;
using imaging_test::Bgr;
using imaging_test::BmpLayout;
using imaging_test::BuildBmp;
using imaging_test::DistinctTable;
using imaging_test::IndexAt;
using imaging_test::PixelAt;
using imaging_test::SetValues;
using imaging_test::Values;

// Also used with an empty vector, whose data() may be null, so the decoder can receive a null
// pointer together with size 0.
DecodeStatus Decode(const std::vector<uint8_t>& file, Image& out) {
  return DecodeBmp(file.data(), file.size(), out);
}

// A 3 x 2 picture of distinct indexes at each depth: top row 1 0 1, bottom row 0 1 1
// (values scaled to the depth's range so that every bit of a pixel counts).
struct IndexCase {
  const char* name;
  uint16_t bits;
  std::vector<uint8_t> rows;  // bottom row first, padded
  // Expected indexes from left to right. The top row is listed first here although it comes second
  // in `rows`.
  int top[3];
  int bottom[3];
};

TEST(BmpDecode, ColourTableDepthsKeepTheirTableAndIndexes) {
  // The last used byte of a row is partly padding: at 4 bits 0x0F 0x30 reads as 0, 15, 3 and a
  // spare nibble, at 1 bit 0b01100000 reads as 0, 1, 1 and five spare bits.
  const IndexCase cases[] = {
      {"1 bit", 1, {0b01100000, 0, 0, 0, 0b10100000, 0, 0, 0}, {1, 0, 1}, {0, 1, 1}},
      {"4 bit", 4, {0x0F, 0x30, 0, 0, 0x90, 0xA0, 0, 0}, {9, 0, 10}, {0, 15, 3}},
      {"8 bit", 8, {0, 200, 255, 0, 7, 0, 128, 0}, {7, 0, 128}, {0, 200, 255}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.bitsPerPixel = c.bits;
    // A full table of 2, 16 or 256 entries, so every index the depth can express is valid and
    // colorsUsed can stay 0.
    layout.table = DistinctTable(1 << c.bits);
    layout.pixels = c.rows;
    Image image;
    ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.bitsPerPixel, c.bits);
    ASSERT_EQ(image.palette.size(), size_t(1) << c.bits);
    // In DistinctTable blue equals the entry number, so the last entry proves the whole table was
    // read: 255 at 8 bits.
    EXPECT_EQ(image.palette[image.palette.size() - 1].blue, (1 << c.bits) - 1);
    // Green and red of entry 1 differ from its blue, which exposes swapped channels.
    EXPECT_EQ(image.palette[1].green, 2);
    EXPECT_EQ(image.palette[1].red, 3);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(IndexAt(image, x, 0), c.top[x]) << "x " << x;
      EXPECT_EQ(IndexAt(image, x, 1), c.bottom[x]) << "x " << x;
    }
    EXPECT_EQ(image.xPixelsPerMeter, 2835);
    EXPECT_EQ(image.yPixelsPerMeter, 2835);
  }
}

// Three pixels use the top three bits of the first byte, so 0xFF must come out as 0xE0, and the
// three padding bytes as 0. Stray bits from the file would otherwise make equal pictures differ in
// memory.
TEST(BmpDecode, UnusedBitsOfAPartialLastByteAreCleared) {
  BmpLayout layout;
  layout.width = 3;
  layout.bitsPerPixel = 1;
  layout.table = DistinctTable(2);
  layout.pixels = {0xFF, 0xFF, 0xFF, 0xFF};
  Image image;
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(Values(image.pixels), (std::vector<uint8_t>{0xE0, 0, 0, 0}));
}

struct DirectCase {
  const char* name;
  uint16_t bits;
  uint32_t compression;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> rows;  // 2 x 1, one row
  // Bgr lists blue, green, red, the order in which a 24-bit file stores them.
  Bgr left;
  Bgr right;
};

TEST(BmpDecode, DirectDepthsBecome24Bit) {
  // Narrow channels are scaled to 0-255 and rounded down: 16 of 31 gives 16 * 255 / 31 = 131, and
  // 1 of 31 gives 8. Repeating the high bits instead would give 132 for the first. The 16-bit rows
  // are little-endian, so 0x1F, 0x02 is 0x021F: green 16, blue 31. In the plain 32-bit case the
  // fourth byte, 99, leaves the colour alone.
  const DirectCase cases[] = {
      {"24 bit", 24, 0, {}, {1, 2, 3, 250, 251, 252, 0, 0}, {1, 2, 3}, {250, 251, 252}},
      // 5-5-5: red 31, green 0, blue 0 | red 0, green 16, blue 31
      {"16 bit 5-5-5", 16, 0, {}, {0x00, 0x7C, 0x1F, 0x02}, {0, 0, 255}, {255, 131, 0}},
      // 5-6-5 bit fields: red 0, green 63, blue 0 | red 16, green 0, blue 1
      {"16 bit 5-6-5 fields", 16, 3, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x01, 0x80},
       {0, 255, 0}, {8, 0, 131}},
      {"32 bit plain", 32, 0, {}, {10, 20, 30, 99, 40, 50, 60, 0}, {10, 20, 30}, {40, 50, 60}},
      // R-G-B-A byte order through fields: bytes are A B G R in memory order reversed
      {"32 bit fields", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000},
       {1, 2, 3, 4, 200, 100, 50, 0}, {3, 2, 1}, {50, 100, 200}},
      // 10-10-10 fields keep their top bits
      {"32 bit 10-bit fields", 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0xFF, 0x03, 0, 0, 0, 0, 0xF0, 0x3F}, {255, 0, 0}, {0, 0, 255}},
  };
  for (const DirectCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpLayout layout;
    layout.width = 2;
    layout.bitsPerPixel = c.bits;
    layout.compression = c.compression;
    layout.masks = c.masks;
    layout.pixels = c.rows;
    Image image;
    ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_TRUE(image.palette.empty());
    EXPECT_EQ(PixelAt(image, 0, 0), c.left);
    EXPECT_EQ(PixelAt(image, 1, 0), c.right);
  }
}

// The same stored bytes are read with both signs of the height, so one picture is the other turned
// upside down: red lies at the bottom of the first and at the top of the second.
TEST(BmpDecode, TopDownAndBottomUpGiveTheSamePicture) {
  // 1 x 3, 24-bit; stored rows red, green, blue.
  const std::vector<uint8_t> stored = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  BmpLayout layout;
  layout.width = 1;
  layout.height = 3;
  layout.pixels = stored;
  Image bottomUp, topDown;
  ASSERT_EQ(Decode(BuildBmp(layout), bottomUp), DecodeStatus::kOk);
  layout.height = -3;
  ASSERT_EQ(Decode(BuildBmp(layout), topDown), DecodeStatus::kOk);
  // The sign only tells the row order; the decoded image reports a positive height.
  EXPECT_EQ(topDown.height, 3);
  EXPECT_EQ(PixelAt(bottomUp, 0, 2), Bgr(0, 0, 255));  // first stored row is the bottom
  EXPECT_EQ(PixelAt(bottomUp, 0, 0), Bgr(255, 0, 0));
  EXPECT_EQ(PixelAt(topDown, 0, 0), Bgr(0, 0, 255));   // first stored row is the top
  EXPECT_EQ(PixelAt(topDown, 0, 2), Bgr(255, 0, 0));
}

// The header size alone decides where the table starts and, with bit fields, that the masks lie
// inside the header from byte 54. A wrong start would shift the colours or the pixels, which the
// checks on the second pixel and on entry 2 would show.
TEST(BmpDecode, HeaderVariants) {
  struct Case {
    const char* name;
    uint32_t headerSize;
    uint32_t compression;
    std::vector<uint32_t> masks;
  };
  const Case cases[] = {
      {"OS/2 core", 12, 0, {}},
      {"Windows 40", 40, 0, {}},
      {"Windows 52 with masks", 52, 3, {0xFF0000, 0xFF00, 0xFF}},
      {"Windows 56 with masks", 56, 3, {0xFF0000, 0xFF00, 0xFF}},
      {"OS/2 2.x 64", 64, 0, {}},
      {"V4 108", 108, 0, {}},
      {"V5 124 with masks", 124, 3, {0xFF0000, 0xFF00, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool core = c.headerSize == 12;
    // 8-bit, 2 x 1, indexes 1 and 2 through a 3-entry table; 32-bit with masks.
    BmpLayout layout;
    layout.headerSize = c.headerSize;
    layout.width = 2;
    layout.compression = c.compression;
    layout.masks = c.masks;
    if (c.compression == 3) {
      layout.bitsPerPixel = 32;
      layout.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    } else {
      layout.bitsPerPixel = 8;
      // The core header has no field for a colour count, so its table must be the full 256
      // entries; the others declare 3.
      layout.colorsUsed = core ? 0 : 3;
      layout.table = DistinctTable(core ? 256 : 3, core ? 3 : 4);
      layout.pixels = {1, 2, 0, 0};
    }
    Image image;
    ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    if (c.compression == 3) {
      EXPECT_EQ(PixelAt(image, 1, 0), Bgr(4, 5, 6));
    } else {
      EXPECT_EQ(image.palette.size(), core ? 256u : 3u);
      // Entry 2 has red 3 * 2 = 6. If 3-byte entries were read with a 4-byte step, this value
      // would be wrong.
      EXPECT_EQ(image.palette[2].red, 6);
      // Core entries have no fourth byte, so the decoder has to supply the zero itself.
      EXPECT_EQ(image.palette[2].reserved, 0);
      EXPECT_EQ(IndexAt(image, 1, 0), 2);
    }
    // The core header carries no resolution either, and 0 stands for unknown.
    EXPECT_EQ(image.xPixelsPerMeter, core ? 0 : 2835);
  }
}

// The entry count is the smallest of three: what the header claims, what the depth can address and
// what fits before the pixels. Here 200 claimed entries shrink to 2, and below a default of 256
// shrinks to the 4 that fill the 16 bytes available.
TEST(BmpDecode, TableIsLimitedToTheDepthAndToTheRoomBeforeThePixels) {
  BmpLayout layout;
  layout.bitsPerPixel = 1;
  layout.colorsUsed = 200;  // more than 1 bit can address
  layout.table = DistinctTable(2);
  layout.pixels = {0x80, 0, 0, 0};
  Image image;
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(image.palette.size(), 2u);

  // 8-bit claiming 256 entries (colours used 0) but with room for 4 before the pixels.
  layout = BmpLayout();
  layout.bitsPerPixel = 8;
  layout.table = DistinctTable(4);
  layout.pixels = {3, 0, 0, 0};
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(image.palette.size(), 4u);
  // The highest index the shortened table still allows.
  EXPECT_EQ(IndexAt(image, 0, 0), 3);
}

// Pixels the stream skips, by an early line end or a delta, must read as 0. The delta counts from
// the current position: the absolute run stops at x 3, so 1 right and 1 up lands on x 4 of the top
// row.
TEST(BmpDecode, Rle8RunsAbsoluteRunsDeltasAndLineEnds) {
  // 5 x 3, bottom row first in the stream.
  BmpLayout layout;
  layout.width = 5;
  layout.height = 3;
  layout.bitsPerPixel = 8;
  layout.compression = 1;
  layout.colorsUsed = 10;
  layout.table = DistinctTable(10);
  layout.pixels = {
      3, 4,              // bottom row: 4 4 4
      0, 0,              // end of line; the rest of the row stays 0
      0, 3, 7, 8, 9, 0,  // middle row: absolute 7 8 9 (padded to even)
      0, 2, 1, 1,        // delta right 1, up 1: top row, x 4
      1, 5,              // top row: x 4 = 5
      0, 1,              // end of bitmap
  };
  Image image;
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(image.bitsPerPixel, 8);
  // Listed from the top, so in reverse of the order in which the stream fills the rows.
  const int expected[3][5] = {{0, 0, 0, 0, 5}, {7, 8, 9, 0, 0}, {4, 4, 4, 0, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(IndexAt(image, x, y), expected[y][x]) << x << "," << y;
}

// A run starts with the high nibble and alternates, so five pixels of 0x12 end on 1. An absolute
// run of three uses two bytes and ignores the last nibble.
TEST(BmpDecode, Rle4AlternatesNibblesInRunsAndAbsoluteRuns) {
  BmpLayout layout;
  layout.width = 6;
  layout.height = 2;
  layout.bitsPerPixel = 4;
  layout.compression = 2;
  layout.table = DistinctTable(16);
  layout.pixels = {
      5, 0x12,                // bottom: 1 2 1 2 1
      0, 0,                   // end of line
      0, 3, 0xAB, 0xC0,       // top: absolute A B C, two bytes, already even
      1, 0xF0,                // top: F at x 3
      0, 1,
  };
  Image image;
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(image.bitsPerPixel, 4);
  // F at x 3 shows that the spare nibble of 0xC0 did not move the position.
  const int expected[2][6] = {{10, 11, 12, 15, 0, 0}, {1, 2, 1, 2, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(image, x, y), expected[y][x]) << x << "," << y;
}

// The line end is what completes a row. After 2, 3, 0, 0 the only row is done and the missing end
// marker is accepted; after 2, 3 all pixels are set, but the row is still open and the file counts
// as truncated.
TEST(BmpDecode, RleStreamMayEndWithoutMarkerOnceEveryRowIsDone) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.bitsPerPixel = 8;
  layout.compression = 1;
  layout.table = DistinctTable(4);
  layout.pixels = {2, 3, 0, 0};
  Image image;
  EXPECT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  layout.pixels = {2, 3};  // the row filled but never ended: cut short
  EXPECT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kTruncated);
}

// Each case is a file that must be refused for its reason, leaving the image as it was.
struct RejectCase {
  // A std::string and not a literal, because the truncation cases build their names from the cut
  // position.
  std::string name;
  std::vector<uint8_t> file;
  DecodeStatus reason;
};

// Every case copies a valid layout or its bytes and changes what its name says. Where a file
// breaks several rules at once, the expected status also fixes which check comes first.
std::vector<RejectCase> RejectCases() {
  using S = DecodeStatus;
  std::vector<RejectCase> cases;
  BmpLayout ok;
  ok.width = 3;
  ok.height = 2;
  ok.bitsPerPixel = 8;
  ok.colorsUsed = 4;
  ok.table = DistinctTable(4);
  ok.pixels = {0, 1, 2, 0, 3, 2, 1, 0};
  // 14 + 40 bytes of headers, 4 table entries of 4 bytes and two padded rows of 4 make 78 bytes.
  const std::vector<uint8_t> good = BuildBmp(ok);
  // File header, information header, table (from 54), pixels (from 70).
  const std::pair<size_t, S> cuts[] = {{0, S::kUnrecognised}, {1, S::kUnrecognised},
                                       {10, S::kTruncated},   {20, S::kTruncated},
                                       {53, S::kTruncated},   {60, S::kTruncated},
                                       {good.size() - 1, S::kTruncated}};
  // With fewer than two bytes the BM signature cannot be seen, so those cuts are unrecognised;
  // every longer cut has it and is truncated, down to a single missing pixel byte.
  for (const auto& [cut, reason] : cuts) {
    cases.push_back({"truncated at " + std::to_string(cut),
                     std::vector<uint8_t>(good.begin(), good.begin() + cut), reason});
  }
  // Changes a copy of `ok` before building, so cases cannot affect one another and BuildBmp works
  // out offsets and sizes afresh. Damage that BuildBmp would repair, such as a wrong signature, is
  // done on the finished bytes instead.
  auto with = [&](const char* name, S reason, auto change) {
    BmpLayout s = ok;
    change(s);
    cases.push_back({name, BuildBmp(s), reason});
  };
  std::vector<uint8_t> notBitmap = good;
  notBitmap[1] = 'A';
  cases.push_back({"not a bitmap", notBitmap, S::kUnrecognised});
  // 3.6 billion pixels exceed a signed 32-bit count. The file holds just 8 pixel bytes, so the
  // size limit has to be checked before the length of the data.
  with("60000 x 60000", S::kTooLarge, [](BmpLayout& s) { s.width = 60000; s.height = 60000; });
  with("60000 x 60000 top-down", S::kTooLarge,
       [](BmpLayout& s) { s.width = 60000; s.height = -60000; });
  with("zero width", S::kBadHeader, [](BmpLayout& s) { s.width = 0; });
  with("negative width", S::kBadHeader, [](BmpLayout& s) { s.width = -3; });
  with("zero height", S::kBadHeader, [](BmpLayout& s) { s.height = 0; });
  // INT32_MIN has no positive counterpart in 32 bits, so its row count cannot be found by a plain
  // int32_t negation.
  with("lowest height", S::kTooLarge, [](BmpLayout& s) { s.height = INT32_MIN; });
  with("unknown header size", S::kUnsupported, [](BmpLayout& s) { s.headerSize = 41; });
  with("depth 7", S::kBadHeader, [](BmpLayout& s) { s.bitsPerPixel = 7; });
  with("RLE8 at 4 bits", S::kBadHeader, [](BmpLayout& s) { s.compression = 1; s.bitsPerPixel = 4; });
  with("bit fields at 24 bits", S::kBadHeader, [](BmpLayout& s) {
    s.compression = 3; s.bitsPerPixel = 24; s.masks = {0xFF0000, 0xFF00, 0xFF}; s.table.clear();
  });
  with("embedded PNG", S::kUnsupported, [](BmpLayout& s) { s.compression = 5; });
  // Compression 3 means bit fields in Windows headers but Huffman coding in the 64-byte OS/2 one,
  // so the value can only be judged together with the header size.
  with("OS/2 2.x Huffman", S::kUnsupported, [](BmpLayout& s) { s.headerSize = 64; s.compression = 3; });
  // Byte 4 is the first pixel of the top row; the table holds entries 0 to 3, so 4 is the first
  // invalid index.
  with("index past the table", S::kBadPalette, [](BmpLayout& s) { s.pixels[4] = 4; });
  std::vector<uint8_t> offsetInHeaders = good;
  // Byte 10 is the low byte of the little-endian pixel offset, which turns 70 into 30.
  offsetInHeaders[10] = 30;  // the pixel data said to start inside the information header
  cases.push_back({"pixel offset inside the headers", offsetInHeaders, S::kBadHeader});
  // BuildBmp pads the file up to the offset, so it is exactly 5000 bytes long and no pixel byte
  // follows.
  with("pixel offset past the end", S::kTruncated,
       [](BmpLayout& s) { s.pixelOffset = 5000; s.pixels.clear(); });
  // Offset 54 is where the headers end, leaving room for 0 entries. The missing table must be
  // reported ahead of the missing pixels.
  with("no room for a colour table", S::kBadPalette, [](BmpLayout& s) {
    s.colorsUsed = 0; s.table.clear(); s.pixels.clear(); s.pixelOffset = 54;
  });
  // Three rows of 4 bytes need 12, and the file has 8.
  with("rows past the end", S::kTruncated, [](BmpLayout& s) { s.height = 3; });
  BmpLayout fields = ok;
  fields.bitsPerPixel = 32;
  fields.compression = 3;
  fields.masks = {0xFF0000, 0xFF00, 0xFF};  // after the 40-byte header, at 54 to 66
  fields.table.clear();
  std::vector<uint8_t> cutMasks = BuildBmp(fields);
  // Ends inside the second mask: the first takes bytes 54 to 57, the second would need 58 to 61.
  cutMasks.resize(60);
  cases.push_back({"bit-field masks cut short", cutMasks, S::kTruncated});

  BmpLayout rle = ok;
  rle.compression = 1;
  // The streams below run on a 3 x 2 picture with 4 colours, so a fourth pixel in a row, a third
  // row or an index of 4 is already out of bounds. `fourBits` switches depth and compression
  // together, as RLE4 needs both.
  auto withRle = [&](const char* name, S reason, std::vector<uint8_t> stream,
                     bool fourBits = false) {
    BmpLayout s = rle;
    if (fourBits) {
      s.compression = 2;
      s.bitsPerPixel = 4;
    }
    s.pixels = std::move(stream);
    cases.push_back({name, BuildBmp(s), reason});
  };
  withRle("RLE8 run past the row", S::kCorrupt, {4, 1, 0, 1});
  // Each run fits by itself; only the sum, 2 + 2 = 4, passes the width, so the check must include
  // the current x.
  withRle("RLE8 run after a partial run past the row", S::kCorrupt, {2, 1, 2, 1, 0, 1});
  withRle("RLE8 absolute run past the row", S::kCorrupt, {0, 4, 1, 1, 1, 1, 0, 1});
  withRle("RLE8 absolute run cut short", S::kTruncated, {0, 3, 1, 1});
  // Two line ends complete both rows, which is still allowed; the pixel after them is what breaks
  // the rule.
  withRle("RLE8 run past the last row", S::kCorrupt, {0, 0, 0, 0, 1, 1, 0, 1});
  withRle("RLE8 line end past the last row", S::kCorrupt, {0, 0, 0, 0, 0, 0, 0, 1});
  withRle("RLE8 delta past the row", S::kCorrupt, {0, 2, 4, 0, 0, 1});
  // Going up 2 from row 0 lands on row 2 of a picture with rows 0 and 1, and is refused though
  // nothing is drawn there.
  withRle("RLE8 delta above the picture", S::kCorrupt, {0, 2, 0, 2, 0, 1});
  withRle("RLE8 delta cut short", S::kTruncated, {0, 2, 1});
  withRle("RLE8 run index past the table", S::kBadPalette, {1, 4, 0, 1});
  withRle("RLE8 absolute index past the table", S::kBadPalette, {0, 3, 1, 9, 1, 0, 0, 1});
  // One row is done and one is missing, so the leniency for an absent end marker does not apply.
  withRle("RLE8 stream ends early", S::kTruncated, {3, 1, 0, 0});
  withRle("RLE4 run past the row", S::kCorrupt, {4, 0x11, 0, 1}, true);
  // The first pixel, 1, is valid and the second, 9, is not, so both nibbles of a run need
  // checking.
  withRle("RLE4 second nibble past the table", S::kBadPalette, {2, 0x19, 0, 1}, true);
  withRle("RLE4 absolute nibble past the table", S::kBadPalette, {0, 3, 0x1F, 0x10, 0, 1}, true);
  // The stream is a bare end marker, which leaves the negative height as the reason for the
  // refusal.
  with("top-down RLE", S::kBadHeader,
       [](BmpLayout& s) { s.compression = 1; s.height = -2; s.pixels = {0, 1}; });
  return cases;
}

TEST(BmpDecode, RejectsBrokenAndHostileFilesForTheirReasonLeavingTheImageUnchanged) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    Image image;
    // Marker values that none of the files would produce. They show that a refusal, even one found
    // halfway through the pixels, writes nothing to the caller's image.
    image.width = 7;
    image.bitsPerPixel = 24;
    SetValues(image.pixels, {42});
    EXPECT_EQ(Decode(c.file, image), c.reason);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(Values(image.pixels), std::vector<uint8_t>{42});
  }
}

// Every way a pixel names a table entry: the last entry is taken, the one just past the
// table (its size) is refused. The table has 5 entries (colours used), fewer than the
// depth could address, so that the check is not skipped.
TEST(BmpDecode, TheLastTableEntryIsTakenTheNextIsRefused) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    std::vector<uint8_t> (*pixels)(uint8_t index);  // a 3 x 1 row naming `index`
  };
  // The tested index sits among valid ones, so the refusal can only come from it. For index 5 the
  // RLE4 run 3, 0x15 draws 1, 5, 1, and the absolute run 0x15, 0x50 draws 1, 5, 5.
  const Case cases[] = {
      {"uncompressed 8 bit", 8, 0, [](uint8_t i) { return std::vector<uint8_t>{0, i, 1, 0}; }},
      {"uncompressed 4 bit", 4, 0,
       [](uint8_t i) { return std::vector<uint8_t>{uint8_t(i), 0x10, 0, 0}; }},
      {"RLE8 run", 8, 1, [](uint8_t i) { return std::vector<uint8_t>{3, i, 0, 1}; }},
      {"RLE8 absolute run", 8, 1,
       [](uint8_t i) { return std::vector<uint8_t>{0, 3, 1, 2, i, 0, 0, 1}; }},
      {"RLE4 run, second nibble", 4, 2,
       [](uint8_t i) { return std::vector<uint8_t>{3, uint8_t(0x10 | i), 0, 1}; }},
      {"RLE4 absolute run", 4, 2,
       [](uint8_t i) { return std::vector<uint8_t>{0, 3, uint8_t(0x10 | i), uint8_t(i << 4), 0, 1}; }},
  };
  for (const Case& c : cases) {
    // The table has entries 0 to 4, so 4 is the last valid index and 5 equals the table's size.
    for (uint8_t index : {uint8_t(4), uint8_t(5)}) {
      SCOPED_TRACE(std::string(c.name) + ", index " + std::to_string(index));
      BmpLayout layout;
      layout.width = 3;
      layout.bitsPerPixel = c.bits;
      layout.compression = c.compression;
      layout.colorsUsed = 5;
      layout.table = DistinctTable(5);
      layout.pixels = c.pixels(index);
      Image image;
      ASSERT_EQ(Decode(BuildBmp(layout), image),
                index < 5 ? DecodeStatus::kOk : DecodeStatus::kBadPalette);
      if (index < 5) {
        EXPECT_EQ(image.palette.size(), 5u);
      }
    }
  }
}

TEST(BmpDecode, PixelAndSideLimitsHoldEvenWhenAllTheDataIsThere) {
  // 1-bit keeps the files small: the widest side, and the most pixels in 8192 columns.
  struct Case {
    int32_t width, height;
    DecodeStatus expected;
  };
  // Rounded down, so `rows` full rows stay within the pixel limit and one more always passes it.
  const int32_t rows = int32_t(imaging::kMaxPixels / 8192);
  const Case cases[] = {
      {8192, rows, DecodeStatus::kOk},
      {8192, rows + 1, DecodeStatus::kTooLarge},
      {8192, -(rows + 1), DecodeStatus::kTooLarge},
      {imaging::kMaxDimension, 1, DecodeStatus::kOk},
      {imaging::kMaxDimension + 1, 1, DecodeStatus::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    BmpLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.bitsPerPixel = 1;
    layout.table = DistinctTable(2);
    // All pixel data is really present, so a refusal cannot come from a short file. Height is
    // negative in one case, hence abs.
    layout.pixels.assign(size_t(Image::StrideFor(c.width, 1)) * size_t(std::abs(c.height)), 0);
    Image image;
    EXPECT_EQ(Decode(BuildBmp(layout), image), c.expected);
    if (c.expected == DecodeStatus::kOk) {
      EXPECT_EQ(image.width, c.width);
    }
  }
}

// A 24-bit picture has neither alpha nor palette, so both are filled beforehand. If the decoder
// set only the fields it needs, the old contents would remain and describe a different picture.
TEST(BmpDecode, GoodFileReplacesWhatTheImageHeld) {
  BmpLayout layout;
  layout.pixels = {1, 2, 3, 0};
  Image image;
  SetValues(image.alpha, {9, 9});
  // Allocate reports failure through its result, and without the entries the later empty check
  // would prove nothing.
  ASSERT_TRUE(image.palette.Allocate(3));
  ASSERT_EQ(Decode(BuildBmp(layout), image), DecodeStatus::kOk);
  EXPECT_TRUE(image.alpha.empty());
  EXPECT_TRUE(image.palette.empty());
  EXPECT_EQ(image.width, 1);
}

}  // namespace
