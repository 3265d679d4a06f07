/*
 * Checks how many pixels of a 32-bit skin bitmap would turn see-through if their alpha bytes were
 * used. Each test builds a bitmap in memory, passes it through CheckSkinBitmap and hands that
 * result to SeeThroughAlphaPixels, so the check has to come first. The count must be 0 where the
 * format has no alpha or the check does not fit the bytes.
 */
#include "alpha_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "bmp_builder.h"

namespace {

using imaging_test::BmpLayout;
using imaging_test::BuildBmp;

// A 4 x 2 bitmap of 32 bits whose pixels have these alpha bytes (grey colour bytes).
BmpLayout ThirtyTwoBit(std::vector<uint8_t> alphas, uint32_t headerSize = 40) {
  BmpLayout s;
  s.headerSize = headerSize;
  s.width = 4;
  s.height = 2;
  s.bitsPerPixel = 32;
  // The alpha is the fourth byte of each pixel. Eight values fill the 4 x 2 picture, and rows of
  // 16 bytes need no padding.
  for (uint8_t a : alphas) s.pixels.insert(s.pixels.end(), {0x40, 0x40, 0x40, a});
  return s;
}

BmpLayout WithMasks(BmpLayout s, std::vector<uint32_t> masks) {
  // Compression 3 means that the channels are given by bit masks, in the order red, green, blue
  // and, if present, alpha.
  s.compression = 3;
  s.masks = masks;
  return s;
}

uint64_t SeeThrough(const std::vector<uint8_t>& file) {
  const SkinBitmapCheck check = CheckSkinBitmap(file.data(), file.size(), file.size());
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(check.verdict, kSkinBitmapOk);
  return SeeThroughAlphaPixels(file.data(), file.size(), check);
}

// Any alpha below 255 counts, so 0, 128 and 1 in the first case make 3. If all are 0 the byte is
// taken as unused and nothing counts. Masks without one for alpha also give 0, though seven bytes
// in the last case are below 255.
TEST(AlphaChannel, CountsThePixelsItWouldMakeSeeThrough) {
  const std::vector<uint32_t> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t seeThrough;
  } cases[] = {
      {"alpha in the unused byte", BuildBmp(ThirtyTwoBit({255, 255, 0, 128, 255, 1, 255, 255})),
       3},
      {"every pixel solid", BuildBmp(ThirtyTwoBit({255, 255, 255, 255, 255, 255, 255, 255})), 0},
      {"the byte unused (all 0)", BuildBmp(ThirtyTwoBit({0, 0, 0, 0, 0, 0, 0, 0})), 0},
      {"a version 5 header with an alpha mask",
       BuildBmp(WithMasks(ThirtyTwoBit({255, 0, 0, 255, 255, 255, 255, 255}, 124), argb)), 2},
      {"a version 5 header with masks but none for alpha",
       BuildBmp(WithMasks(ThirtyTwoBit({255, 0, 0, 255, 255, 255, 255, 255}, 124),
                          {0xFF0000, 0xFF00, 0xFF, 0})),
       0},
      {"three masks after a 40-byte header: no alpha",
       BuildBmp(WithMasks(ThirtyTwoBit({255, 0, 0, 1, 2, 3, 4, 5}), {0xFF0000, 0xFF00, 0xFF})),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeeThrough(c.file), c.seeThrough);
  }
}

TEST(AlphaChannel, NoneOutsideSound32BitBitmaps) {
  BmpLayout rgb;
  rgb.width = 4;
  rgb.height = 2;
  rgb.pixels.assign(4 * 3 * 2, 0x80);  // 24 bits, rows of 12 bytes
  std::vector<uint8_t> file = BuildBmp(rgb);
  EXPECT_EQ(SeeThrough(file), 0u) << "24 bits";

  // One byte is not 0, so the rule for an unused byte cannot be what makes these counts 0.
  file = BuildBmp(ThirtyTwoBit({0, 0, 0, 0, 0, 0, 0, 128}));
  SkinBitmapCheck cut = CheckSkinBitmap(file.data(), file.size(), file.size() - 1);
  EXPECT_EQ(SeeThroughAlphaPixels(file.data(), file.size() - 1, cut), 0u) << "refused";
  SkinBitmapCheck sound = CheckSkinBitmap(file.data(), file.size(), file.size());
  // This check passed for the full size, but the data is now one pixel shorter; the size has to be
  // compared again before the pixels are read.
  EXPECT_EQ(SeeThroughAlphaPixels(file.data(), file.size() - 4, sound), 0u)
      << "fewer bytes than the check was told of";
}

}  // namespace
