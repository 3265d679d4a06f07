/*
 * Tests the conversion of a picture file into a 75 x 75 bitmap cover, both against fixed header
 * fields and pixels and against a reference that decodes the whole picture and resamples it. The
 * fixture gives a test its own folder; the test writes a source file there first, then runs the
 * streaming, in-memory or file conversion on it and compares the bytes. Sources are made in code,
 * including hand-packed bitmap rows and RLE streams, so that the expected result or refusal is
 * known for each.
 */
#include "cover_pipeline.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "bmp_decode.h"
#include "bmp_write.h"
#include "buffer_values.h"
#include "convert.h"
#include "gif_builder.h"
#include "gif_decode.h"
#include "image_file.h"
#include "jpeg_fixture.h"
#include "png_builder.h"
#include "png_decode.h"
#include "png_rows.h"
#include "resample.h"
#include "status_print.h"

namespace {

using fixture::EncodeJpeg;
using fixture::JpegKind;
using fixture::JpegRequest;
using imaging::CoverResult;
using imaging::DecodeStatus;
using imaging::Format;
using imaging::Image;
using imaging_test::Values;

// The bitmap file the writer makes of a picture.
std::vector<uint8_t> Encoded(const Image& image) { return Values(imaging::EncodeBmp(image)); }

// A missing file and an empty one both give an empty vector, so callers compare the size or the
// contents rather than take the read as proof that the file exists.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t buffer[4096];
  size_t got;
  // The loop ends on a short count of zero, which is the end of the file or a read error alike.
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Reads a little-endian field, so the bytes 36 00 00 00 give 54. The casts come before the shifts
// because a byte of 128 or more shifted by 24 would not fit an int. The caller makes sure that
// four bytes exist at the offset.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

// Takes tightly packed RGB rows, top row first; the row stride of 0 tells libpng to work it out
// from the width.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed. The second call takes that size as
  // the room available and sets it to the bytes really written, hence the resize after it.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr));
  std::vector<uint8_t> file(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr));
  file.resize(size);
  return file;
}

JpegRequest Photo(int width, int height, JpegKind kind, uint32_t seed) {
  JpegRequest request;
  request.width = width;
  request.height = height;
  request.kind = kind;
  // The sample count must match the kind: both four-channel kinds, Cmyk and Ycck, fall to the last
  // branch.
  const int channels = kind == JpegKind::Grey ? 1 : kind == JpegKind::Colour ? 3 : 4;
  request.samples = fixture::PhotoSamples(width, height, channels, seed);
  return request;
}

// Owns a temporary folder with two fixed paths in it, one for the source and one for the bitmap.
// SetUp only names the files; a test that needs a source calls WriteSource, and table tests reuse
// both paths from case to case.
class CoverPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/lyrafen_pipeline_XXXXXX";
    // A fatal failure in SetUp makes the test body be skipped, so no test runs without its folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    source_ = folder_ + "/cover.jpg.tmp";
    bitmap_ = folder_ + "/cover.bmp.tmp";
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so both files go first. Either may be missing, and the
    // failed remove is then ignored. A test that leaves another file in the folder would leave the
    // folder behind too.
    std::remove(source_.c_str());
    std::remove(bitmap_.c_str());
    rmdir(folder_.c_str());
  }

  // Opening with "wb" replaces the previous case's source. The assertions leave this helper only,
  // not the test that called it, but the failure is still recorded.
  void WriteSource(const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(source_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // Buffered bytes may reach the disk only at the close, so its result counts as part of the
    // write.
    ASSERT_EQ(std::fclose(file), 0);
  }

  // The cover the streaming paths make of the source file, as a bitmap; empty when they
  // leave the file to the chain.
  std::vector<uint8_t> StreamedFromFile(DecodeStatus* status = nullptr) {
    FILE* file = std::fopen(source_.c_str(), "rb");
    // ASSERT cannot be used in a function that returns a value, so the check is an EXPECT followed
    // by an early return.
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    Image cover;
    const DecodeStatus streamed = imaging::StreamCoverFile(file, cover);
    std::fclose(file);
    // The empty vector alone does not tell why nothing was streamed; a caller that cares passes a
    // status to receive the reason.
    if (status) *status = streamed;
    return streamed == DecodeStatus::kOk ? Encoded(cover) : std::vector<uint8_t>();
  }

  // The source streams (or is left to the chain) as expected, and the streamed cover and
  // the converted bitmap are both the whole chain's, byte for byte.
  void ExpectStreamedAsTheChain(DecodeStatus expected) {
    const std::vector<uint8_t> whole = WholeChainBitmap();
    // Without this check two failures would compare as equal empty vectors and the test would
    // pass.
    ASSERT_FALSE(whole.empty());
    DecodeStatus status = DecodeStatus::kOk;
    const std::vector<uint8_t> streamed = StreamedFromFile(&status);
    EXPECT_EQ(status, expected);
    // When the file is left to the chain there is no streamed cover to compare, and the conversion
    // below alone shows that the result is still right.
    if (status == DecodeStatus::kOk) {
      EXPECT_EQ(streamed, whole);
    }
    // Table tests share one bitmap path. Removing the file makes sure that the bytes read back
    // come from this conversion and not from the case before.
    std::remove(bitmap_.c_str());
    ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
    EXPECT_EQ(ReadFile(bitmap_), whole);
  }

  // The conversion as GetArtwork lays it out, on the whole decoded picture.
  std::vector<uint8_t> WholeChainBitmap() {
    Image image;
    const char* path = source_.c_str();
    bool loaded = false;
    // The formats are tried in turn, and the short circuit stops further loads after the first
    // success, so a later decoder cannot overwrite the picture.
    for (Format format : {Format::Jpeg, Format::Png, Format::Gif, Format::Bmp})
      loaded = loaded || imaging::LoadPictureFile(path, format, image) == DecodeStatus::kOk;
    if (!loaded) return {};
    // The order matters: resampling mixes sample values, which has no meaning for indexes into a
    // colour table, so colour pictures are raised to 24 bits first. In a grey picture the index is
    // the brightness, so it can stay at 8 bits.
    if (!imaging::IsGrayScale(image)) imaging::IncreaseBpp24(image);
    imaging::Resample75(image);
    return Encoded(image);
  }

  std::string folder_, source_, bitmap_;
};

