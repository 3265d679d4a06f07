/*
 * Encodes small pictures with WritePng, decodes them with DecodePng and checks depth, colour
 * table, pixels, alpha and status. Colour files are expected as 24-bit pictures, grey and palette
 * files as 8-bit ones. Transparency is flattened onto grey 192 or onto the file's bKGD colour,
 * except in 8-bit RGBA, which keeps its stored colours beside a separate alpha plane. For the
 * refusals, RejectCases cuts or alters a valid file, and FixCrc repairs the checksum where the
 * fault has to be found behind it.
 */
#include "png_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer_values.h"
#include "image_probe.h"
#include "png_builder.h"
#include "status_print.h"

namespace {

using imaging::DecodePng;
using imaging::DecodeStatus;
using imaging::Image;
using imaging_test::AlphaAt;
using imaging_test::Bgr;
using imaging_test::IndexAt;
using imaging_test::PixelAt;
using imaging_test::PngSpec;
using imaging_test::WritePng;

// An empty vector arrives as size 0, with a data pointer that may be null.
DecodeStatus Decode(const std::vector<uint8_t>& file, Image& out) {
  return DecodePng(file.data(), file.size(), out);
}

// For grey files libpng takes the grey field alone, so the colour fields stay 0. The value is in
// the file's own bit depth.
png_color_16 Grey16(uint16_t grey) {
  png_color_16 c{};
  c.gray = grey;
  return c;
}

png_color_16 Rgb16(uint16_t red, uint16_t green, uint16_t blue) {
  png_color_16 c{};
  c.red = red;
  c.green = green;
  c.blue = blue;
  return c;
}

// 192 * (255 - a) / 255 + c * a / 255, rounded: what flattening onto the default grey gives.
int OnGrey(int c, int a) { return (c * a + 192 * (255 - a) + 127) / 255; }

TEST(PngDecode, ColourFilesBecome24BitBgr) {
  struct Case {
    const char* name;
    PngSpec layout;
    // Expected pixels are blue first while the samples are red first, so samples 30, 20, 10 are
    // expected as {10, 20, 30}.
    Bgr left, right;
    bool alphaPlane;
  };
  std::vector<Case> cases;
  {
    PngSpec s;
    s.width = 2;
    s.samples = {30, 20, 10, 200, 100, 50};
    cases.push_back({"RGB 8", s, {10, 20, 30}, {50, 100, 200}, false});
    // The case above holds its own copy of the spec, so changing s here leaves it alone.
    s.bitDepth = 16;
    // Samples drop to their high byte without rounding: 0x1EFF becomes 0x1E = 30, where rounding
    // would give 31.
    s.samples = {0x1EFF, 0x1400, 0x0A80, 0xC801, 0x64FE, 0x3200};
    cases.push_back({"RGB 16 keeps the high bytes", s, {10, 20, 30}, {50, 100, 200}, false});
  }
  {
    PngSpec s;
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The left pixel has alpha 0 and still keeps its colour, since nothing is flattened when the
    // alpha plane is kept.
    s.samples = {30, 20, 10, 0, 200, 100, 50, 128};
    cases.push_back({"RGBA 8 keeps stored colours", s, {10, 20, 30}, {50, 100, 200}, true});
    s.bitDepth = 16;
    s.samples = {30 << 8, 20 << 8, 10 << 8, 0, 200 << 8, 100 << 8, 50 << 8, 0xFFFF};
    cases.push_back({"RGBA 16 flattened onto grey", s, {192, 192, 192}, {50, 100, 200}, false});
    s.hasBackground = true;
    // These 16-bit values also drop to their high bytes, 1, 2, 3, so the fully transparent left
    // pixel is expected as {3, 2, 1}.
    s.background = Rgb16(0x0100, 0x0200, 0x0300);
    cases.push_back({"RGBA 16 flattened onto bKGD", s, {3, 2, 1}, {50, 100, 200}, false});
    // Sample 7 is the alpha of the right pixel, and its high byte is 128. Blue then gives (50 *
    // 128 + 3 * 127 + 127) / 255 = 27, where the first 127 is 255 - 128 and the last one rounds.
    s.samples[7] = 0x80FF;  // half transparent
    cases.push_back({"RGBA 16 half alpha", s,
                     {3, 2, 1},
                     {(50 * 128 + 3 * 127 + 127) / 255, (100 * 128 + 2 * 127 + 127) / 255,
                      (200 * 128 + 1 * 127 + 127) / 255},
                     false});
  }
  {
    PngSpec s;
    s.width = 2;
    s.samples = {30, 20, 10, 200, 100, 50};
    s.hasTrnsColor = true;
    // The colour equals the left pixel, which turns transparent and takes the default grey. Unlike
    // 8-bit RGBA, this form of transparency leaves no alpha plane.
    s.trnsColor = Rgb16(30, 20, 10);
    cases.push_back({"RGB with a tRNS colour", s, {192, 192, 192}, {50, 100, 200}, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_EQ(Decode(WritePng(c.layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_TRUE(image.palette.empty());
    EXPECT_EQ(PixelAt(image, 0, 0), c.left);
    EXPECT_EQ(PixelAt(image, 1, 0), c.right);
    // Alpha has one byte per pixel, two here. A wrong size stops the test before AlphaAt indexes
    // into it.
    ASSERT_EQ(image.alpha.size(), c.alphaPlane ? 2u : 0u);
    if (c.alphaPlane) {
      EXPECT_EQ(AlphaAt(image, 0, 0), 0);
      EXPECT_EQ(AlphaAt(image, 1, 0), 128);
    }
  }
}

TEST(PngDecode, GreyFilesBecome8BitWithTheGreyRamp) {
  struct Case {
    const char* name;
    PngSpec layout;
    int left, right;
  };
  std::vector<Case> cases;
  auto grey = [](int depth, std::vector<uint16_t> samples) {
    PngSpec s;
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = depth;
    s.samples = std::move(samples);
    return s;
  };
  cases.push_back({"1 bit", grey(1, {0, 1}), 0, 255});
  // Low depths are stretched to the full range: a 2-bit sample times 85, a 4-bit one times 17, so
  // 5 becomes 85 and 15 becomes 255.
  cases.push_back({"2 bit", grey(2, {1, 2}), 85, 170});
  cases.push_back({"4 bit", grey(4, {5, 15}), 85, 255});
  cases.push_back({"8 bit", grey(8, {7, 200}), 7, 200});
  cases.push_back({"16 bit", grey(16, {0xAB12, 0x01FF}), 0xAB, 0x01});
  {
    PngSpec s = grey(8, {7, 200});
    s.hasTrnsColor = true;
    // The left sample is 7 as well, so it becomes 192 here, and 30 once the next case adds a bKGD.
    s.trnsColor = Grey16(7);
    cases.push_back({"tRNS grey onto the default grey", s, 192, 200});
    s.hasBackground = true;
    s.background = Grey16(30);
    cases.push_back({"tRNS grey onto bKGD", s, 30, 200});
    PngSpec low = grey(2, {1, 2});
    low.hasTrnsColor = true;
    // Both tRNS and bKGD are 2-bit values: sample 2 is transparent, is replaced by 3, and then
    // scales to 255.
    low.trnsColor = Grey16(2);
    low.hasBackground = true;
    low.background = Grey16(3);
    cases.push_back({"2-bit tRNS grey onto 2-bit bKGD", low, 85, 255});
  }
  {
    PngSpec s;
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.samples = {100, 255, 100, 51};
    // Grey 100 at alpha 51 gives (5100 + 39168 + 127) / 255 = 174.
    cases.push_back({"grey + alpha 8", s, 100, OnGrey(100, 51)});
    s.bitDepth = 16;
    s.samples = {100 << 8, 0xFFFF, 100 << 8, 0};
    cases.push_back({"grey + alpha 16", s, 100, 192});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_EQ(Decode(WritePng(c.layout), image), DecodeStatus::kOk);
    EXPECT_EQ(image.bitsPerPixel, 8);
    ASSERT_EQ(image.palette.size(), 256u);
    // Entry i must be the grey i, which is what lets the index checks below stand for grey values.
    for (int i = 0; i < 256; ++i) {
      const imaging::RgbQuad e = image.palette[i];
      ASSERT_TRUE(e.blue == i && e.green == i && e.red == i) << "entry " << i;
    }
    EXPECT_EQ(IndexAt(image, 0, 0), c.left);
    EXPECT_EQ(IndexAt(image, 1, 0), c.right);
    EXPECT_TRUE(image.alpha.empty());
  }
}

TEST(PngDecode, PaletteFilesKeepTheirTableAt8Bits) {
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    PngSpec s;
    s.width = 3;
    s.height = 2;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = depth;
    s.palette = {{10, 20, 30}, {40, 50, 60}};
    s.samples = {1, 0, 1, 0, 0, 1};
    Image image;
    ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
    EXPECT_EQ(image.bitsPerPixel, 8);
    // The pixels widen to 8 bits but the table keeps its two entries and is not padded to 256.
    ASSERT_EQ(image.palette.size(), 2u);
    EXPECT_EQ(image.palette[1].red, 40);
    EXPECT_EQ(image.palette[1].green, 50);
    EXPECT_EQ(image.palette[1].blue, 60);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IndexAt(image, i % 3, i / 3), s.samples[i]);
  }
}

TEST(PngDecode, PaletteTransparencyIsMixedIntoTheTable) {
  PngSpec s;
  s.width = 3;
  s.colorType = PNG_COLOR_TYPE_PALETTE;
  s.palette = {{10, 20, 30}, {40, 50, 60}, {250, 0, 0}};
  // With alpha 51, red 40 of entry 1 becomes (2040 + 39168 + 127) / 255 = 162. The pixels keep
  // their indexes, since the mixing changes just the table.
  s.paletteAlpha = {0, 51};  // entry 2 has no alpha: opaque
  s.samples = {0, 1, 2};
  Image image;
  ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
  ASSERT_EQ(image.palette.size(), 3u);
  EXPECT_EQ(image.palette[0].red, 192);
  EXPECT_EQ(image.palette[1].red, OnGrey(40, 51));
  EXPECT_EQ(image.palette[1].blue, OnGrey(60, 51));
  EXPECT_EQ(image.palette[2].red, 250);
  EXPECT_EQ(IndexAt(image, 1, 0), 1);

  s.hasBackground = true;  // bKGD names palette entry 2
  s.background.index = 2;
  // The second decode goes into the same image and must replace its table. Entry 0 has alpha 0, so
  // it becomes a plain copy of entry 2.
  ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
  EXPECT_EQ(image.palette[0].red, 250);
  EXPECT_EQ(image.palette[0].green, 0);
}

TEST(PngDecode, InterlacedFileGivesTheSamePicture) {
  PngSpec s;
  // Neither 11 nor 9 is a multiple of 8, the side of an Adam7 tile, so the passes also meet
  // incomplete tiles at the right and bottom.
  s.width = 11;
  s.height = 9;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int i = 0; i < 11 * 9 * 4; ++i) s.samples.push_back(uint16_t((i * 37) % 256));
  Image plain, interlaced;
  ASSERT_EQ(Decode(WritePng(s), plain), DecodeStatus::kOk);
  s.interlaced = true;
  ASSERT_EQ(Decode(WritePng(s), interlaced), DecodeStatus::kOk);
  EXPECT_EQ(imaging_test::Values(interlaced.pixels), imaging_test::Values(plain.pixels));
  EXPECT_EQ(imaging_test::Values(interlaced.alpha), imaging_test::Values(plain.alpha));
  // Comparing two decodes would miss a fault they share, so the last pixel is checked against its
  // source: (8 * 11 + 10) * 4 = 392 is its red sample.
  EXPECT_EQ(PixelAt(plain, 10, 8), Bgr(s.samples[394], s.samples[393], s.samples[392]));
}

TEST(PngDecode, ResolutionInMetresIsKept) {
  PngSpec s;
  s.samples = {1, 2, 3};
  s.pixelsPerMeter = 2835;
  Image image;
  ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
  EXPECT_EQ(image.xPixelsPerMeter, 2835);
  EXPECT_EQ(image.yPixelsPerMeter, 2835);
  // Without a unit the numbers are no resolution, so the 2835 of the first decode must give way to
  // 0.
  s.physUnit = PNG_RESOLUTION_UNKNOWN;  // an aspect ratio only
  ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
  EXPECT_EQ(image.xPixelsPerMeter, 0);
}

TEST(PngDecode, AncillaryChunkWithABadCrcIsSkipped) {
  PngSpec s;
  s.samples = {1, 2, 3};
  s.text = "cover";
  std::vector<uint8_t> file = WritePng(s);
  const size_t text = imaging_test::FindChunk(file, "tEXt");
  ASSERT_NE(text, 0u);
  // Length and type take 8 bytes, so this flips the first byte of text and leaves the stored CRC
  // stale.
  file[text + 8] ^= 0xFF;
  Image image;
  ASSERT_EQ(Decode(file, image), DecodeStatus::kOk);
  EXPECT_EQ(PixelAt(image, 0, 0), Bgr(3, 2, 1));
}

struct RejectCase {
  std::string name;
  std::vector<uint8_t> file;
  DecodeStatus reason;
};

// Derives the bad files from one valid 8 x 8 RGB picture, plus one palette file of its own. Each
// case names the exact status expected, so a refusal for another reason also fails.
std::vector<RejectCase> RejectCases() {
  using S = DecodeStatus;
  std::vector<RejectCase> cases;
  PngSpec s;
  s.width = 8;
  s.height = 8;
  for (int i = 0; i < 8 * 8 * 3; ++i) s.samples.push_back(uint16_t(i * 11 % 256));
  const std::vector<uint8_t> good = WritePng(s);
  const size_t idat = imaging_test::FindChunk(good, "IDAT");
  // The cuts fall inside the signature (0, 7), right after it (8), inside IHDR (20), right after
  // IHDR (33), after IDAT's length field, two bytes into its data, and between its data and CRC.
  // Below 8 bytes the signature is incomplete, hence the other status.
  for (size_t cut : {size_t(0), size_t(7), size_t(8), size_t(20), size_t(33), idat + 4,
                     idat + 10, idat + 8 + imaging_test::ChunkLength(good, idat)}) {
    cases.push_back({"truncated at " + std::to_string(cut),
                     std::vector<uint8_t>(good.begin(), good.begin() + cut),
                     cut < 8 ? S::kUnrecognised : S::kTruncated});
  }
  // Each change works on a fresh copy of the good file, so damages do not add up.
  auto damaged = [&](const char* name, S reason, auto change) {
    std::vector<uint8_t> file = good;
    change(file);
    cases.push_back({name, file, reason});
  };
  damaged("not a PNG", S::kUnrecognised, [](std::vector<uint8_t>& f) { f[1] = 'Q'; });
  // Offset 19 is the low byte of the width, which turns from 8 into 9 while the CRC still covers
  // the old value.
  damaged("bad CRC in IHDR", S::kBadHeader, [](std::vector<uint8_t>& f) { f[8 + 8 + 3] ^= 1; });
  damaged("bad CRC in IDAT", S::kCorrupt, [idat](std::vector<uint8_t>& f) {
    f[idat + 8 + imaging_test::ChunkLength(f, idat)] ^= 1;
  });
  damaged("broken zlib stream", S::kCorrupt, [idat](std::vector<uint8_t>& f) {
    f[idat + 8] = 0xFF;  // not a zlib header
    // With the CRC made right again, the chunk passes that check and the error has to come from
    // inflating it.
    imaging_test::FixCrc(f, idat);
  });
  // Writes width at offset 16 and height at 20, high byte first, then repairs the CRC of IHDR at
  // offset 8. Otherwise the bad checksum would be reported instead of the size.
  auto claim = [&](const char* name, S reason, uint32_t width, uint32_t height) {
    damaged(name, reason, [width, height](std::vector<uint8_t>& f) {
      for (int i = 0; i < 4; ++i) {
        f[16 + i] = uint8_t(width >> (24 - 8 * i));
        f[20 + i] = uint8_t(height >> (24 - 8 * i));
      }
      imaging_test::FixCrc(f, 8);
    });
  };
  claim("60000 x 60000", S::kTooLarge, 60000, 60000);
  // One row more than the limit allows at this width; the last test of the file decodes the height
  // just below.
  claim("over the pixel limit", S::kTooLarge, 8192, uint32_t(imaging::kMaxPixels / 8192 + 1));
  claim("wider than any picture", S::kTooLarge, imaging::kMaxDimension + 1, 1);
  claim("zero width", S::kBadHeader, 0, 8);

  PngSpec palette;
  palette.width = 2;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{1, 2, 3}, {4, 5, 6}};
  palette.samples = {1, 5};
  cases.push_back({"palette index past the table", WritePng(palette), S::kBadPalette});
  return cases;
}

TEST(PngDecode, RejectsBrokenAndHostileFilesForTheirReasonLeavingTheImageUnchanged) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    // WritePng returns an empty vector when libpng fails. Only a truncation case may be empty, so
    // a failed build cannot pass as an unrecognised file.
    ASSERT_FALSE(c.file.empty() && c.name.find("truncated") == std::string::npos);
    Image image;
    // Width 7 and the single byte 42 form no real picture; they are marks that any write to the
    // image would disturb.
    image.width = 7;
    imaging_test::SetValues(image.pixels, {42});
    EXPECT_EQ(Decode(c.file, image), c.reason);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(imaging_test::Values(image.pixels), std::vector<uint8_t>{42});
  }
}

