/*
 * Checks the arithmetic that turns lengths, boxes, font heights and picture sides meant for 100 %
 * into those of a scaled popup. A scale is a fraction: ResolveScale picks it from the setting or
 * the DPI, and the other functions multiply by it or, on the way back, divide by it. Tables of
 * inputs and expected results carry the edge cases. Rounding matters most here, since boxes and
 * pictures have to land on the same pixels.
 */
#include "popup/scale_rules.h"

#include <climits>

#include <gtest/gtest.h>

#include "settings/settings_rules.h"

namespace {

// An automatic scale is the DPI over 96, held between 100 % and 300 %: 120 / 96 gives 125 %, while
// 480 / 96 would be 500 % and stops at 300 %. A DPI of 0 counts as 100 %.
TEST(ResolveScale, TheDpiForAutoAndThePercentOtherwise) {
  struct {
    int32_t setting;
    uint32_t dpi;
    int32_t length;  // what 100 pixels become
    const char* name;
  } cases[] = {
      {kScaleAuto, 96, 100, "96 DPI is 100 %"},
      {kScaleAuto, 120, 125, "120 DPI"},
      {kScaleAuto, 144, 150, "144 DPI"},
      {kScaleAuto, 192, 200, "192 DPI"},
      {kScaleAuto, 0, 100, "no DPI reported"},
      {kScaleAuto, 72, 100, "below 96 DPI: 100 %"},
      {kScaleAuto, 480, 300, "past 288 DPI: 300 %"},
      {150, 96, 150, "a percent at 96 DPI"},
      {200, 96, 200, "200 % at 96 DPI"},
      {100, 192, 100, "a percent wins over the DPI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scaling 100 pixels makes the result read as the percent itself.
    EXPECT_EQ(ScaleValue(100, ResolveScale(c.setting, c.dpi)), c.length);
  }
  EXPECT_TRUE(IsUnscaled(ResolveScale(kScaleAuto, 96)));
  EXPECT_TRUE(IsUnscaled(ResolveScale(100, 192)));
  EXPECT_FALSE(IsUnscaled(ResolveScale(kScaleAuto, 120)));
  // Scales are compared by what they amount to, wherever they came from: 144 / 96 and a set 150 %
  // are both one and a half.
  EXPECT_TRUE(SameScale(ResolveScale(kScaleAuto, 144), ResolveScale(150, 96)));
  EXPECT_FALSE(SameScale(ResolveScale(kScaleAuto, 144), ResolveScale(125, 96)));
}

TEST(ScaleValue, NearestPixelHalvesAwayFromZero) {
  const ScaleFactor x125 = {120, 96}, x150 = {150, 100}, x175 = {175, 100};
  struct {
    int32_t value;
    ScaleFactor scale;
    int32_t scaled;
  } cases[] = {
      {0, x150, 0},      {1, x150, 2},      {-1, x150, -2},   {3, x150, 5},
      {-3, x150, -5},    {2, x125, 3},      {-2, x125, -3},   {225, x125, 281},
      {85, x175, 149},   {-50, x125, -63},  {-25, x175, -44}, {7, {96, 96}, 7},
      {INT32_MAX, x150, INT32_MAX},         {INT32_MIN, x150, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " x " << c.scale.numerator << "/"
                                    << c.scale.denominator);
    EXPECT_EQ(ScaleValue(c.value, c.scale), c.scaled);
  }
}

// Scaling up is off by at most half a scaled pixel, which is less than half a pixel once divided
// by a scale above 1. For 7 at 120/96, 8.75 becomes 9, and 9 x 96/120 = 7.2 returns 7. The same
// could not hold for a scale that shrinks.
TEST(ScaleValue, TheWayBackGivesTheSettingsDistance) {
  for (ScaleFactor scale : {ScaleFactor{120, 96}, ScaleFactor{144, 96}, ScaleFactor{175, 100},
                            ScaleFactor{192, 96}, ScaleFactor{300, 100}})
    for (int32_t value : {0, 1, 7, 25, 50, 333, -1, -25, -50}) {
      SCOPED_TRACE(testing::Message() << value << " at " << scale.numerator << "/"
                                      << scale.denominator);
      EXPECT_EQ(UnscaleValue(ScaleValue(value, scale), scale), value);
    }
}

// Every box of a skin: two that meet at 100 % meet at any scale, since each edge is scaled on
// its own; the default skin's buttons stand 2 pixels apart and stay evenly apart.
TEST(ScaleRect, BoxesThatMeetStayMet) {
  const PaintRect left = {86, 61, 108, 81}, right = {108, 61, 130, 81};
  for (uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 240u, 288u}) {
    SCOPED_TRACE(dpi);
    ScaleFactor scale = ResolveScale(kScaleAuto, dpi);
    PaintRect a = ScaleRect(left, scale), b = ScaleRect(right, scale);
    // At 120 DPI the shared edge 108 becomes 135 in both boxes, while 86 becomes 108 and 130
    // becomes 163. The widths are then 27 and 28, though both were 22; scaling widths instead of
    // edges could open a gap or an overlap.
    EXPECT_EQ(a.right, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.bottom, b.bottom);
    // Widths differ by at most a pixel from the exact product.
    EXPECT_NEAR(double(a.right - a.left), 22.0 * dpi / 96, 1.0);
  }
  const PaintRect popup = {0, 0, 225, 85};
  PaintRect same = ScaleRect(popup, ResolveScale(kScaleAuto, 96));
  EXPECT_EQ(same.right, 225);
  EXPECT_EQ(same.bottom, 85);
  PaintRect doubled = ScaleRect(popup, ResolveScale(200, 96));
  EXPECT_EQ(doubled.right, 450);
  EXPECT_EQ(doubled.bottom, 170);
}

// The sign of a height tells a character height from a cell height, so it has to survive scaling:
// -11 at 150 % is -16.5 and gives -17. A size of 0 has nothing to multiply, so the measured
// default cell stands in for it.
TEST(ScaledFontHeight, TheSkinsHeightOrTheDefaultCellScaled) {
  const ScaleFactor one = {96, 96}, x150 = {144, 96}, x200 = {200, 100};
  struct {
    int32_t fontSize;
    int32_t defaultCell;
    ScaleFactor scale;
    int32_t height;
    const char* name;
  } cases[] = {
      {0, 16, one, 0, "unscaled, 0 stays the mapper's default"},
      {-11, 16, one, -11, "unscaled, a character height as it is"},
      {14, 16, one, 14, "unscaled, a cell height as it is"},
      {0, 16, x150, 24, "the default cell scaled"},
      {0, 16, x200, 32, "the default cell at 200 %"},
      {0, 0, x200, 0, "no default measured: the mapper's default"},
      {-11, 16, x150, -17, "a character height keeps its sign"},
      {-11, 16, x200, -22, "a character height at 200 %"},
      {14, 16, x150, 21, "a cell height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScaledFontHeight(c.fontSize, c.defaultCell, c.scale), c.height);
  }
}

TEST(ChooseSkinPicture, The2xPictureFrom175PercentUp) {
  struct {
    ScaleFactor scale;
    bool have2x;
    bool use2x;
    int32_t side;  // what a 100-pixel side of the chosen picture becomes
    const char* name;
  } cases[] = {
      {{96, 96}, true, false, 100, "100 %: the 1x picture as it is"},
      {{150, 100}, true, false, 150, "150 %: the 1x picture resampled"},
      {{174, 100}, true, false, 174, "just below 175 %"},
      {{175, 100}, true, true, 88, "175 %: the 2x picture, shrunk"},
      {{168, 96}, true, true, 88, "168 DPI is 175 %"},
      {{192, 96}, true, true, 100, "192 DPI: the 2x picture as it is"},
      {{200, 100}, true, true, 100, "200 %: the 2x picture as it is"},
      {{300, 100}, true, true, 150, "300 %: the 2x picture enlarged"},
      {{200, 100}, false, false, 200, "no 2x picture: the 1x one enlarged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinPictureChoice choice = ChooseSkinPicture(c.scale, c.have2x);
    EXPECT_EQ(choice.use2x, c.use2x);
    // For the 2x picture the resampling factor is half the scale: at 175 % a side of 100 becomes
    // 87.5, so 88.
    EXPECT_EQ(ResampledSide(100, choice.resample), c.side);
  }
  // A 2x picture is resampled into the same pixels as the scaled 1x coordinates.
  const ScaleFactor x300 = {300, 100};
  SkinPictureChoice twoX = ChooseSkinPicture(x300, true);
  EXPECT_EQ(ResampledSide(2 * 225, twoX.resample), ScaleValue(225, x300));
}

// Both sides have to reach twice the popup's, here 450 by 170. Extra room is fine, but an empty
// popup is refused although 0 is twice 0.
TEST(TwoXPictureFits, AtLeastTwiceThePopup) {
  EXPECT_TRUE(TwoXPictureFits(450, 170, 225, 85));
  EXPECT_TRUE(TwoXPictureFits(670, 170, 225, 85));  // sprites beside the background
  EXPECT_FALSE(TwoXPictureFits(449, 170, 225, 85));
  EXPECT_FALSE(TwoXPictureFits(450, 169, 225, 85));
  EXPECT_FALSE(TwoXPictureFits(225, 85, 225, 85));  // the 1x picture named twice
  EXPECT_FALSE(TwoXPictureFits(0, 0, 0, 0));
}

TEST(ResampledSide, NeverBelowAPixel) {
  EXPECT_EQ(ResampledSide(0, {175, 200}), 0);
  EXPECT_EQ(ResampledSide(1, {175, 200}), 1);
  EXPECT_EQ(ResampledSide(75, {150, 100}), 113);
}

}  // namespace