TEST_F(CoverPipeline, ColourJpegBecomesAnAreaAveraged24BitCover) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(Photo(500, 500, JpegKind::Colour, 1));
  WriteSource(jpeg);
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  // A row of 75 pixels takes 225 bytes, padded to 228; 75 rows make 17100, and the 54 header bytes
  // bring it to 17154.
  ASSERT_EQ(bmp.size(), 17154u);
  // The offsets are those of the bitmap headers: 10 is the start of the pixels, 18 and 22 the
  // width and height, 28 the bits per pixel, 38 and 42 the two resolutions in pixels per metre.
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 18), 75u);
  EXPECT_EQ(Le32(bmp, 22), 75u);
  EXPECT_EQ(Le16(bmp, 28), 24);
  EXPECT_EQ(Le32(bmp, 38), 3780u);
  EXPECT_EQ(Le32(bmp, 42), 3780u);
  EXPECT_EQ(bmp, WholeChainBitmap());
  EXPECT_EQ(ReadFile(source_), jpeg) << "the source stays as it was";

  // Area averaging: each cover pixel is about the mean of its 6.67 x 6.67 footprint.
  Image decoded;
  ASSERT_EQ(imaging::LoadPictureFile(source_.c_str(), Format::Jpeg, decoded), DecodeStatus::kOk);
  // The footprint of the first cover pixel is taken as its 6 x 6 whole pixels, so the sum is
  // divided by 36. The partly covered seventh row and column are left out, which the tolerance of
  // 12 allows for. Both sides use the first byte of a pixel in the first stored row.
  long total = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) total += decoded.Row(y)[x * 3];
  EXPECT_NEAR(bmp[54], total / 36.0, 12.0);
}

// 600 x 400 grey: 8 bits with the grey table, and bilinear: with stripes four columns
// wide and sx = 8, every cover column samples the dark first column of a stripe pair,
// where an area mean would give mid-grey.
TEST_F(CoverPipeline, GreyJpegStaysEightBitAndIsBilinear) {
  JpegRequest request;
  request.width = 600;
  request.height = 400;
  request.kind = JpegKind::Grey;
  request.quality = 100;
  // With x / 4 % 2 columns 0 to 3 are dark (5) and 4 to 7 bright (250). Cover column x samples
  // source column 8x, and 8x / 4 = 2x is even, so it lands on dark each time.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) request.samples.push_back(x / 4 % 2 ? 250 : 5);
  WriteSource(EncodeJpeg(request));
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  // 54 header bytes and 256 table entries of 4 bytes make 1078, where the pixels begin. Rows of 75
  // bytes are padded to 76, and 75 of them add 5700, giving 6778.
  ASSERT_EQ(bmp.size(), 6778u);
  EXPECT_EQ(Le32(bmp, 10), 1078u);
  EXPECT_EQ(Le16(bmp, 28), 8);
  EXPECT_EQ(Le32(bmp, 46), 256u);
  for (int i = 0; i < 256; ++i) {
    const size_t at = 54 + size_t(i) * 4;
    // The table must be a plain ramp, entry i being i in blue, green and red with a zero fourth
    // byte, so that an index can be read as a brightness.
    ASSERT_TRUE(bmp[at] == i && bmp[at + 1] == i && bmp[at + 2] == i && bmp[at + 3] == 0) << i;
  }
  // Looks along stored row 30. The limit of 40 leaves room for JPEG error around 5 and stays far
  // below the 127 or so that an average of the stripes would give.
  for (int x = 0; x < 75; ++x) ASSERT_LT(bmp[1078 + 76 * 30 + size_t(x)], 40) << "column " << x;
  EXPECT_EQ(bmp, WholeChainBitmap());
}

TEST_F(CoverPipeline, SmallPngIsEnlargedTo24Bits) {
  std::vector<uint8_t> rgb;
  // Red grows by 5 with each column and green by 5 with each row, so a pixel's colour tells where
  // it came from. The largest value, 49 * 5 = 245, still fits a byte.
  for (int i = 0; i < 50 * 50; ++i) {
    rgb.push_back(uint8_t(i % 50 * 5));
    rgb.push_back(uint8_t(i / 50 * 5));
    rgb.push_back(90);
  }
  WriteSource(EncodePng(50, 50, rgb));
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  ASSERT_EQ(bmp.size(), 17154u);
  EXPECT_EQ(Le16(bmp, 28), 24);
  EXPECT_EQ(Le32(bmp, 38), 3780u);
  EXPECT_EQ(bmp, WholeChainBitmap());
  // Cover column 3 samples source column 2 (fx = 2): red 10. The top PNG row is stored
  // last, so stored row 0 is the PNG's row 49 (green 245).
  EXPECT_EQ(bmp[54 + 3 * 3 + 2], 10);
  EXPECT_EQ(bmp[54 + 3 * 3 + 1], 245);
  EXPECT_EQ(bmp[54 + 3 * 3 + 0], 90);
}

