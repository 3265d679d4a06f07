#include "popup/skin_picture_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kKey = 0xFF00FF;  // magenta, as a DIB pixel
constexpr uint32_t kGreen = 0x0AC81E;

struct Picture {
  int32_t width, height;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
  PixelView View() const { return PixelView{pixels.data(), width, height}; }
};

Picture Resample(const Picture& source, ScaleFactor factor, bool keyed) {
  Picture out = {ResampledSide(source.width, factor), ResampledSide(source.height, factor), {}};
  out.pixels.assign(size_t(out.width) * out.height, 0x123456);
  ResamplePixels(source.View(), factor, keyed, kKey, out.pixels.data(), out.width, out.height);
  return out;
}

std::string Hex(uint32_t p) {
  char text[16];
  snprintf(text, sizeof text, "%06X", p);
  return text;
}

TEST(ResamplePixels, OneToOneIsAnExactCopy) {
  Picture source = {5, 3, {}};
  for (uint32_t n = 0; n < 15; ++n) source.pixels.push_back(n * 0x10E0B3u & 0xFFFFFF);
  source.pixels[7] = kKey;
  for (bool keyed : {false, true}) {
    Picture out = Resample(source, {96, 96}, keyed);
    EXPECT_EQ(out.pixels, source.pixels) << (keyed ? "keyed" : "plain");
  }
}

TEST(ResamplePixels, EnlargingIsBilinearBetweenPixelCentres) {
  // Grey 0 and 200 side by side, doubled: quarters between the centres, the edges held.
  Picture source = {2, 1, {0x000000, 0xC8C8C8}};
  Picture out = Resample(source, {2, 1}, false);
  ASSERT_EQ(out.width, 4);
  const uint32_t expected[] = {0x000000, 0x323232, 0x969696, 0xC8C8C8};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Hex(out.At(x, 0)), Hex(expected[x])) << "x " << x;
}

TEST(ResamplePixels, AFlatPictureStaysFlatAtEveryFactor) {
  Picture source = {7, 5, std::vector<uint32_t>(35, kGreen)};
  for (ScaleFactor f : {ScaleFactor{120, 96}, ScaleFactor{150, 100}, ScaleFactor{175, 200},
                        ScaleFactor{300, 200}, ScaleFactor{3, 1}, ScaleFactor{1, 2}}) {
    Picture out = Resample(source, f, true);
    int off = 0;
    for (uint32_t p : out.pixels) off += p != kGreen;
    EXPECT_EQ(off, 0) << f.numerator << "/" << f.denominator;
  }
}

// Left half key, right half green: at every scale each pixel is key or green, never a blend
// of the two (a pink fringe), and each row changes once, at the scaled edge.
TEST(ResamplePixels, TheKeyEdgeStaysCleanWithoutFringes) {
  Picture source = {8, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) source.pixels.push_back(x < 4 ? kKey : kGreen);
  for (ScaleFactor f : {ScaleFactor{120, 96}, ScaleFactor{150, 100}, ScaleFactor{2, 1},
                        ScaleFactor{175, 200}, ScaleFactor{3, 1}}) {
    SCOPED_TRACE(testing::Message() << f.numerator << "/" << f.denominator);
    Picture out = Resample(source, f, true);
    for (int y = 0; y < out.height; ++y) {
      int changes = 0, firstGreen = -1;
      for (int x = 0; x < out.width; ++x) {
        uint32_t p = out.At(x, y);
        ASSERT_TRUE(p == kKey || p == kGreen) << "(" << x << "," << y << ") " << Hex(p);
        if (p == kGreen && firstGreen < 0) firstGreen = x;
        if (x > 0 && p != out.At(x - 1, y)) ++changes;
      }
      EXPECT_EQ(changes, 1) << "row " << y;
      EXPECT_NEAR(firstGreen, 4.0 * f.numerator / f.denominator, 1.0) << "row " << y;
    }
  }
}

TEST(ResamplePixels, AlonePixelGrowsIntoABlockWithoutAHalo) {
  Picture source = {3, 3, std::vector<uint32_t>(9, kKey)};
  source.pixels[4] = kGreen;
  Picture out = Resample(source, {2, 1}, true);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
      EXPECT_EQ(Hex(out.At(x, y)), Hex(inside ? kGreen : kKey)) << "(" << x << "," << y << ")";
    }
}

// Two near-magenta colours whose mean rounds to the key: shown, since a hole would let the
// desktop through the skin.
TEST(ResamplePixels, ABlendThatLandsOnTheKeyIsNoHole) {
  Picture source = {2, 1, {0xFE00FF, 0xFF00FE}};
  Picture keyed = Resample(source, {1, 2}, true);
  ASSERT_EQ(keyed.width, 1);
  EXPECT_NE(Hex(keyed.At(0, 0)), Hex(kKey));
  EXPECT_EQ(Hex(keyed.At(0, 0)), "FF00FE");
  // Without a key (the cover) the mean is what it is.
  EXPECT_EQ(Hex(Resample(source, {1, 2}, false).At(0, 0)), "FF00FF");
}

TEST(ResamplePixels, WithoutAKeyMagentaBlendsLikeAnyColour) {
  Picture source = {2, 1, {kKey, 0x000000}};
  Picture out = Resample(source, {2, 1}, false);
  EXPECT_EQ(Hex(out.At(1, 0)), "BF00BF");  // three quarters magenta
}

TEST(DibPixelOfColor, RedAndBlueTradePlaces) {
  EXPECT_EQ(DibPixelOfColor(0x00FF0000), 0x000000FFu);  // COLORREF blue
  EXPECT_EQ(DibPixelOfColor(0x000000FF), 0x00FF0000u);  // COLORREF red
  EXPECT_EQ(DibPixelOfColor(0x0000FF00), 0x0000FF00u);
  EXPECT_EQ(ColorOfDibPixel(0xAA123456), 0x00563412u);
}

}  // namespace
