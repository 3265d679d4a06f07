/*
 * Checks the grey table test and the conversion of 1, 4 and 8-bit pictures to 24 bits. Each case
 * allocates a picture, replaces its table, pixels or alpha through SetValues, runs the function
 * and probes single pixels. The conversion works in place, so the same Image is examined before
 * and after, including the cases where it must stay as it was.
 */
#include "convert.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "buffer_values.h"
#include "image_probe.h"

namespace {

using imaging::Image;
using imaging::IncreaseBpp24;
using imaging::IsGrayScale;
using imaging::RgbQuad;
using imaging_test::AlphaAt;
using imaging_test::Bgr;
using imaging_test::PixelAt;
using imaging_test::SetValues;
using imaging_test::Values;

std::vector<RgbQuad> Ramp(int n) {
  std::vector<RgbQuad> table;
  for (int i = 0; i < n; ++i) table.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
  return table;
}

// A table counts as grey when entry i is i, i, i for the entries it has, however few. Equal
// channels alone are not enough: black and white fails because entry 1 is 255 and not 1.
TEST(IsGrayScale, ExactRampRule) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<RgbQuad> table;
    bool grey;
  };
  std::vector<Case> cases = {
      {"256-level ramp", 8, Ramp(256), true},
      {"2-entry table 0, 1", 1, Ramp(2), true},
      {"16-entry ramp 0..15", 4, Ramp(16), true},
      {"one entry 0", 8, Ramp(1), true},
      {"no table", 24, {}, false},
      {"black and white", 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, false},
      {"ramp reversed", 8, {}, false},
  };
  // Fills the reversed ramp through back(), so this must run before further cases are appended.
  for (int i = 255; i >= 0; --i)
    cases.back().table.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
  for (const char* channel : {"blue", "green", "red"}) {
    Case off{"ramp with one entry off", 8, Ramp(256), false};
    // Entry 200 gets 201 in one channel while the other two stay 200, so a check that skips a
    // channel is caught.
    RgbQuad& e = off.table[200];
    (channel[0] == 'b' ? e.blue : channel[0] == 'g' ? e.green : e.red) = 201;
    cases.push_back(off);
  }
  Case reserved{"reserved byte set does not matter", 8, Ramp(256), true};
  reserved.table[3].reserved = 77;
  cases.push_back(reserved);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(imaging::AllocatePicture(image, 2, 2, c.bits));
    SetValues(image.palette, c.table);
    EXPECT_EQ(IsGrayScale(image), c.grey);
  }
}

TEST(IncreaseBpp24, EachPixelTakesItsTableColour) {
  struct Case {
    const char* name;
    uint16_t bits;
    std::vector<uint8_t> row;  // one row of 3 pixels, padded
    int indexes[3];
  };
  // Pixels are packed from the high bits down: 0b101 gives 1, 0, 1, and the bytes 0x2F 0x70 give
  // 2, 15, 7 with the last half byte unused.
  const Case cases[] = {
      {"1 bit", 1, {0b10100000, 0, 0, 0}, {1, 0, 1}},
      {"4 bit", 4, {0x2F, 0x70, 0, 0}, {2, 15, 7}},
      {"8 bit", 8, {200, 0, 255, 0}, {200, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(imaging::AllocatePicture(image, 3, 1, c.bits));
    std::vector<RgbQuad> table;
    // The channels mostly differ from one another, so swapped ones show: index 200 becomes blue
    // 200, green 55, red 100.
    for (int i = 0; i < (1 << c.bits); ++i)
      table.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    SetValues(image.palette, table);
    SetValues(image.pixels, c.row);
    SetValues(image.alpha, {10, 20, 30});
    image.xPixelsPerMeter = 2835;
    ASSERT_TRUE(IncreaseBpp24(image));
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_TRUE(image.palette.empty());
    // Three pixels of 3 bytes are 9 bytes, padded to 12.
    EXPECT_EQ(image.pixels.size(), 12u);
    for (int x = 0; x < 3; ++x) {
      const int i = c.indexes[x];
      EXPECT_EQ(PixelAt(image, x, 0), Bgr(i, 255 - i, i / 2)) << "x " << x;
      EXPECT_EQ(AlphaAt(image, x, 0), 10 * (x + 1));
    }
    EXPECT_EQ(image.pixels[9], 0);  // row padding stays zero
    // A converted picture gets 3780 in both directions, whatever it held; one that is already
    // 24-bit keeps its own value, as a later test shows.
    EXPECT_EQ(image.xPixelsPerMeter, 3780);
    EXPECT_EQ(image.yPixelsPerMeter, 3780);
  }
}

TEST(IncreaseBpp24, IndexPastTheTableBecomesBlack) {
  Image image;
  ASSERT_TRUE(imaging::AllocatePicture(image, 2, 1, 8));
  SetValues(image.palette, {{9, 9, 9, 0}});
  // Index 250 is far past the single entry. The conversion still succeeds and writes black for it.
  SetValues(image.pixels, {0, 250, 0, 0});
  ASSERT_TRUE(IncreaseBpp24(image));
  EXPECT_EQ(PixelAt(image, 0, 0), Bgr(9, 9, 9));
  EXPECT_EQ(PixelAt(image, 1, 0), Bgr(0, 0, 0));
}

TEST(IncreaseBpp24, TwentyFourBitPictureIsLeftAlone) {
  Image image;
  ASSERT_TRUE(imaging::AllocatePicture(image, 1, 1, 24));
  SetValues(image.pixels, {1, 2, 3, 0});
  image.xPixelsPerMeter = 2835;
  ASSERT_TRUE(IncreaseBpp24(image));
  EXPECT_EQ(Values(image.pixels), (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(image.xPixelsPerMeter, 2835);
}

TEST(IncreaseBpp24, PictureStaysWhenTheNewOneCannotBeMade) {
  Image empty;
  EXPECT_FALSE(IncreaseBpp24(empty));
  EXPECT_EQ(empty.bitsPerPixel, 0);

  // An 8-bit picture over the pixel limit, as no decoder makes one: the 24-bit copy is
  // refused like any allocation that fails.
  Image huge;
  // The fields are set by hand to get past the limit. A width of 8192 is a multiple of 4, so rows
  // have no padding and the byte count is simply width times height.
  huge.width = 8192;
  huge.height = 4097;
  huge.bitsPerPixel = 8;
  ASSERT_TRUE(huge.pixels.Allocate(size_t(8192) * 4097));
  // Index 1 lies inside the two-entry table, which leaves the size as the reason for the failure.
  std::fill(huge.pixels.begin(), huge.pixels.end(), 1);
  SetValues(huge.palette, {{0, 0, 0, 0}, {1, 1, 1, 0}});
  EXPECT_FALSE(IncreaseBpp24(huge));
  EXPECT_EQ(huge.bitsPerPixel, 8);
  EXPECT_EQ(huge.pixels.size(), size_t(8192) * 4097);
  EXPECT_EQ(huge.palette.size(), 2u);
}

}  // namespace
