/*
 * Encodes small synthetic pictures as BMP and checks the bytes at fixed offsets, then decodes them
 * again and saves them to disk. Cover builds the picture, Encoded turns it into a byte vector and
 * Field reads the header numbers back out, so a layout error shows up at its own offset. The round
 * trip relies on the decoder as a second opinion. The save tests compare the file on disk with the
 * encoder's output and use the test temp folder.
 */
#include "bmp_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bmp_decode.h"
#include "buffer_values.h"

namespace {

using imaging::Image;
using imaging::SaveBmp;
using imaging_test::Values;

// The encoded file's bytes.
std::vector<uint8_t> Encoded(const Image& image) { return Values(imaging::EncodeBmp(image)); }

// Assembles a little-endian number by starting at its highest byte: bytes 36 00 00 00 give 0x36 =
// 54. There is no bounds check, so callers assert the file size first.
uint32_t Field(const std::vector<uint8_t>& f, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | f[at + i];
  return v;
}

Image Cover(uint16_t bits, int32_t width = 75, int32_t height = 75) {
  Image image;
  EXPECT_TRUE(imaging::AllocatePicture(image, width, height, bits));
  if (bits <= 8) {
    // Only indexed depths get a table, with one grey entry for each possible index: 2, 16 or 256.
    EXPECT_TRUE(image.palette.Allocate(size_t(1) << bits));
    for (size_t i = 0; i < image.palette.size(); ++i)
      image.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  }
  image.xPixelsPerMeter = 3780;
  image.yPixelsPerMeter = 3780;
  // The fill runs over the row padding too, so a comparison of whole rows also covers the padding
  // bytes. Values wrap at 256.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 7);
  return image;
}

TEST(BmpWrite, HeaderFieldsOfTheTwoCoverKinds) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t fileSize, pixelOffset, imageSize, coloursUsed;
  };
  // At 24 bits a row is 75 * 3 = 225 bytes, padded to 228; 75 rows make 17100, and the 54 header
  // bytes bring the file to 17154. At 8 bits a row is 75 padded to 76, so 5700 bytes of pixels
  // follow 54 + 256 * 4 = 1078 bytes of headers and table.
  const Case cases[] = {
      {"24-bit colour cover", 24, 17154, 54, 17100, 0},
      {"8-bit grey cover", 8, 6778, 1078, 5700, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> f = Encoded(Cover(c.bits));
    ASSERT_EQ(f.size(), c.fileSize);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Field(f, 2, 4), c.fileSize);
    EXPECT_EQ(Field(f, 6, 2), 0u);
    EXPECT_EQ(Field(f, 8, 2), 0u);
    EXPECT_EQ(Field(f, 10, 4), c.pixelOffset);
    EXPECT_EQ(Field(f, 14, 4), 40u);
    EXPECT_EQ(Field(f, 18, 4), 75u);
    EXPECT_EQ(Field(f, 22, 4), 75u);
    EXPECT_EQ(Field(f, 26, 2), 1u);
    EXPECT_EQ(Field(f, 28, 2), c.bits);
    EXPECT_EQ(Field(f, 30, 4), 0u);
    EXPECT_EQ(Field(f, 34, 4), c.imageSize);
    EXPECT_EQ(Field(f, 38, 4), 3780u);
    EXPECT_EQ(Field(f, 42, 4), 3780u);
    EXPECT_EQ(Field(f, 46, 4), c.coloursUsed);
    EXPECT_EQ(Field(f, 50, 4), 0u);
  }
}

TEST(BmpWrite, GreyTableAndRowsFollowTheHeaders) {
  const Image grey = Cover(8);
  const std::vector<uint8_t> f = Encoded(grey);
  ASSERT_EQ(f.size(), 6778u);
  for (uint32_t i = 0; i < 256; ++i) {
    // Read as one number, an entry has blue in the low byte and the reserved byte on top, so entry
    // 0x12 must read 0x00121212.
    ASSERT_EQ(Field(f, 54 + 4 * i, 4), i | (i << 8) | (i << 16)) << "entry " << i;
  }
  // Rows go out as stored: bottom row first, padding included.
  EXPECT_TRUE(std::equal(grey.pixels.begin(), grey.pixels.end(), f.begin() + 1078));
}

