/*
 * Encodes small pictures in memory, decodes them again and compares status, geometry and samples
 * with values worked out beforehand. Most tests pass the whole file to DecodeJpeg and look at the
 * Image; the last two give DecodeJpegRows or DecodeJpegFileRows a sink of their own. Rows count
 * from the bottom, so Row(0) is the lowest scanline. Samples go in as red, green, blue and come
 * out as blue, green, red, within a tolerance because JPEG is lossy. Refusals by DecodeJpeg are
 * tried on the picture from Sentinel, which ExpectUnchanged then checks.
 */
#include "jpeg_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "jpeg_fixture.h"
#include "status_print.h"

namespace {

using fixture::EncodeJpeg;
using fixture::JpegKind;
using fixture::JpegRequest;
using imaging::DecodeJpeg;
using imaging::DecodeStatus;
using imaging::Image;

// Samples of a picture whose top half has one colour and bottom half another, in blocks
// of whole 8 x 8 cells so that quality 100 keeps them almost exactly.
JpegRequest TwoHalves(JpegKind kind, const std::vector<uint8_t>& top,
                      const std::vector<uint8_t>& bottom) {
  // The length of top and bottom sets the samples per pixel, so it must agree with kind: one value
  // for Grey, three for Colour, four for Cmyk and Ycck.
  JpegRequest request;
  request.width = 16;
  request.height = 16;
  request.kind = kind;
  request.quality = 100;
  for (int y = 0; y < request.height; ++y)
    for (int x = 0; x < request.width; ++x)
      for (uint8_t v : (y < 8 ? top : bottom)) request.samples.push_back(v);
  return request;
}

// A picture with a recognisable content, for the checks that a failure leaves it alone.
Image Sentinel() {
  Image image;
  // An ASSERT here would not compile, because it returns without a value from a function that
  // returns an Image.
  EXPECT_TRUE(imaging::AllocatePicture(image, 3, 2, 24));
  image.pixels[0] = 77;
  image.xPixelsPerMeter = 11;
  return image;
}

// The literals repeat what Sentinel stores, so the two functions must change together.
void ExpectUnchanged(const Image& image) {
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels[0], 77);
  EXPECT_EQ(image.xPixelsPerMeter, 11);
}

// The int parameters widen uint8_t samples, so a difference can go negative before abs and a
// failure prints numbers instead of characters. A difference equal to the tolerance passes.
void ExpectNear(int got, int expected, int tolerance, const char* what) {
  EXPECT_LE(std::abs(got - expected), tolerance) << what << ": got " << got << ", expected "
                                                 << expected;
}

TEST(JpegDecode, GreyBecomesEightBitWithTheGreyRampTopRowStoredLast) {
  Image image;
  const std::vector<uint8_t> file = EncodeJpeg(TwoHalves(JpegKind::Grey, {30}, {220}));
  ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 16);
  EXPECT_EQ(image.bitsPerPixel, 8);
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const imaging::RgbQuad& e = image.palette[size_t(i)];
    ASSERT_TRUE(e.blue == i && e.green == i && e.red == i && e.reserved == 0) << "entry " << i;
  }
  EXPECT_EQ(image.Stride(), 16u);
  ExpectNear(image.Row(15)[3], 30, 2, "top scanline, stored last");
  ExpectNear(image.Row(0)[3], 220, 2, "bottom scanline, stored first");
  EXPECT_TRUE(image.alpha.empty());
}

// The bottom colour has three different values, so swapping any two channels shows there; the top
// alone would hide a swap of green and blue, both 10.
TEST(JpegDecode, ColourBecomesBlueGreenRed) {
  const std::vector<uint8_t> file =
      EncodeJpeg(TwoHalves(JpegKind::Colour, {250, 10, 10}, {20, 40, 230}));
  Image image;
  ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
  EXPECT_EQ(image.bitsPerPixel, 24);
  EXPECT_TRUE(image.palette.empty());
  EXPECT_EQ(image.Stride(), 48u);
  const uint8_t* top = image.Row(15) + 3 * 5;
  ExpectNear(top[0], 10, 4, "top blue");
  ExpectNear(top[1], 10, 4, "top green");
  ExpectNear(top[2], 250, 4, "top red");
  const uint8_t* bottom = image.Row(0) + 3 * 5;
  ExpectNear(bottom[0], 230, 4, "bottom blue");
  ExpectNear(bottom[1], 40, 4, "bottom green");
  ExpectNear(bottom[2], 20, 4, "bottom red");
}