// A 3-entry palette at every bit depth that can name more: index 2 is the last entry,
// index 3 (the palette's size) is refused.
TEST(PngDecode, TheLastPaletteEntryIsTakenTheNextIsRefused) {
  for (int depth : {2, 4, 8}) {
    for (uint16_t index : {uint16_t(2), uint16_t(3)}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", index " + std::to_string(index));
      PngSpec s;
      s.width = 3;
      s.colorType = PNG_COLOR_TYPE_PALETTE;
      s.bitDepth = depth;
      s.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
      // The index under test sits between two valid ones. At depth 2, index 3 packs the row into
      // one byte, 00 11 01 00.
      s.samples = {0, index, 1};
      Image image;
      EXPECT_EQ(Decode(WritePng(s), image),
                index < 3 ? DecodeStatus::kOk : DecodeStatus::kBadPalette);
    }
  }
}

// 1-bit grey keeps the file small: the most rows the pixel limit allows in 8192 columns.
TEST(PngDecode, PictureExactlyAtThePixelLimitDecodes) {
  PngSpec s;
  s.width = 8192;
  s.height = uint32_t(imaging::kMaxPixels / 8192);
  s.colorType = PNG_COLOR_TYPE_GRAY;
  s.bitDepth = 1;
  s.samples.assign(size_t(s.width) * s.height, 1);
  Image image;
  ASSERT_EQ(Decode(WritePng(s), image), DecodeStatus::kOk);
  // This holds because the limit is a multiple of 8192; otherwise the division above would round
  // down. Both factors are widened first, so the product is formed in 64 bits.
  EXPECT_EQ(uint64_t(image.width) * uint64_t(image.height), imaging::kMaxPixels);
  // The far corner shows that decoding reached the last row, and 1-bit sample 1 stretches to 255.
  EXPECT_EQ(IndexAt(image, 8191, int(s.height) - 1), 255);
}

}  // namespace