TEST(BmpWrite, ResolutionAndTableSizeComeFromThePicture) {
  Image image = Cover(4, 3, 2);
  image.palette.Truncate(5);  // a short table is written as it is
  image.xPixelsPerMeter = 2835;
  image.yPixelsPerMeter = 1000;
  const std::vector<uint8_t> f = Encoded(image);
  // Three 4-bit pixels take 2 bytes, padded to 4, so two rows are 8 bytes. With 54 header bytes
  // and 5 entries of 4 bytes, pixels start at 74 and the file ends at 82.
  ASSERT_EQ(f.size(), 14 + 40 + 4 * 5 + 4 * 2u);
  EXPECT_EQ(Field(f, 10, 4), 74u);
  EXPECT_EQ(Field(f, 38, 4), 2835u);
  EXPECT_EQ(Field(f, 42, 4), 1000u);
  EXPECT_EQ(Field(f, 46, 4), 5u);
}

TEST(BmpWrite, AlphaPlaneIsNotWritten) {
  Image image = Cover(24, 2, 2);
  const std::vector<uint8_t> plain = Encoded(image);
  imaging_test::SetValues(image.alpha, std::vector<uint8_t>(4, 17));
  EXPECT_EQ(Encoded(image), plain);
}

TEST(BmpWrite, WrittenFileDecodesToThePicture) {
  for (uint16_t bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    Image image = Cover(bits, 5, 3);
    // Clear the row padding the fill wrote, as every decoder leaves it.
    const size_t rowBytes = (size_t(5) * bits + 7) / 8;
    for (int32_t r = 0; r < image.height; ++r) {
      std::fill(image.Row(r) + rowBytes, image.Row(r) + image.Stride(), 0);
      // Five 1-bit pixels use the top five bits of byte 0, and five 4-bit pixels end in the high
      // half of byte 2. The unused bits inside those bytes are not reached by the fill above,
      // which starts at the next whole byte.
      if (bits == 1) image.Row(r)[0] &= 0xF8;
      if (bits == 4) image.Row(r)[2] &= 0xF0;
    }
    const std::vector<uint8_t> f = Encoded(image);
    Image back;
    ASSERT_EQ(imaging::DecodeBmp(f.data(), f.size(), back), imaging::DecodeStatus::kOk);
    EXPECT_EQ(back.bitsPerPixel, bits);
    EXPECT_EQ(Values(back.pixels), Values(image.pixels));
    EXPECT_EQ(back.palette.size(), image.palette.size());
    EXPECT_EQ(back.xPixelsPerMeter, 3780);
  }
}

TEST(BmpWrite, NoBytesForAPictureThatIsNotThere) {
  Image empty;
  EXPECT_TRUE(Encoded(empty).empty());
  Image odd = Cover(24, 2, 2);
  odd.bitsPerPixel = 16;
  EXPECT_TRUE(Encoded(odd).empty());
  Image shortRows = Cover(24, 2, 2);
  // Two rows of 8 bytes need 16, so 5 bytes cannot cover the stated size.
  shortRows.pixels.Truncate(5);
  EXPECT_TRUE(Encoded(shortRows).empty());
}

TEST(BmpWrite, SaveWritesTheEncodedBytesAndTruncates) {
  const std::string path = ::testing::TempDir() + "bmp_write_test.bmp";
  {
    // The inner scope closes this stream, and so flushes it, before SaveBmp opens the same path.
    std::ofstream old(path, std::ios::binary);
    old << std::string(40000, 'x');  // longer than the new file
  }
  const Image image = Cover(24);
  ASSERT_TRUE(SaveBmp(image, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  EXPECT_EQ(written, Encoded(image));
  std::remove(path.c_str());
}

TEST(BmpWrite, SaveFailsWithoutWritingWhenNothingCanBeDone) {
  const std::string missingFolder = ::testing::TempDir() + "no-such-folder/cover.bmp";
  EXPECT_FALSE(SaveBmp(Cover(24), missingFolder.c_str()));

  const std::string path = ::testing::TempDir() + "bmp_write_test_invalid.bmp";
  // A file left by an earlier run would make the last check fail.
  std::remove(path.c_str());
  EXPECT_FALSE(SaveBmp(Image(), path.c_str()));
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
