// How large the popup is drawn. Its settings give every size and place at 100 %, 96 DPI; at
// another scale each edge is scaled on its own and rounded, so boxes that meet at 100 % still
// meet, and at 96 DPI (or Scale=100) every value is exactly the one the settings give.
#pragma once
#include <cstdint>

#include "popup/paint_rules.h"  // PaintRect

// A scale as a ratio: Windows' DPI over 96, or the setting's percent over 100. Kept as the
// ratio, so 120 DPI is exactly 125 % and 96 DPI exactly 1.
struct ScaleFactor {
  int32_t numerator;
  int32_t denominator;
};

constexpr uint32_t kBaseDpi = 96;

// The Scale setting (kScaleAuto or a percent, settings_rules.h) and the DPI Windows reports
// for the popup, kept within 96 (0: none reported) and 288, the 100 % to 300 % drawn.
ScaleFactor ResolveScale(int32_t scaleSetting, uint32_t dpi);
bool IsUnscaled(ScaleFactor scale);
bool SameScale(ScaleFactor a, ScaleFactor b);

// value x scale, rounded to the nearest pixel, halves away from zero so that a distance from
// the right or bottom edge (a negative place) scales as its mirror does. Clamped to 32 bits.
int32_t ScaleValue(int32_t value, ScaleFactor scale);
// The way back: a distance in scaled pixels as the settings write it, at 100 %.
int32_t UnscaleValue(int32_t value, ScaleFactor scale);
// Each edge scaled on its own.
PaintRect ScaleRect(const PaintRect& rect, ScaleFactor scale);

// The height a popup font is created at, with the Win32 rules of the skin's FontSize
// (negative: the characters' height, positive: the cell's, 0: the font mapper's default).
// Unscaled it is FontSize itself; scaled, FontSize x scale, and for 0 the default cell height
// (`defaultCellHeight`, as the mapper gives it for 0) x scale, as a cell height.
int32_t ScaledFontHeight(int32_t fontSize, int32_t defaultCellHeight, ScaleFactor scale);

// Which skin picture is drawn from and how much it is resampled. The 2x picture (BgImage.2x,
// its coordinates still those at 100 %) serves from 175 % up; below, or without a usable one,
// the 1x picture does. `resample` is the factor from the chosen picture to the popup's pixels:
// the scale itself for 1x, half of it for 2x (1 at exactly 200 %).
struct SkinPictureChoice {
  bool use2x;
  ScaleFactor resample;
};
SkinPictureChoice ChooseSkinPicture(ScaleFactor scale, bool have2x);

// A 2x picture is usable when it holds the popup's background at twice the size: the
// background and sprites are taken from it at doubled coordinates.
bool TwoXPictureFits(int32_t width2x, int32_t height2x, int32_t popupWidth, int32_t popupHeight);

// The side of a picture resampled by `factor`, never below 1 pixel for a picture that has any.
int32_t ResampledSide(int32_t side, ScaleFactor factor);
