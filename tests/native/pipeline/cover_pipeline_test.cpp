#include "cover_pipeline.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_write.h"
#include "convert.h"
#include "image_file.h"
#include "jpeg_fixture.h"
#include "png_builder.h"
#include "png_decode.h"
#include "png_rows.h"
#include "resample.h"

namespace {

using fixture::EncodeJpeg;
using fixture::JpegKind;
using fixture::JpegRequest;
using imaging::Format;
using imaging::Image;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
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
  const int channels = kind == JpegKind::Grey ? 1 : kind == JpegKind::Colour ? 3 : 4;
  request.samples = fixture::PhotoSamples(width, height, channels, seed);
  return request;
}

class CoverPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lyrafen_pipeline_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    source_ = folder_ + "/cover.jpg.tmp";
    bitmap_ = folder_ + "/cover.bmp.tmp";
  }
  void TearDown() override {
    std::remove(source_.c_str());
    std::remove(bitmap_.c_str());
    rmdir(folder_.c_str());
  }

  void WriteSource(const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(source_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
  }

  // The conversion as GetArtwork lays it out, on the whole decoded picture.
  std::vector<uint8_t> WholeChainBitmap() {
    Image image;
    const char* path = source_.c_str();
    if (!imaging::LoadPictureFile(path, Format::Jpeg, image) &&
        !imaging::LoadPictureFile(path, Format::Png, image) &&
        !imaging::LoadPictureFile(path, Format::Gif, image) &&
        !imaging::LoadPictureFile(path, Format::Bmp, image))
      return {};
    if (!imaging::IsGrayScale(image)) imaging::IncreaseBpp24(image);
    imaging::Resample75(image);
    return imaging::EncodeBmp(image);
  }

  std::string folder_, source_, bitmap_;
};

TEST_F(CoverPipeline, ColourJpegBecomesAnAreaAveraged24BitCover) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(Photo(500, 500, JpegKind::Colour, 1));
  WriteSource(jpeg);
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  ASSERT_EQ(bmp.size(), 17154u);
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
  ASSERT_TRUE(imaging::LoadPictureFile(source_.c_str(), Format::Jpeg, decoded));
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
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) request.samples.push_back(x / 4 % 2 ? 250 : 5);
  WriteSource(EncodeJpeg(request));
  ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  const std::vector<uint8_t> bmp = ReadFile(bitmap_);
  ASSERT_EQ(bmp.size(), 6778u);
  EXPECT_EQ(Le32(bmp, 10), 1078u);
  EXPECT_EQ(Le16(bmp, 28), 8);
  EXPECT_EQ(Le32(bmp, 46), 256u);
  for (int i = 0; i < 256; ++i) {
    const size_t at = 54 + size_t(i) * 4;
    ASSERT_TRUE(bmp[at] == i && bmp[at + 1] == i && bmp[at + 2] == i && bmp[at + 3] == 0) << i;
  }
  for (int x = 0; x < 75; ++x) ASSERT_LT(bmp[1078 + 76 * 30 + size_t(x)], 40) << "column " << x;
  EXPECT_EQ(bmp, WholeChainBitmap());
}

TEST_F(CoverPipeline, SmallPngIsEnlargedTo24Bits) {
  std::vector<uint8_t> rgb;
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
  ASSERT_TRUE(imaging::LoadPictureFile(source_.c_str(), Format::Jpeg, decoded));
  EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), bmp.begin() + 54));
  EXPECT_EQ(bmp, WholeChainBitmap());
}

TEST_F(CoverPipeline, UndecodableSourceWritesNoBitmapAndStaysAsItWas) {
  const std::string text = "this is not a picture in any format";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  WriteSource(bytes);
  EXPECT_EQ(imaging::ConvertCover(source_.c_str(), bitmap_.c_str()),
            imaging::CoverResult::Undecodable);
  EXPECT_FALSE(Exists(bitmap_));
  EXPECT_EQ(ReadFile(source_), bytes);

  // A damaged JPEG that no decoder takes either.
  std::vector<uint8_t> cut = EncodeJpeg(Photo(120, 90, JpegKind::Colour, 4));
  cut.resize(cut.size() / 2);
  WriteSource(cut);
  EXPECT_FALSE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  EXPECT_FALSE(Exists(bitmap_));
  EXPECT_EQ(ReadFile(source_), cut);
}

TEST_F(CoverPipeline, MissingSourceAndUnwritableBitmap) {
  EXPECT_EQ(imaging::ConvertCover(source_.c_str(), bitmap_.c_str()),
            imaging::CoverResult::Unreadable);
  EXPECT_FALSE(Exists(bitmap_));
  WriteSource(EncodeJpeg(Photo(80, 80, JpegKind::Colour, 5)));
  const std::string nowhere = folder_ + "/no such folder/cover.bmp";
  EXPECT_EQ(imaging::ConvertCover(source_.c_str(), nowhere.c_str()),
            imaging::CoverResult::Unwritable);
  EXPECT_FALSE(imaging::ConvertCoverFile(source_.c_str(), nowhere.c_str()));
}