// Five pixels of three bytes fill 15 bytes, and rounding up to a multiple of four gives a stride
// of 16, which leaves byte 15 as the padding.
TEST(JpegDecode, OddSizeRowsArePaddedWithZeros) {
  JpegRequest request;
  request.width = 5;
  request.height = 3;
  request.samples = fixture::PhotoSamples(5, 3, 3, 4);
  const std::vector<uint8_t> file = EncodeJpeg(request);
  Image image;
  ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
  ASSERT_EQ(image.Stride(), 16u);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(image.Row(row)[15], 0) << "row " << row;
}

// red = C*K/255, green = M*K/255, blue = Y*K/255 on the values as stored, whether the file
// keeps CMYK as it is or through the YCCK transform.
TEST(JpegDecode, CmykUsesTheStoredValues) {
  struct Case {
    const char* name;
    JpegKind kind;
    std::vector<uint8_t> cmyk;
  };
  const Case cases[] = {
      {"plain CMYK", JpegKind::Cmyk, {200, 100, 50, 128}},
      {"plain CMYK, full K", JpegKind::Cmyk, {255, 0, 128, 255}},
      // An Adobe file keeps the inks inverted: 255 - C and so on; no ink is 255.
      {"inverted, through YCCK", JpegKind::Ycck, {255 - 20, 255 - 200, 255 - 90, 255 - 40}},
      {"inverted, no ink", JpegKind::Ycck, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = EncodeJpeg(TwoHalves(c.kind, c.cmyk, c.cmyk));
    Image image;
    ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
    ASSERT_EQ(image.bitsPerPixel, 24);
    // Both halves have the same colour, so the choice of pixel does not matter. For {200, 100, 50,
    // 128} the integer division expects red 100, green 50 and blue 25; the inverted inks are
    // stored as 235, 55, 165, 215 and give 198, 46, 139.
    const uint8_t* p = image.Row(7) + 3 * 7;
    const int k = c.cmyk[3];
    ExpectNear(p[2], c.cmyk[0] * k / 255, 3, "red");
    ExpectNear(p[1], c.cmyk[1] * k / 255, 3, "green");
    ExpectNear(p[0], c.cmyk[2] * k / 255, 3, "blue");
  }
}

TEST(JpegDecode, DensityIsKeptAsPixelsPerMetre) {
  struct Case {
    const char* name;
    int unit, x, y;
    int32_t xExpected, yExpected;
  };
  // Dots per inch are divided by 0.0254 and rounded to nearest: 72 gives 2834.6, so 2835, and 150
  // gives 5905.51, so 5906. Unit 2 counts per centimetre and is multiplied by 100. Unit 0 carries
  // only a ratio, so no density may be reported.
  const Case cases[] = {
      {"72 dpi", 1, 72, 72, 2835, 2835},
      {"96 dpi", 1, 96, 96, 3780, 3780},
      {"300 x 150 dpi", 1, 300, 150, 11811, 5906},
      {"40 dots per cm", 2, 40, 40, 4000, 4000},
      {"aspect ratio only", 0, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegRequest request = TwoHalves(JpegKind::Colour, {1, 2, 3}, {4, 5, 6});
    request.densityUnit = c.unit;
    request.xDensity = c.x;
    request.yDensity = c.y;
    const std::vector<uint8_t> file = EncodeJpeg(request);
    Image image;
    ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
    EXPECT_EQ(image.xPixelsPerMeter, c.xExpected);
    EXPECT_EQ(image.yPixelsPerMeter, c.yExpected);
  }
}

TEST(JpegDecode, ProgressiveDecodesLikeBaseline) {
  JpegRequest request;
  request.width = 41;
  request.height = 29;
  request.samples = fixture::PhotoSamples(41, 29, 3, 9);
  request.quality = 95;
  const std::vector<uint8_t> baselineFile = EncodeJpeg(request);
  // Nothing else changes between the two encodings, so a difference in the pixels comes from the
  // progressive path.
  request.progressive = true;
  const std::vector<uint8_t> progressiveFile = EncodeJpeg(request);
  Image baseline, progressive;
  ASSERT_EQ(DecodeJpeg(baselineFile.data(), baselineFile.size(), baseline), DecodeStatus::kOk);
  ASSERT_EQ(DecodeJpeg(progressiveFile.data(), progressiveFile.size(), progressive), DecodeStatus::kOk);
  ASSERT_EQ(progressive.pixels.size(), baseline.pixels.size());
  int worst = 0;
  for (size_t i = 0; i < baseline.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(baseline.pixels[i]) - int(progressive.pixels[i])));
  EXPECT_LE(worst, 2);
}

// Valid progressive files of 64 and of 128 scans: the second is past the limit.
TEST(JpegDecode, TooManyProgressiveScansAreRefused) {
  // Moving the limit out of this range stops the build instead of leaving a test that checks one
  // side only.
  static_assert(imaging::kJpegMaxScans >= 64 && imaging::kJpegMaxScans < 128,
                "the fixtures lie on both sides of the scan limit");
  JpegRequest request;
  request.width = 16;
  request.height = 16;
  request.kind = JpegKind::Grey;
  request.samples = fixture::PhotoSamples(16, 16, 1, 3);
  request.singleCoefficientPasses = 1;
  const std::vector<uint8_t> allowed = EncodeJpeg(request);
  request.singleCoefficientPasses = 2;
  const std::vector<uint8_t> tooMany = EncodeJpeg(request);
  Image image = Sentinel();
  EXPECT_EQ(DecodeJpeg(tooMany.data(), tooMany.size(), image), DecodeStatus::kTooLarge);
  ExpectUnchanged(image);
  EXPECT_EQ(DecodeJpeg(allowed.data(), allowed.size(), image), DecodeStatus::kOk);
}

TEST(JpegDecode, DamagedFilesAreRefusedForTheirReasonAndLeaveThePictureAlone) {
  using S = DecodeStatus;
  JpegRequest request;
  request.width = 40;
  request.height = 24;
  request.samples = fixture::PhotoSamples(40, 24, 3, 5);
  const std::vector<uint8_t> good = EncodeJpeg(request);
  // The offsets below count from the height field: precision is one byte before it, width two
  // bytes after, the component count four after.
  const size_t sizeAt = fixture::FrameSizeOffset(good);
  ASSERT_GT(sizeAt, 0u);
  // This one byte holds both table numbers, so writing 0x33 selects table 3 for DC and for AC.
  const size_t tablesAt = fixture::ScanTablesOffset(good);
  ASSERT_GT(tablesAt, sizeAt);

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    DecodeStatus reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, S::kUnrecognised});
  cases.push_back({"half a start marker", {0xFF}, S::kUnrecognised});
  cases.push_back({"start marker only", {0xFF, 0xD8}, S::kTruncated});
  cases.push_back({"not a JPEG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13},
                   S::kUnrecognised});
  // The end marker follows at once, so the data is complete but has no frame header: a bad header,
  // not a truncation.
  cases.push_back({"tables only", {0xFF, 0xD8, 0xFF, 0xD9}, S::kBadHeader});
  // The cut at sizeAt + 4 keeps height and width but loses the component count; the last one drops
  // only the final 40 bytes.
  for (size_t cut : {size_t(20), sizeAt + 4, good.size() / 2, good.size() - 40}) {
    cases.push_back({"cut at " + std::to_string(cut), {good.begin(), good.begin() + long(cut)},
                     S::kTruncated});
  }
  // Each call edits a fresh copy of good, so damage does not add up and a case has a single cause.
  auto damaged = [&](const char* name, S reason, auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    cases.push_back({name, bytes, reason});
  };
  damaged("bad precision", S::kBadHeader,
          [&](std::vector<uint8_t>& f) { f[sizeAt - 1] = 7; });  // 7 bits a sample
  damaged("no components", S::kBadHeader, [&](std::vector<uint8_t>& f) { f[sizeAt + 4] = 0; });
  damaged("zero width", S::kBadHeader, [&](std::vector<uint8_t>& f) {
    f[sizeAt + 2] = 0;
    f[sizeAt + 3] = 0;
  });
  // The scan names Huffman tables the file never defines: found once decoding starts.
  damaged("undefined Huffman tables", S::kCorrupt,
          [&](std::vector<uint8_t>& f) { f[tablesAt] = 0x33; });
  // Claimed sizes are refused before anything is allocated for them.
  auto claim = [&](const char* name, uint16_t width, uint16_t height) {
    damaged(name, S::kTooLarge, [&, width, height](std::vector<uint8_t>& f) {
      // High byte first, as JPEG stores it: 60000 is 0xEA60 and becomes 0xEA, 0x60.
      f[sizeAt] = uint8_t(height >> 8);
      f[sizeAt + 1] = uint8_t(height);
      f[sizeAt + 2] = uint8_t(width >> 8);
      f[sizeAt + 3] = uint8_t(width);
    });
  };
  claim("60000 x 60000", 60000, 60000);
  // The division gives the last row count allowed, so adding 1 is the smallest height refused at
  // this width.
  claim("one row past the pixel limit", 8192, uint16_t(imaging::kMaxPixels / 8192 + 1));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = Sentinel();
    EXPECT_EQ(DecodeJpeg(c.bytes.data(), c.bytes.size(), image), c.reason);
    ExpectUnchanged(image);
  }
  Image image;
  EXPECT_EQ(DecodeJpeg(good.data(), good.size(), image), S::kOk) << "the undamaged file decodes";
}

