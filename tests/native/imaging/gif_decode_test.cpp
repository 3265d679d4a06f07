/*
 * Feeds generated GIF files to the decoder and checks the size, depth, table and indexes that come
 * out, or the exact status when a file is refused. GifSpec describes a file, BuildGif writes it,
 * and Decode passes the bytes on; CodeWriter supplies hand-made code streams that a normal encoder
 * would not produce. Accepted pictures are compared with the indexes in display order. Refused
 * ones must leave the output image as it was.
 */
#include "gif_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer_values.h"
#include "gif_builder.h"
#include "image_probe.h"
#include "status_print.h"

namespace {

using imaging::DecodeGif;
using imaging::DecodeStatus;
using imaging::Image;
using imaging_test::BuildGif;
using imaging_test::CodeWriter;
using imaging_test::GifSpec;
using imaging_test::IndexAt;

DecodeStatus Decode(const std::vector<uint8_t>& file, Image& out) {
  return DecodeGif(file.data(), file.size(), out);
}

// The expected list runs top row first, and IndexAt takes display coordinates. A failed ASSERT
// here leaves this helper only; the calling test goes on.
void ExpectIndexes(const Image& image, const std::vector<uint8_t>& displayOrder) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ASSERT_EQ(IndexAt(image, x, y), displayOrder[size_t(y) * image.width + x])
          << "x " << x << " y " << y;
}

TEST(GifDecode, GlobalTablePictureAtTheSmallestDepthThatHoldsTheTable) {
  struct Case {
    int entries;
    uint16_t depth;
  };
  // The depth is one of 1, 4 or 8, so a table of 4 entries goes to 4 bits and one of 32 goes
  // straight to 8.
  const Case cases[] = {{2, 1}, {4, 4}, {8, 4}, {16, 4}, {32, 8}, {128, 8}, {256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("entries " + std::to_string(c.entries));
    GifSpec layout;
    layout.width = 5;
    layout.height = 3;
    layout.globalEntries = c.entries;
    // Since 7 is odd and the table sizes are powers of two, the steps do not settle into a short
    // cycle: with 4 entries the row runs 0, 3, 2, 1, 0.
    for (int i = 0; i < 15; ++i) layout.pixels.push_back(uint8_t((i * 7) % c.entries));
    Image image;
    ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.bitsPerPixel, c.depth);
    ASSERT_EQ(image.palette.size(), size_t(c.entries));
    // The last entry shows that the whole table was read: for 256 entries it is red 255, green 0,
    // blue 7.
    const imaging::RgbQuad last = image.palette[image.palette.size() - 1];
    EXPECT_EQ(last.red, c.entries - 1);  // the file's RGB order becomes BGR
    EXPECT_EQ(last.green, 255 - (c.entries - 1));
    EXPECT_EQ(last.blue, 7);
    EXPECT_EQ(last.reserved, 0);
    ExpectIndexes(image, layout.pixels);
    EXPECT_EQ(image.xPixelsPerMeter, 0);
  }
}

TEST(GifDecode, LocalTableTakesPrecedence) {
  GifSpec layout;
  layout.width = 2;
  layout.globalEntries = 256;
  layout.localEntries = 8;
  layout.pixels = {3, 7};
  Image image;
  ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
  // The 8 local entries decide the depth; the 256 global ones would have given 8 bits.
  EXPECT_EQ(image.bitsPerPixel, 4);
  ASSERT_EQ(image.palette.size(), 8u);
  EXPECT_EQ(image.palette[3].red, 100);
  // Entry 3 of the global table would have green 252.
  EXPECT_EQ(image.palette[3].green, 3);
  ExpectIndexes(image, layout.pixels);

  layout.globalEntries = 0;  // a local table alone is enough
  ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
  EXPECT_EQ(image.palette.size(), 8u);
}

TEST(GifDecode, InterlacedRowsGoToTheirPlaces) {
  // The passes start at rows 0, 4, 2 and 1, so low heights leave some of them empty: height 1 has
  // just the first, height 2 the first and last. Height 5 arrives as rows 0, 4, 2, 1, 3, and
  // heights 9 and 17 bring further rows into the first pass.
  for (uint16_t height : {1, 2, 3, 5, 8, 9, 17}) {
    SCOPED_TRACE("height " + std::to_string(height));
    GifSpec layout;
    layout.width = 2;
    layout.height = height;
    layout.globalEntries = 32;
    layout.interlaced = true;
    // Each row holds its own number and 31 minus it, so a row in the wrong place is noticed. The
    // highest row, 16, stays inside the 32 entries.
    for (int y = 0; y < height; ++y)
      layout.pixels.insert(layout.pixels.end(), {uint8_t(y), uint8_t(31 - y)});
    Image image;
    ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
    ExpectIndexes(image, layout.pixels);
  }
}