TEST_F(CoverPipeline, ExactlyCoverSizedIsWrittenAsDecoded) {
  JpegRequest request = Photo(75, 75, JpegKind::Colour, 3);
  // Unit 1 is dots per inch: 72 / 0.0254 rounds to 2835 per metre and 300 / 0.0254 to 11811. The
  // two differ so that swapped axes would be noticed.
  request.densityUnit = 1;
  request.xDensity = 72;
  request.yDensity = 300;
  WriteSource(EncodeJpeg(request));
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  ASSERT_EQ(bmp.size(), 17154u);
  EXPECT_EQ(Le32(bmp, 38), 2835u) << "the decoder's resolution, not 3780";
  EXPECT_EQ(Le32(bmp, 42), 11811u);
  Image decoded;
  ASSERT_EQ(imaging::LoadPictureFile(source_.c_str(), Format::Jpeg, decoded), DecodeStatus::kOk);
  // A 24-bit bitmap has no colour table here, so the decoded pixels must follow the 54 header
  // bytes unchanged; resampling at equal size would not be the same as copying.
  EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), bmp.begin() + 54));
  EXPECT_EQ(bmp, WholeChainBitmap());
}

// The reason is the refusal of the decoder whose format the file is.
TEST_F(CoverPipeline, UndecodableSourceWritesNoBitmapStaysAsItWasAndSaysWhy) {
  const std::string text = "this is not a picture in any format";
  std::vector<uint8_t> cutJpeg = EncodeJpeg(Photo(120, 90, JpegKind::Colour, 4));
  // Half the file keeps the start that marks it as a JPEG, so the reason is a truncated picture
  // and not an unrecognised one.
  cutJpeg.resize(cutJpeg.size() / 2);
  imaging_test::BmpLayout runPastRow;  // RLE8, a run of 4 in a row of 3
  runPastRow.width = 3;
  runPastRow.height = 2;
  runPastRow.bitsPerPixel = 8;
  runPastRow.compression = 1;
  runPastRow.table = imaging_test::DistinctTable(4);
  // The stream is one run of four pixels of index 1, then the end of the bitmap.
  runPastRow.pixels = {4, 1, 0, 1};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeStatus reason;
  };
  const Case cases[] = {
      {"text", std::vector<uint8_t>(text.begin(), text.end()), DecodeStatus::kUnrecognised},
      {"a JPEG cut in half", cutJpeg, DecodeStatus::kTruncated},
      {"an RLE bitmap whose run leaves its row", imaging_test::BuildBmp(runPastRow),
       DecodeStatus::kCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSource(c.bytes);
    // ConvertCover gives both the result and the reason, ConvertCoverFile just success or failure.
    // Both are run before the bitmap is looked for, so neither may leave a partial file.
    const imaging::CoverOutcome outcome = imaging::ConvertCover(source_.c_str(), bitmap_.c_str());
    EXPECT_EQ(outcome.result, CoverResult::Undecodable);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_FALSE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
    EXPECT_FALSE(Exists(bitmap_));
    EXPECT_EQ(ReadFile(source_), c.bytes);
    Image cover;
    EXPECT_EQ(imaging::ConvertCoverBytes(c.bytes.data(), c.bytes.size(), cover), c.reason);
    EXPECT_FALSE(cover.IsValid());
  }
}

TEST_F(CoverPipeline, MissingSourceAndUnwritableBitmap) {
  // Nothing has been written to the source path yet, so the open itself fails.
  const imaging::CoverOutcome missing = imaging::ConvertCover(source_.c_str(), bitmap_.c_str());
  EXPECT_EQ(missing.result, CoverResult::Unreadable);
  EXPECT_EQ(missing.reason, DecodeStatus::kUnreadable);
  EXPECT_FALSE(Exists(bitmap_));
  WriteSource(EncodeJpeg(Photo(80, 80, JpegKind::Colour, 5)));
  // The source is good here, so the failure can only come from the output. A folder that does not
  // exist stops root as well, which a write-protected one would not.
  const std::string nowhere = folder_ + "/no such folder/cover.bmp";
  EXPECT_EQ(imaging::ConvertCover(source_.c_str(), nowhere.c_str()).result,
            CoverResult::Unwritable);
  EXPECT_FALSE(imaging::ConvertCoverFile(source_.c_str(), nowhere.c_str()));
}

// The streaming path against the whole-picture chain, byte for byte.
TEST_F(CoverPipeline, StreamingGivesTheWholeChainsBytes) {
  // The sizes cover shrinking, enlarging, an exact fit and pictures that cross 75 in one direction
  // only, where a method chosen from one side alone would go wrong.
  struct Case {
    const char* name;
    int width, height;
    JpegKind kind;
    bool progressive;
  };
  const Case cases[] = {
      {"76 x 76 colour", 76, 76, JpegKind::Colour, false},
      {"odd 151 x 97 colour", 151, 97, JpegKind::Colour, false},
      {"300 x 300 colour", 300, 300, JpegKind::Colour, false},
      {"odd 233 x 181 colour, progressive", 233, 181, JpegKind::Colour, true},
      {"odd 177 x 89 grey", 177, 89, JpegKind::Grey, false},
      {"300 x 113 grey, progressive", 300, 113, JpegKind::Grey, true},
      {"99 x 140 CMYK", 99, 140, JpegKind::Cmyk, false},
      {"120 x 77 inverted CMYK", 120, 77, JpegKind::Ycck, false},
      {"exactly 75 x 75 colour", 75, 75, JpegKind::Colour, false},
      {"exactly 75 x 75 grey", 75, 75, JpegKind::Grey, false},
      {"smaller 31 x 17 colour", 31, 17, JpegKind::Colour, false},
      {"wider only 300 x 40", 300, 40, JpegKind::Colour, false},
      {"taller only 60 x 257", 60, 257, JpegKind::Colour, false},
      {"exactly 75 wide, taller", 75, 200, JpegKind::Colour, false},
  };
  // Each case gets its own noise, so a cover left over from another case cannot match.
  uint32_t seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegRequest request = Photo(c.width, c.height, c.kind, seed++);
    request.progressive = c.progressive;
    // 150 dots per inch is about 5906 per metre, not the 3780 of a resampled cover, so the
    // exact-size cases show whether the source's resolution is carried over.
    request.densityUnit = 1;
    request.xDensity = 150;
    request.yDensity = 150;
    const std::vector<uint8_t> jpeg = EncodeJpeg(request);
    WriteSource(jpeg);
    const std::vector<uint8_t> whole = WholeChainBitmap();
    ASSERT_FALSE(whole.empty());

    Image streamed;
    // The same JPEG is streamed from memory and then from the file, and both must equal the
    // reference.
    ASSERT_EQ(imaging::StreamJpegCover(jpeg.data(), jpeg.size(), streamed), DecodeStatus::kOk);
    EXPECT_EQ(Encoded(streamed), whole);
    EXPECT_EQ(StreamedFromFile(), whole);

    // Clears the bitmap of the previous case, so that the comparison below reads a fresh one.
    std::remove(bitmap_.c_str());
    ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
    EXPECT_EQ(ReadFile(bitmap_), whole);
  }
}

