/*
 * Turns the scale setting or the reported DPI into a ratio and applies it to lengths, edges, font
 * heights and the choice of skin picture. ResolveScale makes the ratio, which the other functions
 * take as a parameter, so no state is kept here. Scaling and unscaling both go through
 * RoundedRatio, which works in 64 bits and clamps at the end.
 */
#include "popup/scale_rules.h"

#include "settings/settings_rules.h"  // kScaleAuto

namespace {

int32_t Clamp32(int64_t value) {
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return int32_t(value);
}

// value x numerator / denominator, rounded to the nearest, halves away from zero.
int32_t RoundedRatio(int32_t value, int32_t numerator, int32_t denominator) {
  // A ratio with a zero or negative side leaves the value as it is. Both sides are tested because
  // UnscaleValue swaps them.
  if (denominator <= 0 || numerator <= 0) return value;
  int64_t product = int64_t(value) * numerator;
  // Doubling both terms adds exactly half a unit before the division, even for an odd denominator:
  // -2 at 120 / 96 gives (480 + 96) / 192 = 3, so -3.
  int64_t magnitude = (product < 0 ? -product : product) * 2 + denominator;
  int64_t rounded = magnitude / (int64_t(denominator) * 2);
  return Clamp32(product < 0 ? -rounded : rounded);
}

}  // namespace

ScaleFactor ResolveScale(int32_t scaleSetting, uint32_t dpi) {
  if (scaleSetting != kScaleAuto) return ScaleFactor{scaleSetting, 100};
  // The popup is drawn from 100 % to 300 %, as the setting allows: a DPI outside that (none
  // reported is 0) is the nearer end.
  if (dpi < kBaseDpi) dpi = kBaseDpi;
  if (dpi > kBaseDpi * kMaxScale / 100) dpi = kBaseDpi * kMaxScale / 100;
  return ScaleFactor{int32_t(dpi), int32_t(kBaseDpi)};
}

bool IsUnscaled(ScaleFactor scale) { return scale.numerator == scale.denominator; }

bool SameScale(ScaleFactor a, ScaleFactor b) {
  // Cross-multiplied, so 120 / 96 and 125 / 100 compare equal (12000 on both sides).
  return int64_t(a.numerator) * b.denominator == int64_t(b.numerator) * a.denominator;
}

int32_t ScaleValue(int32_t value, ScaleFactor scale) {
  return RoundedRatio(value, scale.numerator, scale.denominator);
}

// Pixels do not always survive the way there and back: at 150 %, 4 pixels give 3, which scales to
// 5.
int32_t UnscaleValue(int32_t value, ScaleFactor scale) {
  return RoundedRatio(value, scale.denominator, scale.numerator);
}

PaintRect ScaleRect(const PaintRect& r, ScaleFactor scale) {
  return PaintRect{ScaleValue(r.left, scale), ScaleValue(r.top, scale), ScaleValue(r.right, scale),
                   ScaleValue(r.bottom, scale)};
}

int32_t ScaledFontHeight(int32_t fontSize, int32_t defaultCellHeight, ScaleFactor scale) {
  if (IsUnscaled(scale)) return fontSize;
  // Scaling 0 would give 0 again, the mapper's unscaled default, so the measured default height is
  // scaled instead.
  if (fontSize == 0) return defaultCellHeight > 0 ? ScaleValue(defaultCellHeight, scale) : 0;
  return ScaleValue(fontSize, scale);
}

SkinPictureChoice ChooseSkinPicture(ScaleFactor scale, bool have2x) {
  // 175 % and above: numerator / denominator >= 7 / 4.
  bool use2x = have2x && int64_t(scale.numerator) * 4 >= int64_t(scale.denominator) * 7;
  if (!use2x) return SkinPictureChoice{false, scale};
  // 168 DPI just qualifies (168 x 4 = 96 x 7) and resamples the 2x picture by 168 / 192, seven
  // eighths.
  return SkinPictureChoice{true, ScaleFactor{scale.numerator, scale.denominator * 2}};
}

bool TwoXPictureFits(int32_t width2x, int32_t height2x, int32_t popupWidth, int32_t popupHeight) {
  return width2x > 0 && height2x > 0 && int64_t(width2x) >= int64_t(popupWidth) * 2 &&
         int64_t(height2x) >= int64_t(popupHeight) * 2;
}

int32_t ResampledSide(int32_t side, ScaleFactor factor) {
  if (side <= 0) return 0;
  int32_t resampled = ScaleValue(side, factor);
  return resampled < 1 ? 1 : resampled;
}