TEST(GifDecode, CodesGrowToTwelveBitsAndTheTableClears) {
  // 160 x 120 of noisy indexes: thousands of codes, every code size, several table resets.
  GifSpec layout;
  layout.width = 160;
  layout.height = 120;
  layout.globalEntries = 256;
  // A fixed start value gives the same picture on every run.
  uint32_t state = 12345;
  for (int i = 0; i < 160 * 120; ++i) {
    state = state * 1103515245 + 12345;
    // Out of every 50 pixels the first 20 repeat one index, which builds up longer strings, and
    // the other 30 are noise, which uses up codes quickly.
    layout.pixels.push_back(i % 50 < 20 ? uint8_t(i / 50) : uint8_t(state >> 24));
  }
  Image image;
  ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
  ExpectIndexes(image, layout.pixels);
}

TEST(GifDecode, CodeForTheStringNotYetInTheTable) {
  // min code size 2: clear 4, end 5; "1", then 6 (= next free) means "1 1".
  CodeWriter codes;
  // With a minimum code size of 2 the codes start at 3 bits, and so few codes never make them
  // wider.
  for (int code : {4, 1, 6, 5}) codes.Put(code, 3);
  GifSpec layout;
  layout.width = 3;
  layout.lzw = codes.Finish();
  Image image;
  ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
  ExpectIndexes(image, {1, 1, 1});
}

TEST(GifDecode, ExtensionsAreSkippedAndTheTransparentIndexKeepsItsColour) {
  GifSpec layout;
  layout.width = 2;
  layout.extensions = {
      0x21, 0xF9, 4, 0x01, 0, 0, 2, 0,                 // graphic control: index 2 transparent
      0x21, 0xFE, 3, 'h', 'i', '!', 2, 'x', 'y', 0,    // comment in two sub-blocks
      0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
  };
  layout.pixels = {2, 1};
  Image image;
  ASSERT_EQ(Decode(BuildGif(layout), image), DecodeStatus::kOk);
  ExpectIndexes(image, {2, 1});
  EXPECT_EQ(image.palette[2].red, 2);
  EXPECT_EQ(image.palette[2].green, 253);
  // The transparent index is not turned into an alpha plane.
  EXPECT_TRUE(image.alpha.empty());
}

TEST(GifDecode, FirstImageAtItsOwnSizeWhateverTheScreen) {
  GifSpec layout;
  layout.signature = "GIF87a";
  layout.screenWidth = 100;
  layout.screenHeight = 80;
  layout.left = 30;
  layout.top = 20;
  layout.width = 3;
  layout.height = 2;
  layout.pixels = {0, 1, 2, 3, 2, 1};
  // Without the trailer the bytes appended below follow directly as a second image.
  layout.trailer = false;
  std::vector<uint8_t> file = BuildGif(layout);
  // A second image after the first is not looked at, however broken.
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, 9, 9, 9, 9, 0, 2, 1, 0xFF, 0, 0x3B});
  Image image;
  ASSERT_EQ(Decode(file, image), DecodeStatus::kOk);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  ExpectIndexes(image, layout.pixels);
}

struct RejectCase {
  std::string name;
  std::vector<uint8_t> file;
  DecodeStatus reason;
};