// Grey keeps the file small: the most rows the pixel limit allows in 8192 columns.
TEST(JpegDecode, PictureExactlyAtThePixelLimitDecodes) {
  JpegRequest request;
  request.width = 8192;
  request.height = int(imaging::kMaxPixels / 8192);
  request.kind = JpegKind::Grey;
  request.samples.assign(size_t(request.width) * size_t(request.height), 200);
  const std::vector<uint8_t> file = EncodeJpeg(request);
  Image image;
  ASSERT_EQ(DecodeJpeg(file.data(), file.size(), image), DecodeStatus::kOk);
  // Holds only while kMaxPixels is a multiple of 8192, as the height was rounded down. The factors
  // are widened first so the product is formed in 64 bits.
  EXPECT_EQ(uint64_t(image.width) * uint64_t(image.height), imaging::kMaxPixels);
  ExpectNear(image.Row(0)[8191], 200, 2, "last pixel");
}

// A sink that refuses a row ends the decoding as a failure.
TEST(JpegDecode, RowsComeTopScanlineFirstAndASinkMayRefuse) {
  struct Recorder final : imaging::RowSink {
    std::vector<int32_t> rows;
    std::vector<uint8_t> buffer;
    // Matches no row number, so by default nothing is refused.
    int32_t refuseAt = -1;
    bool Begin(const imaging::RowLayout& layout) override {
      buffer.resize(size_t(layout.width) * 3);
      return true;
    }
    uint8_t* RowBuffer(int32_t) override { return buffer.data(); }
    uint8_t* AlphaRowBuffer(int32_t) override { return nullptr; }
    bool RowDone(int32_t row) override {
      // Noted before the answer, so a refused row appears in the list too.
      rows.push_back(row);
      return row != refuseAt;
    }
  };
  JpegRequest request;
  request.width = 9;
  request.height = 4;
  request.samples = fixture::PhotoSamples(9, 4, 3, 1);
  const std::vector<uint8_t> file = EncodeJpeg(request);
  Recorder all;
  ASSERT_EQ(imaging::DecodeJpegRows(file.data(), file.size(), all), DecodeStatus::kOk);
  EXPECT_EQ(all.rows, (std::vector<int32_t>{3, 2, 1, 0}));
  Recorder refusing;
  refusing.refuseAt = 2;
  // A refusal is reported as kOutOfMemory; rows 1 and 0 must not be delivered after it.
  EXPECT_EQ(imaging::DecodeJpegRows(file.data(), file.size(), refusing),
            DecodeStatus::kOutOfMemory);
  EXPECT_EQ(refusing.rows, (std::vector<int32_t>{3, 2}));
}