TEST_F(CoverPipeline, StreamingRefusesWhatIsNotAJpeg) {
  std::vector<uint8_t> rgb(30 * 20 * 3, 100);
  const std::vector<uint8_t> png = EncodePng(30, 20, rgb);
  Image cover;
  EXPECT_EQ(imaging::StreamJpegCover(png.data(), png.size(), cover), DecodeStatus::kUnrecognised);
  EXPECT_FALSE(cover.IsValid());
  // The bytes-level conversion still takes the PNG through the chain.
  ASSERT_EQ(imaging::ConvertCoverBytes(png.data(), png.size(), cover), DecodeStatus::kOk);
  // 30 x 20 is widened to the cover size, so the PNG was resampled and not just copied.
  EXPECT_EQ(cover.width, 75);
  EXPECT_EQ(cover.bitsPerPixel, 24);
}

// Collects what a row reader hands over, as a picture.
struct PictureCollector final : imaging::RowSink {
  Image picture;
  // Sets the picture up from the announced layout before rows arrive. The colour table is taken
  // over at 8 bits or fewer only, and a failed allocation or table is reported as false.
  bool Begin(const imaging::RowLayout& layout) override {
    if (!imaging::AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel))
      return false;
    if (layout.bitsPerPixel <= 8 && !picture.palette.Assign(layout.table, layout.tableEntries))
      return false;
    picture.xPixelsPerMeter = layout.xPixelsPerMeter;
    picture.yPixelsPerMeter = layout.yPixelsPerMeter;
    // The alpha plane is allocated only if the layout announces one. Otherwise it stays empty, and
    // the comparison with the decoder's picture then also checks that the announcement was right.
    return !layout.hasAlpha || picture.alpha.Allocate(size_t(layout.width) * layout.height);
  }
  // Lends out the picture's own storage, so a row is in place once the reader has filled it, and
  // RowDone has nothing left to copy.
  uint8_t* RowBuffer(int32_t row) override { return picture.Row(row); }
  // Alpha rows are one byte a pixel without padding, unlike the picture's rows, so the offset is
  // the row times the width.
  uint8_t* AlphaRowBuffer(int32_t row) override {
    return picture.alpha.data() + size_t(row) * size_t(picture.width);
  }
  bool RowDone(int32_t) override { return true; }
};

// Channels 0, 1 and 2 are blue, green and red; any other number gives the reserved byte.
uint8_t PaletteByte(const Image& image, size_t entry, int channel) {
  const imaging::RgbQuad& e = image.palette[entry];
  return channel == 0 ? e.blue : channel == 1 ? e.green : channel == 2 ? e.red : e.reserved;
}

// What a row reader handed over is the picture its decoder gives.
void ExpectSamePicture(const Image& rows, const Image& decoded) {
  EXPECT_EQ(rows.bitsPerPixel, decoded.bitsPerPixel);
  EXPECT_EQ(Values(rows.pixels), Values(decoded.pixels));
  EXPECT_EQ(Values(rows.alpha), Values(decoded.alpha));
  // The sizes must agree before the loop, which indexes both tables by the size of the first.
  ASSERT_EQ(rows.palette.size(), decoded.palette.size());
  for (size_t i = 0; i < rows.palette.size(); ++i)
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(PaletteByte(rows, i, c), PaletteByte(decoded, i, c)) << "entry " << i;
  EXPECT_EQ(rows.xPixelsPerMeter, decoded.xPixelsPerMeter);
  EXPECT_EQ(rows.yPixelsPerMeter, decoded.yPixelsPerMeter);
}

