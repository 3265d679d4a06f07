/*
 * Runs generated BMP, GIF, PNG and JPEG pictures, whole and damaged, through the picture loaders,
 * either straight from memory or by way of a temporary file. A builder returns the bytes,
 * WriteTemp puts them on disk, the loader gets the path and a requested format, and the test
 * compares status, size and pixels. The four pictures are one row high and 2, 3, 4 and 5 pixels
 * wide, so the width alone tells which one was decoded.
 */
#include "image_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bmp_builder.h"
#include "buffer_values.h"
#include "gif_builder.h"
#include "jpeg_encode.h"
#include "png_builder.h"
#include "status_print.h"

namespace {

using imaging::DecodeStatus;
using imaging::Format;
using imaging::Image;
using imaging::LoadPictureBytes;
using imaging::LoadPictureFile;
using imaging_test::Values;

std::vector<uint8_t> SmallBmp() {
  imaging_test::BmpLayout s;
  s.width = 2;
  // The row is 8 bytes long because BMP rows take a multiple of 4 bytes.
  s.pixels = {1, 2, 3, 4, 5, 6, 0, 0};
  return imaging_test::BuildBmp(s);
}

std::vector<uint8_t> SmallGif() {
  imaging_test::GifSpec s;
  s.width = 3;
  s.pixels = {0, 1, 2};
  return imaging_test::BuildGif(s);
}

std::vector<uint8_t> SmallPng() {
  imaging_test::PngSpec s;
  s.width = 4;
  // 4 RGB pixels of 3 samples, as PngSpec defaults to RGB and a height of 1.
  s.samples.assign(12, 9);
  return imaging_test::WritePng(s);
}

std::vector<uint8_t> SmallJpeg() {
  encode::JpegRequest request;
  request.width = 5;
  request.height = 1;
  request.samples.assign(15, 0);
  return encode::EncodeJpeg(request);
}

// Binary mode keeps bytes of value 10 from being translated, and truncation drops the tail of a
// longer file left under the same name. The stream closes as the function returns, so the bytes
// are flushed before a loader opens the path.
std::string WriteTemp(const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(LoadPicture, EveryKindLoadsWhateverFormatWasRequested) {
  struct Kind {
    const char* name;
    std::vector<uint8_t> file;
    int32_t width;
  };
  const Kind kinds[] = {{"BMP", SmallBmp(), 2},
                        {"GIF", SmallGif(), 3},
                        {"PNG", SmallPng(), 4},
                        {"JPEG", SmallJpeg(), 5}};
  for (const Kind& kind : kinds) {
    const std::string path = WriteTemp("load_picture_kind", kind.file);
    // In three of these four rounds the request names a format the file does not have.
    for (Format requested : {Format::Bmp, Format::Gif, Format::Jpeg, Format::Png}) {
      SCOPED_TRACE(std::string(kind.name) + " requested as " +
                   std::to_string(int(requested)));
      Image image;
      ASSERT_EQ(LoadPictureFile(path.c_str(), requested, image), DecodeStatus::kOk);
      EXPECT_EQ(image.width, kind.width);
      EXPECT_EQ(image.height, 1);
    }
    std::remove(path.c_str());
  }
}

// The reason is that of the decoder whose format the file is, whichever was asked for
// first; a file of no format is unrecognised.
TEST(LoadPicture, FileNoDecoderReadsLeavesTheImageAsItWasAndSaysWhy) {
  Image image;
  // A good 3-pixel GIF fills the image first, so a failed load that clears or half-writes it shows
  // up as a changed width or pixel.
  const std::vector<uint8_t> gif = SmallGif();
  ASSERT_EQ(LoadPictureBytes(gif.data(), gif.size(), Format::Gif, image), DecodeStatus::kOk);
  const std::vector<uint8_t> heldPixels = Values(image.pixels);

  std::vector<uint8_t> png = SmallPng();
  // IEND fills the last 12 bytes and the CRC of IDAT the 4 before them, so this byte is still
  // image data and no longer matches that CRC.
  png[png.size() - 20] ^= 0xFF;  // a broken PNG is no other format either
  std::vector<uint8_t> cutBmp = SmallBmp();
  cutBmp.resize(cutBmp.size() - 3);
  std::vector<uint8_t> cutGif = SmallGif();
  // GIF's header and screen descriptor take 13 bytes, so the cut comes after the format is known.
  cutGif.resize(20);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeStatus reason;
  };
  // The signature decides between the reasons: two bytes of a bitmap already count as a truncated
  // bitmap, while no bytes at all are unrecognised.
  const Case cases[] = {
      {"empty", {}, DecodeStatus::kUnrecognised},
      {"bitmap signature alone", {'B', 'M'}, DecodeStatus::kTruncated},
      {"no format", std::vector<uint8_t>(300, 0xAB), DecodeStatus::kUnrecognised},
      {"PNG with damaged image data", png, DecodeStatus::kCorrupt},
      {"bitmap cut short", cutBmp, DecodeStatus::kTruncated},
      {"GIF cut short", cutGif, DecodeStatus::kTruncated},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTemp("load_picture_unreadable", c.bytes);
    for (Format requested : {Format::Bmp, Format::Gif, Format::Jpeg, Format::Png}) {
      SCOPED_TRACE(std::string(c.name) + " requested as " + std::to_string(int(requested)));
      // One image goes through all 24 calls without being reloaded, so it must survive them in a
      // row.
      EXPECT_EQ(LoadPictureFile(path.c_str(), requested, image), c.reason);
      EXPECT_EQ(image.width, 3);
      EXPECT_EQ(Values(image.pixels), heldPixels);
    }
    std::remove(path.c_str());
  }
  // A path that cannot be opened has its own status, unlike an empty file, which is unrecognised.
  EXPECT_EQ(LoadPictureFile((::testing::TempDir() + "no-such-cover.tmp").c_str(),
                            Format::Jpeg, image),
            DecodeStatus::kUnreadable);
  EXPECT_EQ(image.width, 3);
}

TEST(LoadPicture, UnknownRequestedFormatStillFallsBack) {
  Image image;
  const std::vector<uint8_t> png = SmallPng();
  EXPECT_EQ(LoadPictureBytes(png.data(), png.size(), Format(0), image), DecodeStatus::kOk);
  EXPECT_EQ(image.width, 4);
}

TEST(ReadPictureFile, ReadsTheWholeFileUpToTheCap) {
  std::vector<uint8_t> bytes(200000);
  // Without i / 256 the pattern would repeat every 256 bytes and hide a block read twice. With it
  // byte 0 is 0 and byte 256 is 1.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + i / 256);
  const std::string path = WriteTemp("read_picture_file", bytes);
  imaging::Buffer<uint8_t> read;
  ASSERT_TRUE(imaging::ReadPictureFile(path.c_str(), read));
  EXPECT_EQ(Values(read), bytes);

  namespace fs = std::filesystem;
  fs::resize_file(path, imaging::kMaxPictureFileSize);  // sparse: cheap to make
  // The cap itself is still accepted, and the buffer still holding 200000 bytes must take the new
  // size.
  ASSERT_TRUE(imaging::ReadPictureFile(path.c_str(), read));
  EXPECT_EQ(read.size(), imaging::kMaxPictureFileSize);
  fs::resize_file(path, imaging::kMaxPictureFileSize + 1);
  EXPECT_FALSE(imaging::ReadPictureFile(path.c_str(), read));
  std::remove(path.c_str());
}

TEST(ReadPictureFile, FileOverTheCapIsNotLoadedEvenIfItStartsAsAPicture) {
  const std::string path = WriteTemp("load_picture_huge", SmallBmp());
  // Growing the file keeps the bitmap at its front, so its size is the reason for the refusal.
  std::filesystem::resize_file(path, imaging::kMaxPictureFileSize + 1);
  Image image;
  EXPECT_EQ(LoadPictureFile(path.c_str(), Format::Bmp, image), DecodeStatus::kUnreadable);
  EXPECT_FALSE(image.IsValid());
  std::remove(path.c_str());
}

}  // namespace