// Builds the refused files, most of them by changing one thing in a small valid GIF, so that the
// expected status has a single cause.
std::vector<RejectCase> RejectCases() {
  using S = DecodeStatus;
  std::vector<RejectCase> cases;
  GifSpec ok;
  ok.width = 4;
  ok.height = 3;
  ok.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
  // The signature takes bytes 0 to 5, the screen fields 6 to 12, the 12-byte table 13 to 24 and
  // the image descriptor 25 to 34. The code size is byte 35, the block length byte 36, and codes
  // start at 37.
  const std::vector<uint8_t> good = BuildGif(ok);
  // Header, screen, table, descriptor, code size, block length, codes.
  for (size_t cut : {size_t(0), size_t(5), size_t(6), size_t(12), size_t(16), size_t(22),
                     size_t(26), size_t(29), size_t(35), size_t(36), size_t(37), size_t(39)}) {
    // Below 6 bytes the signature is incomplete and the file is not recognised as a GIF; from 6 on
    // the same kind of cut counts as truncation.
    cases.push_back({"truncated at " + std::to_string(cut),
                     std::vector<uint8_t>(good.begin(), good.begin() + cut),
                     cut < 6 ? S::kUnrecognised : S::kTruncated});
  }
  // Changes a copy of the valid layout, so cases do not affect each other.
  auto with = [&](const char* name, S reason, auto change) {
    GifSpec s = ok;
    change(s);
    cases.push_back({name, BuildGif(s), reason});
  };
  auto codes = [](std::initializer_list<int> list) {
    CodeWriter w;
    for (int c : list) w.Put(c, 3);
    return w.Finish();
  };
  // The signature differs in one digit, so matching the letters GIF alone is not enough.
  with("not a GIF", S::kUnrecognised, [](GifSpec& s) { s.signature = "GIF88a"; });
  with("60000 x 60000", S::kTooLarge,
       [](GifSpec& s) { s.width = 60000; s.height = 60000; s.pixels = {0}; });
  with("zero width", S::kBadHeader, [](GifSpec& s) { s.width = 0; s.pixels.clear(); });
  with("zero height", S::kBadHeader, [](GifSpec& s) { s.height = 0; s.pixels.clear(); });
  with("no colour table", S::kBadPalette, [](GifSpec& s) { s.globalEntries = 0; });
  // The -1 makes the builder write a 0. The raw stream is needed because the encoder cannot work
  // with a negative code size.
  with("code size 0", S::kBadHeader, [](GifSpec& s) { s.lzw = {0}; s.minCodeSize = -1; });
  with("code size 9", S::kBadHeader, [](GifSpec& s) { s.minCodeSize = 9; });
  // After clear (4) and the literal 1 the next free code is 6, so 7 refers to a string that cannot
  // exist yet.
  with("code above the next free code", S::kCorrupt,
       [&](GifSpec& s) { s.lzw = codes({4, 1, 7, 5}); });
  // Code 6 stands for the previous string plus its first index, and right after a clear there is
  // no previous string.
  with("next free code with nothing before", S::kCorrupt,
       [&](GifSpec& s) { s.lzw = codes({4, 6, 5}); });
  with("end code before the last pixel", S::kCorrupt,
       [&](GifSpec& s) { s.lzw = codes({4, 1, 2, 5}); });
  // The file itself is complete and its blocks end properly, so this is corrupt and not truncated.
  // Three codes fill 9 bits of 2 bytes; even if the spare zero bits are read as codes, the 12
  // pixels are not reached.
  with("data blocks end before the last pixel", S::kCorrupt,
       [&](GifSpec& s) { s.lzw = codes({4, 1, 2}); });
  with("index past the table", S::kBadPalette, [](GifSpec& s) {
    s.minCodeSize = 4;  // literals up to 15 against a 4-entry table
    s.pixels[5] = 9;
  });
  cases.push_back({"trailer before any image",
                   {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, S::kCorrupt});
  cases.push_back({"unknown block",
                   {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x42}, S::kCorrupt});
  // The sub-block announces 9 bytes and the file ends after one.
  cases.push_back({"extension cut short",
                   {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xFE, 9, 'a'},
                   S::kTruncated});
  return cases;
}

TEST(GifDecode, RejectsBrokenAndHostileFilesForTheirReasonLeavingTheImageUnchanged) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    Image image;
    // Recognisable old contents: a decoder that wrote to the image before finding the fault would
    // disturb the width or the pixel value.
    image.width = 7;
    imaging_test::SetValues(image.pixels, {42});
    EXPECT_EQ(Decode(c.file, image), c.reason);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(imaging_test::Values(image.pixels), std::vector<uint8_t>{42});
  }
}

// A 4-entry table with 4-bit codes, whose literals reach past it: index 3 is the last
// entry, index 4 (the table's size) is refused, wherever in the picture it stands.
TEST(GifDecode, TheLastTableEntryIsTakenTheNextIsRefused) {
  for (bool interlaced : {false, true}) {
    // The first, a middle and the last of the 12 pixels.
    for (size_t at : {size_t(0), size_t(5), size_t(11)}) {
      for (uint8_t index : {uint8_t(3), uint8_t(4)}) {
        SCOPED_TRACE(std::string(interlaced ? "interlaced" : "in order") + ", pixel " +
                     std::to_string(at) + " = " + std::to_string(index));
        GifSpec layout;
        layout.width = 4;
        layout.height = 3;
        layout.interlaced = interlaced;
        // Literals up to 15 can then be coded, so index 4 reaches the decoder as a well-formed
        // code and fails on the table size alone.
        layout.minCodeSize = 4;
        layout.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
        layout.pixels[at] = index;
        Image image;
        EXPECT_EQ(Decode(BuildGif(layout), image),
                  index < 4 ? DecodeStatus::kOk : DecodeStatus::kBadPalette);
      }
    }
  }
}

// 8192 columns: the most rows the pixel limit allows decode, one more is refused before
// any image data is read.
TEST(GifDecode, PixelLimitHoldsEvenWhenAllTheDataIsThere) {
  const uint16_t rows = uint16_t(imaging::kMaxPixels / 8192);
  for (uint16_t height : {rows, uint16_t(rows + 1)}) {
    SCOPED_TRACE(height);
    GifSpec layout;
    layout.width = 8192;
    layout.height = height;
    // Every pixel is supplied, so a refusal of the taller picture cannot come from missing data.
    layout.pixels.assign(size_t(8192) * height, 1);
    Image image;
    const DecodeStatus status = Decode(BuildGif(layout), image);
    EXPECT_EQ(status, height == rows ? DecodeStatus::kOk : DecodeStatus::kTooLarge);
    if (status == DecodeStatus::kOk) {
      // The bottom right pixel comes last in the stream, so its index shows that decoding ran to
      // the end.
      EXPECT_EQ(IndexAt(image, 8191, height - 1), 1);
    }
  }
}

}  // namespace