// The PNG kinds read row by row give DecodePng's rows, and the cover the chain gives; the
// others are left to the chain, with the same result.
TEST_F(CoverPipeline, PngStreamingGivesTheDecodersRowsAndTheChainsBytes) {
  struct Case {
    const char* name;
    uint32_t width, height;
    int colorType, bitDepth;
    // True for a kind the row reader takes, false for one it turns down with kUnsupported and the
    // whole-picture chain has to handle.
    bool streamed;
    bool interlaced = false;
    bool transparentColour = false;
    bool palette = false;
    uint32_t pixelsPerMeter = 0;
  };
  const Case cases[] = {
      {"RGB 8, 300 x 200", 300, 200, PNG_COLOR_TYPE_RGB, 8, true, false, false, false, 2835},
      {"RGB 16, odd 151 x 97", 151, 97, PNG_COLOR_TYPE_RGB, 16, true},
      {"grey 8, 200 x 100", 200, 100, PNG_COLOR_TYPE_GRAY, 8, true},
      {"grey 16, 90 x 120", 90, 120, PNG_COLOR_TYPE_GRAY, 16, true},
      {"RGBA 8, 160 x 160", 160, 160, PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"RGBA 8, exactly 75 x 75", 75, 75, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false, false,
       5000},
      {"RGB 8, smaller 30 x 20", 30, 20, PNG_COLOR_TYPE_RGB, 8, true},
      {"RGBA 16 is flattened", 120, 90, PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
      {"grey + alpha is flattened", 80, 81, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"RGB with a tRNS colour", 100, 90, PNG_COLOR_TYPE_RGB, 8, false, false, true},
      {"palette", 100, 100, PNG_COLOR_TYPE_PALETTE, 8, false, false, false, true},
      {"interlaced RGB 8", 130, 77, PNG_COLOR_TYPE_RGB, 8, false, true},
      {"grey 4", 90, 90, PNG_COLOR_TYPE_GRAY, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imaging_test::PngSpec layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.colorType = c.colorType;
    layout.bitDepth = c.bitDepth;
    layout.interlaced = c.interlaced;
    layout.pixelsPerMeter = c.pixelsPerMeter;
    const int channels = imaging_test::Channels(c.colorType);
    // The largest sample: 255 at 8 bits, 65535 at 16, 15 at 4, and index 16 for a palette.
    const uint32_t top = c.palette ? 16 : (1u << c.bitDepth) - 1;
    const std::vector<uint8_t> noise =
        fixture::PhotoSamples(int(c.width), int(c.height), channels, c.width + c.height);
    // Stretches noise of 0 to 255 over the range up to `top`: 255 gives exactly `top`, so at 16
    // bits a sample is the noise times 257.
    for (size_t i = 0; i < noise.size(); ++i) layout.samples.push_back(uint16_t(noise[i] * top / 255));
    if (c.palette) {
      // Index 16 can occur, since 255 * 16 / 255 = 16, so the palette needs 17 entries and the
      // loop includes 16.
      for (int i = 0; i <= 16; ++i)
        layout.palette.push_back(png_color{uint8_t(i * 15), uint8_t(200 - i * 7), uint8_t(i * i)});
    }
    if (c.transparentColour) {
      layout.hasTrnsColor = true;
      // Takes the colour of the first pixel, so at least one pixel really is transparent.
      layout.trnsColor.red = layout.samples[0];
      layout.trnsColor.green = layout.samples[1];
      layout.trnsColor.blue = layout.samples[2];
    }
    const std::vector<uint8_t> png = imaging_test::WritePng(layout);
    ASSERT_FALSE(png.empty());
    WriteSource(png);

    // The row reader is first run by itself with a collecting sink, which shows its rows before
    // any resampling hides a difference.
    FILE* file = std::fopen(source_.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PictureCollector rows;
    uint64_t bytesRead = 0;
    const DecodeStatus streamed = imaging::DecodePngFileRows(file, rows, bytesRead);
    std::fclose(file);
    EXPECT_EQ(streamed, c.streamed ? DecodeStatus::kOk : DecodeStatus::kUnsupported);
    if (streamed == DecodeStatus::kOk) {
      Image decoded;
      ASSERT_EQ(imaging::DecodePng(png.data(), png.size(), decoded), DecodeStatus::kOk);
      ExpectSamePicture(rows.picture, decoded);
    }
    // Passes on the status just measured, so the cover streaming must accept or leave the file
    // exactly as the row reader did.
    ExpectStreamedAsTheChain(streamed);
  }
}

// Indexes below `entries` with the smooth areas and noise of a photograph.
std::vector<uint8_t> PhotoIndexes(int width, int height, int entries, uint32_t seed) {
  std::vector<uint8_t> indexes = fixture::PhotoSamples(width, height, 1, seed);
  // Dividing by 256 keeps the result below `entries`: with 12 entries the largest index is 255 *
  // 12 / 256 = 11.
  for (uint8_t& index : indexes) index = uint8_t(index * entries / 256);
  return indexes;
}

// Rows as an uncompressed bitmap stores them, each padded to 4 bytes: one index a pixel
// packed at `bits` a pixel, or `bits / 8` bytes a pixel as they are.
std::vector<uint8_t> StoredRows(const std::vector<uint8_t>& values, int width, int height,
                                int bits) {
  const size_t stride = Image::StrideFor(width, uint16_t(bits));
  // The rows start as zeros because the packing below ORs bits in, and the padding bytes are never
  // written.
  std::vector<uint8_t> rows(stride * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rows.data() + stride * size_t(y);
    if (bits >= 8) {
      const size_t bytes = size_t(width) * size_t(bits / 8);
      // The input has no padding, so it advances by the bytes of the pixels while the output
      // advances by the stride.
      std::copy_n(values.begin() + long(bytes) * y, bytes, row);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const size_t bit = size_t(x) * size_t(bits);
      // The leftmost pixel goes into the highest bits. At 4 bits pixel 0 is shifted by 4 and pixel
      // 1 by 0; at 1 bit pixel 9 goes into byte 1, shifted by 6.
      row[bit / 8] |= uint8_t(values[size_t(y) * width + x] << (8 - bits - bit % 8));
    }
  }
  return rows;
}

// RLE8 or RLE4 of one row's indexes from column `from` to `to`: a run wherever an index
// repeats three times or more, absolute runs between, single runs for one or two indexes.
void AppendRleSegment(std::vector<uint8_t>& out, const uint8_t* row, int from, int to,
                      bool fourBits) {
  // An RLE4 run alternates between the two halves of its value byte, so the index is put in both:
  // 5 becomes 0x55.
  auto runValue = [&](uint8_t index) { return fourBits ? uint8_t(index << 4 | index) : index; };
  auto runOfThree = [&](int x) { return x + 2 < to && row[x] == row[x + 1] && row[x] == row[x + 2]; };
  for (int x = from; x < to;) {
    // A length is a single byte, so runs and absolute runs both stop at 255 and longer stretches
    // are split.
    int run = 1;
    while (x + run < to && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 3) {
      out.insert(out.end(), {uint8_t(run), runValue(row[x])});
      x += run;
      continue;
    }
    // Gathers pixels up to the next run of three. No such run starts at x itself, or the branch
    // above would have taken it, so the count is at least 1 and the outer loop always moves on.
    int count = 0;
    while (x + count < to && count < 255 && !runOfThree(x + count)) ++count;
    // An absolute run needs at least three pixels: after a zero byte the counts 0, 1 and 2 mean
    // end of line, end of bitmap and delta. One or two pixels are therefore written as runs of
    // length 1.
    if (count < 3) {
      for (int i = 0; i < count; ++i) out.insert(out.end(), {1, runValue(row[x + i])});
    } else {
      out.insert(out.end(), {0, uint8_t(count)});
      std::vector<uint8_t> bytes;
      // At 4 bits two indexes share a byte, the first in the high half: 1, 2, 3 become 0x12 and
      // 0x30.
      for (int i = 0; i < count; ++i) {
        if (!fourBits) bytes.push_back(row[x + i]);
        else if (i % 2 == 0) bytes.push_back(uint8_t(row[x + i] << 4));
        else bytes.back() = uint8_t(bytes.back() | row[x + i]);
      }
      if (bytes.size() % 2) bytes.push_back(0);  // absolute runs end on a 16-bit boundary
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    x += count;
  }
}

// An RLE stream of rows of indexes (stored row 0 first) that uses every command: runs and
// absolute runs, line ends, a delta from the middle of a third of the way up to five
// columns further two rows up, and the end of the bitmap three rows before the top.
std::vector<uint8_t> RleRows(const std::vector<uint8_t>& indexes, int width, int height,
                             bool fourBits) {
  std::vector<uint8_t> out;
  // At 170 x 110 the delta starts in row 36 at column 85 and lands in row 38 at column 90. The
  // rest of row 36, all of row 37 and the first 90 columns of row 38 get no data.
  const int deltaRow = height / 3, half = width / 2;
  for (int y = 0; y < height - 3; ++y) {
    const uint8_t* row = indexes.data() + size_t(y) * size_t(width);
    if (y == deltaRow) {
      AppendRleSegment(out, row, 0, half, fourBits);
      // Zero and 2 announce a delta; the next two bytes are the columns to the right and the rows
      // up.
      out.insert(out.end(), {0, 2, 5, 2});
      // Keeps the loop in step with the position in the stream. Without it rows 37 and 38 of the
      // example would be written again, above their place.
      y += 2;
      row += 2 * size_t(width);
      AppendRleSegment(out, row, half + 5, width, fourBits);
    } else {
      AppendRleSegment(out, row, 0, width, fourBits);
    }
    out.insert(out.end(), {0, 0});
  }
  // The end mark comes with three rows still unwritten, so the file reader and the decoder have to
  // agree on what those hold.
  out.insert(out.end(), {0, 1});
  return out;
}

// One file together with the decoder that reads it from memory and the row reader that takes it
// from a FILE. The refusal test uses the same type with a failure in `streamed`, which both
// functions must then return.
struct StreamCase {
  std::string name;
  std::vector<uint8_t> file;
  DecodeStatus (*decode)(const uint8_t*, size_t, Image&);
  DecodeStatus (*decodeFileRows)(FILE*, imaging::RowSink&, uint64_t&);
  DecodeStatus streamed;  // kOk, or kUnsupported for a kind left to the chain
};

std::vector<StreamCase> BmpStreamCases() {
  using imaging_test::BmpLayout;
  struct Kind {
    const char* name;
    int width, height;  // negative height: top-down
    uint16_t bits;
    // 0 stands for plain rows, 1 for RLE8, 2 for RLE4 and 3 for bit fields described by masks.
    uint32_t compression;
    int entries;  // table entries, 0 for direct colour
    bool grey;
    uint32_t headerSize;
  };
  const Kind kinds[] = {
      {"24-bit bottom-up 160 x 120", 160, 120, 24, 0, 0, false, 40},
      {"24-bit top-down, odd 151 x 97", 151, -97, 24, 0, 0, false, 40},
      {"32-bit bit fields 90 x 80", 90, 80, 32, 3, 0, false, 40},
      {"16-bit 5-5-5, narrower 60 x 200", 60, 200, 16, 0, 0, false, 124},
      {"8-bit colours 200 x 130", 200, 130, 8, 0, 256, false, 40},
      {"8-bit grey table 120 x 90", 120, 90, 8, 0, 256, true, 40},
      {"4-bit, 12 colours, top-down 99 x 100", 99, -100, 4, 0, 12, false, 40},
      {"1-bit top-down 301 x 77", 301, -77, 1, 0, 2, false, 40},
      {"OS/2 core 8-bit 80 x 81", 80, 81, 8, 0, 256, false, 12},
      {"RLE8 170 x 110", 170, 110, 8, 1, 200, false, 40},
      {"RLE8 grey table 90 x 100", 90, 100, 8, 1, 256, true, 40},
      {"RLE4 140 x 96", 140, 96, 4, 2, 16, false, 40},
      {"8-bit colours, exactly 75 x 75", 75, 75, 8, 0, 256, false, 40},
      {"8-bit grey, exactly 75 x 75", 75, 75, 8, 0, 256, true, 40},
      {"24-bit, smaller 40 x 30", 40, 30, 24, 0, 0, false, 40},
  };
  std::vector<StreamCase> cases;
  uint32_t seed = 40;
  for (const Kind& k : kinds) {
    // The sign of the height gives only the row order, so the pixel data is built from its
    // absolute value.
    const int rows = k.height < 0 ? -k.height : k.height;
    BmpLayout s;
    s.headerSize = k.headerSize;
    s.width = k.width;
    s.height = k.height;
    s.bitsPerPixel = k.bits;
    s.compression = k.compression;
    // Three fields of ten bits: red in bits 20 to 29, green in 10 to 19 and blue in 0 to 9. They
    // do not fall on byte boundaries, so a reader cannot just copy bytes.
    if (k.compression == 3) s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
    if (k.entries) {
      // The 12-byte core header has no field for a colour count, so its table must hold all 256
      // entries, and those take 3 bytes each instead of 4.
      s.colorsUsed = k.headerSize == 12 ? 0 : uint32_t(k.entries);
      s.table = k.grey ? imaging_test::GreyTable(k.entries)
                       : imaging_test::DistinctTable(k.entries, k.headerSize == 12 ? 3 : 4);
      const std::vector<uint8_t> indexes = PhotoIndexes(k.width, rows, k.entries, seed++);
      // Compressed kinds go through the RLE writer, with compression 2 choosing four bits; the
      // others are packed as plain rows.
      s.pixels = k.compression ? RleRows(indexes, k.width, rows, k.compression == 2)
                               : StoredRows(indexes, k.width, rows, k.bits);
    } else {
      // Direct colour uses noise as raw bytes, 2, 3 or 4 a pixel, so the 16-bit and 32-bit values
      // are arbitrary bit patterns.
      s.pixels = StoredRows(fixture::PhotoSamples(k.width, rows, k.bits / 8, seed++), k.width,
                            rows, k.bits);
    }
    cases.push_back({std::string("BMP ") + k.name, imaging_test::BuildBmp(s), imaging::DecodeBmp,
                     imaging::DecodeBmpFileRows, DecodeStatus::kOk});
  }
  return cases;
}

std::vector<StreamCase> GifStreamCases() {
  using imaging_test::GifSpec;
  struct Kind {
    const char* name;
    uint16_t width, height;
    int entries;
    // `grey` selects a grey global table, which keeps the cover at 8 bits. `interlaced` stores the
    // rows out of order, and the row reader is expected to turn that down.
    bool grey, interlaced;
  };
  const Kind kinds[] = {
      {"256 colours 200 x 150", 200, 150, 256, false, false},
      {"16 colours, odd 97 x 131", 97, 131, 16, false, false},
      {"2 colours 160 x 90", 160, 90, 2, false, false},
      {"grey ramp 120 x 80", 120, 80, 256, true, false},
      {"64 colours, exactly 75 x 75", 75, 75, 64, false, false},
      {"8 colours, smaller 40 x 30", 40, 30, 8, false, false},
      {"interlaced 120 x 90", 120, 90, 256, false, true},
  };
  std::vector<StreamCase> cases;
  uint32_t seed = 70;
  for (const Kind& k : kinds) {
    GifSpec s;
    s.width = k.width;
    s.height = k.height;
    s.globalEntries = k.entries;
    s.greyGlobal = k.grey;
    s.interlaced = k.interlaced;
    s.pixels = PhotoIndexes(k.width, k.height, k.entries, seed++);
    cases.push_back({std::string("GIF ") + k.name, imaging_test::BuildGif(s), imaging::DecodeGif,
                     imaging::DecodeGifFileRows,
                     k.interlaced ? DecodeStatus::kUnsupported : DecodeStatus::kOk});
  }
  return cases;
}

// BMP and GIF files are read row by row from the file into the resampler: the rows are the
// decoders', and the cover is the chain's byte for byte, whether the chain raises the
// picture to 24 bits (colour tables), resamples it at its own depth (grey tables) or
// copies it (75 x 75). Interlaced GIFs are left to the chain, with the same result.
TEST_F(CoverPipeline, BmpAndGifStreamingGiveTheDecodersRowsAndTheChainsBytes) {
  std::vector<StreamCase> cases = BmpStreamCases();
  // The returned vector lives until the loop ends and is not used again, so its cases, with their
  // file bytes, are moved and not copied.
  for (StreamCase& c : GifStreamCases()) cases.push_back(std::move(c));
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSource(c.file);
    FILE* file = std::fopen(source_.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PictureCollector rows;
    uint64_t bytesRead = 0;
    const DecodeStatus streamed = c.decodeFileRows(file, rows, bytesRead);
    std::fclose(file);
    EXPECT_EQ(streamed, c.streamed);
    // A reader may stop before the end of the file, but it cannot report more bytes than the file
    // holds.
    EXPECT_LE(bytesRead, c.file.size());
    if (streamed == DecodeStatus::kOk) {
      Image decoded;
      ASSERT_EQ(c.decode(c.file.data(), c.file.size(), decoded), DecodeStatus::kOk);
      ExpectSamePicture(rows.picture, decoded);
    }
    // Uses the expected status and not the measured one, so a kind that stops streaming fails here
    // too.
    ExpectStreamedAsTheChain(c.streamed);
  }
}

// A broken file read from a file is refused for the reason its decoder gives in memory,
// and the streaming paths leave it to the chain, which refuses it alike.
TEST_F(CoverPipeline, FileRowReadersRefuseAsTheDecodersDo) {
  imaging_test::BmpLayout bmp;
  bmp.width = 120;
  bmp.height = 90;
  bmp.pixels = StoredRows(fixture::PhotoSamples(120, 90, 3, 3), 120, 90, 24);
  imaging_test::GifSpec gif;
  gif.width = 120;
  gif.height = 90;
  gif.globalEntries = 32;
  gif.pixels = PhotoIndexes(120, 90, 32, 4);
  std::vector<StreamCase> cases;
  // Here `reason` is the one refusal expected from the decoder, the row reader and the conversion.
  // The two layouts are changed step by step between calls, so the order of the cases matters.
  auto add = [&](const std::string& name, std::vector<uint8_t> file, bool isBmp,
                 DecodeStatus reason) {
    cases.push_back({name, std::move(file), isBmp ? imaging::DecodeBmp : imaging::DecodeGif,
                     isBmp ? imaging::DecodeBmpFileRows : imaging::DecodeGifFileRows, reason});
  };
  std::vector<uint8_t> cutBmp = imaging_test::BuildBmp(bmp);
  // A stored row is 360 bytes, so cutting 100 leaves the last row incomplete and the others whole.
  cutBmp.resize(cutBmp.size() - 100);
  add("BMP cut in its last row", cutBmp, true, DecodeStatus::kTruncated);
  bmp.bitsPerPixel = 8;
  bmp.colorsUsed = 10;
  bmp.table = imaging_test::DistinctTable(10);
  std::vector<uint8_t> indexes = PhotoIndexes(120, 90, 10, 5);
  // The table has entries 0 to 9, so 10 is the first index outside it. Value 5000 lies in stored
  // row 41, column 80, so many good rows are delivered before the fault.
  indexes[5000] = 10;
  bmp.pixels = StoredRows(indexes, 120, 90, 8);
  add("BMP naming an eleventh entry of ten", imaging_test::BuildBmp(bmp), true,
      DecodeStatus::kBadPalette);
  bmp.compression = 1;
  // Two line ends move to the third row, then a run of 200 exceeds the width of 120; the end mark
  // comes after it.
  bmp.pixels = {0, 0, 0, 0, 200, 1, 0, 1};
  add("RLE8 run past its row", imaging_test::BuildBmp(bmp), true, DecodeStatus::kCorrupt);
  std::vector<uint8_t> cutGif = imaging_test::BuildGif(gif);
  cutGif.resize(cutGif.size() / 2);
  add("GIF cut in its image data", cutGif, false, DecodeStatus::kTruncated);
  gif.minCodeSize = 6;  // literals up to 63 against a 32-entry table
  // 40 can be written as a literal at code size 6, yet lies outside the 32 entries, so the stream
  // is valid and only the table lookup fails.
  gif.pixels[5000] = 40;
  add("GIF naming an index past its table", imaging_test::BuildGif(gif), false,
      DecodeStatus::kBadPalette);
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSource(c.file);
    Image decoded;
    // The decoder's refusal is checked first, as it is the standard the file reader is held to.
    ASSERT_EQ(c.decode(c.file.data(), c.file.size(), decoded), c.streamed);
    FILE* file = std::fopen(source_.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PictureCollector rows;
    uint64_t bytesRead = 0;
    EXPECT_EQ(c.decodeFileRows(file, rows, bytesRead), c.streamed);
    std::fclose(file);
    DecodeStatus status = DecodeStatus::kOk;
    // No partial cover may come out, even where good rows were already resampled before the fault.
    EXPECT_TRUE(StreamedFromFile(&status).empty());
    EXPECT_EQ(status, c.streamed);
    const imaging::CoverOutcome outcome = imaging::ConvertCover(source_.c_str(), bitmap_.c_str());
    EXPECT_EQ(outcome.result, CoverResult::Undecodable);
    EXPECT_EQ(outcome.reason, c.streamed);
  }
}

// A file over the cap is not converted, on the streaming path, the chain or from bytes,
// even when it starts as a picture that streams; one at the cap is.
TEST_F(CoverPipeline, FileOverTheCapIsRefusedOnEveryPath) {
  imaging_test::BmpLayout layout;
  layout.width = 80;
  layout.height = 80;
  layout.pixels = StoredRows(fixture::PhotoSamples(80, 80, 3, 6), 80, 80, 24);
  std::vector<uint8_t> bytes = imaging_test::BuildBmp(layout);
  // The two sizes lie on either side of the limit, one byte apart, so an off-by-one comparison
  // fails one of them.
  for (size_t size : {imaging::kMaxPictureFileSize, imaging::kMaxPictureFileSize + 1}) {
    const bool over = size > imaging::kMaxPictureFileSize;
    SCOPED_TRACE(over ? "one byte over the cap" : "at the cap");
    // The picture itself stays complete at both sizes, so only the length of the file can be the
    // cause of a refusal.
    bytes.resize(size);  // zeros after the picture
    WriteSource(bytes);
    DecodeStatus status = DecodeStatus::kOk;
    EXPECT_EQ(StreamedFromFile(&status).empty(), over);
    EXPECT_EQ(status, over ? DecodeStatus::kUnreadable : DecodeStatus::kOk);
    const imaging::CoverOutcome outcome = imaging::ConvertCover(source_.c_str(), bitmap_.c_str());
    // The bitmap written at the cap is still there in the second round, so the outcome is checked
    // and not the file's existence.
    EXPECT_EQ(outcome.result, over ? CoverResult::Unreadable : CoverResult::Written);
    Image cover;
    EXPECT_EQ(imaging::ConvertCoverBytes(bytes.data(), bytes.size(), cover),
              over ? DecodeStatus::kUnreadable : DecodeStatus::kOk);
    EXPECT_EQ(cover.IsValid(), !over);
  }
}

TEST_F(CoverPipeline, DamagedPngIsLeftToTheChain) {
  imaging_test::PngSpec layout;
  layout.width = 120;
  layout.height = 80;
  layout.samples.assign(120 * 80 * 3, 0);
  for (size_t i = 0; i < layout.samples.size(); ++i) layout.samples[i] = uint16_t(i * 7 % 256);
  std::vector<uint8_t> png = imaging_test::WritePng(layout);
  // The assertion covers a chunk that was not found; otherwise the line below would change a byte
  // near the start of the file.
  const size_t data = imaging_test::FindChunk(png, "IDAT");
  ASSERT_GT(data, 0u);
  png[data + 20] ^= 0x5A;  // the CRC no longer matches
  WriteSource(png);
  FILE* file = std::fopen(source_.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  PictureCollector rows;
  uint64_t bytesRead = 0;
  // The row reader calls this kind of PNG corrupt, not unsupported. The conversion still ends with
  // the same reason and writes no bitmap, although rows may already have been handed over.
  EXPECT_EQ(imaging::DecodePngFileRows(file, rows, bytesRead), DecodeStatus::kCorrupt);
  std::fclose(file);
  const imaging::CoverOutcome outcome = imaging::ConvertCover(source_.c_str(), bitmap_.c_str());
  EXPECT_EQ(outcome.result, CoverResult::Undecodable);
  EXPECT_EQ(outcome.reason, DecodeStatus::kCorrupt);
  EXPECT_FALSE(Exists(bitmap_));
}

}  // namespace