// Reading from a file gives the rows reading from memory gives; a cut file fails alike.
TEST(JpegDecode, FromAFileAsFromMemory) {
  struct Collector final : imaging::RowSink {
    std::vector<uint8_t> rows;
    std::vector<uint8_t> buffer;
    bool Begin(const imaging::RowLayout& layout) override {
      buffer.resize(size_t(layout.width) * 3);
      return true;
    }
    uint8_t* RowBuffer(int32_t) override { return buffer.data(); }
    uint8_t* AlphaRowBuffer(int32_t) override { return nullptr; }
    bool RowDone(int32_t) override {
      // The next row overwrites the shared buffer, so its bytes are copied out now.
      rows.insert(rows.end(), buffer.begin(), buffer.end());
      return true;
    }
  };
  JpegRequest request;
  request.width = 700;  // more than one 64 KiB buffer of file
  request.height = 300;
  request.samples = fixture::PhotoSamples(700, 300, 3, 8);
  request.quality = 98;
  const std::vector<uint8_t> jpeg = EncodeJpeg(request);
  // Guards the premise that the reader has to refill its buffer; a smaller file would not test
  // that.
  ASSERT_GT(jpeg.size(), size_t(64 * 1024));
  for (size_t size : {jpeg.size(), jpeg.size() - 300}) {
    SCOPED_TRACE(size == jpeg.size() ? "whole file" : "cut file");
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(jpeg.data(), 1, size, file), size);
    // Needed between writing and reading the same stream, and it moves back to the first byte.
    std::rewind(file);
    Collector fromFile, fromMemory;
    uint64_t bytesRead = 0;
    const DecodeStatus fileDecoded = imaging::DecodeJpegFileRows(file, fromFile, bytesRead);
    std::fclose(file);
    const DecodeStatus memoryDecoded = imaging::DecodeJpegRows(jpeg.data(), size, fromMemory);
    EXPECT_EQ(fileDecoded, size == jpeg.size() ? DecodeStatus::kOk : DecodeStatus::kTruncated);
    EXPECT_EQ(memoryDecoded, fileDecoded);
    EXPECT_EQ(bytesRead, size);
    // For the cut file only status and byte count are compared, not the rows delivered before the
    // failure.
    if (fileDecoded == DecodeStatus::kOk) {
      EXPECT_EQ(fromFile.rows, fromMemory.rows);
    }
  }
}

}  // namespace