// The streaming path against the whole-picture chain, byte for byte.
TEST_F(CoverPipeline, StreamingGivesTheWholeChainsBytes) {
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
  uint32_t seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegRequest request = Photo(c.width, c.height, c.kind, seed++);
    request.progressive = c.progressive;
    request.densityUnit = 1;
    request.xDensity = 150;
    request.yDensity = 150;
    const std::vector<uint8_t> jpeg = EncodeJpeg(request);
    WriteSource(jpeg);
    const std::vector<uint8_t> whole = WholeChainBitmap();
    ASSERT_FALSE(whole.empty());

    Image streamed;
    ASSERT_TRUE(imaging::StreamJpegCover(jpeg.data(), jpeg.size(), streamed));
    EXPECT_EQ(imaging::EncodeBmp(streamed), whole);

    std::remove(bitmap_.c_str());
    ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
    EXPECT_EQ(ReadFile(bitmap_), whole);
  }
}

TEST_F(CoverPipeline, StreamingRefusesWhatIsNotAJpeg) {
  std::vector<uint8_t> rgb(30 * 20 * 3, 100);
  const std::vector<uint8_t> png = EncodePng(30, 20, rgb);
  Image cover;
  EXPECT_FALSE(imaging::StreamJpegCover(png.data(), png.size(), cover));
  EXPECT_FALSE(cover.IsValid());
  // The bytes-level conversion still takes the PNG through the chain.
  ASSERT_TRUE(imaging::ConvertCoverBytes(png.data(), png.size(), cover));
  EXPECT_EQ(cover.width, 75);
  EXPECT_EQ(cover.bitsPerPixel, 24);
}

// Collects what DecodePngFileRows hands over, as a picture.
struct PictureCollector final : imaging::RowSink {
  Image picture;
  std::vector<uint8_t> alpha;
  bool Begin(const imaging::RowLayout& layout) override {
    if (!imaging::AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel))
      return false;
    picture.xPixelsPerMeter = layout.xPixelsPerMeter;
    picture.yPixelsPerMeter = layout.yPixelsPerMeter;
    if (layout.hasAlpha) picture.alpha.assign(size_t(layout.width) * layout.height, 0);
    return true;
  }
  uint8_t* RowBuffer(int32_t row) override { return picture.Row(row); }
  uint8_t* AlphaRowBuffer(int32_t row) override {
    return picture.alpha.data() + size_t(row) * size_t(picture.width);
  }
  bool RowDone(int32_t) override { return true; }
};

// The PNG kinds read row by row give DecodePng's rows, and the cover the chain gives; the
// others are left to the chain, with the same result.
TEST_F(CoverPipeline, PngStreamingGivesTheDecodersRowsAndTheChainsBytes) {
  struct Case {
    const char* name;
    uint32_t width, height;
    int colorType, bitDepth;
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
    const uint32_t top = c.palette ? 16 : (1u << c.bitDepth) - 1;
    const std::vector<uint8_t> noise =
        fixture::PhotoSamples(int(c.width), int(c.height), channels, c.width + c.height);
    for (size_t i = 0; i < noise.size(); ++i) layout.samples.push_back(uint16_t(noise[i] * top / 255));
    if (c.palette) {
      for (int i = 0; i <= 16; ++i)
        layout.palette.push_back(png_color{uint8_t(i * 15), uint8_t(200 - i * 7), uint8_t(i * i)});
    }
    if (c.transparentColour) {
      layout.hasTrnsColor = true;
      layout.trnsColor.red = layout.samples[0];
      layout.trnsColor.green = layout.samples[1];
      layout.trnsColor.blue = layout.samples[2];
    }
    const std::vector<uint8_t> png = imaging_test::WritePng(layout);
    ASSERT_FALSE(png.empty());
    WriteSource(png);

    FILE* file = std::fopen(source_.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    PictureCollector rows;
    uint64_t bytesRead = 0;
    const bool streamed = imaging::DecodePngFileRows(file, rows, bytesRead);
    std::fclose(file);
    EXPECT_EQ(streamed, c.streamed);
    if (streamed) {
      Image decoded;
      ASSERT_TRUE(imaging::DecodePng(png.data(), png.size(), decoded));
      EXPECT_EQ(rows.picture.pixels, decoded.pixels);
      EXPECT_EQ(rows.picture.alpha, decoded.alpha);
      EXPECT_EQ(rows.picture.xPixelsPerMeter, decoded.xPixelsPerMeter);
    }

    const std::vector<uint8_t> whole = WholeChainBitmap();
    ASSERT_FALSE(whole.empty());
    std::remove(bitmap_.c_str());
    ASSERT_TRUE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
    EXPECT_EQ(ReadFile(bitmap_), whole);
  }
}

TEST_F(CoverPipeline, DamagedPngIsLeftToTheChain) {
  imaging_test::PngSpec layout;
  layout.width = 120;
  layout.height = 80;
  layout.samples.assign(120 * 80 * 3, 0);
  for (size_t i = 0; i < layout.samples.size(); ++i) layout.samples[i] = uint16_t(i * 7 % 256);
  std::vector<uint8_t> png = imaging_test::WritePng(layout);
  const size_t data = imaging_test::FindChunk(png, "IDAT");
  ASSERT_GT(data, 0u);
  png[data + 20] ^= 0x5A;  // the CRC no longer matches
  WriteSource(png);
  FILE* file = std::fopen(source_.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  PictureCollector rows;
  uint64_t bytesRead = 0;
  EXPECT_FALSE(imaging::DecodePngFileRows(file, rows, bytesRead));
  std::fclose(file);
  EXPECT_FALSE(imaging::ConvertCoverFile(source_.c_str(), bitmap_.c_str()));
  EXPECT_FALSE(Exists(bitmap_));
}

}  // namespace
