// Resampling the skin picture and the cover to the popup's scale, as pure pixel arithmetic.
//
// Pictures are 32-bit pixels as a 32-bit Windows DIB holds them, 0x00RRGGBB (blue in the low
// byte), rows from the top, `width` pixels a row with no padding. The filter is a tent whose
// radius is one source pixel when enlarging and one target pixel when shrinking, centred on
// each target pixel's centre: bilinear up, an area average down, and an exact copy at 1:1.
// Positions and weights are whole numbers, so both builds and the native tests agree to the
// bit.
//
// A skin's colour key marks transparent pixels, which the layered window leaves out. Blending
// it into its neighbours would give pink fringes, and a blend that happened to land on the key
// would punch a hole. So with a key, key pixels weigh as transparent: a target pixel is key
// where less than half of its weight is opaque, and otherwise the weighted mean of its opaque
// neighbours alone, moved one step off the key in the rare case it lands on it.
#pragma once
#include <cstdint>

#include "popup/scale_rules.h"  // ScaleFactor

struct PixelView {
  const uint32_t* pixels;
  int32_t width;
  int32_t height;
};

// A COLORREF (red in the low byte) as a DIB pixel, and the way back.
uint32_t DibPixelOfColor(uint32_t colorRef);
uint32_t ColorOfDibPixel(uint32_t pixel);

// Fills `target` (targetWidth x targetHeight pixels) from `source` resampled by `factor` (at
// least 1/7: the popup shrinks a picture only from 2x down to 175 %):
// target pixel x takes source position (x + 1/2) / factor - 1/2, clamped at the edges.
// With `keyed`, `key` (a DIB pixel) counts as transparent as described above.
void ResamplePixels(const PixelView& source, ScaleFactor factor, bool keyed, uint32_t key,
                    uint32_t* target, int32_t targetWidth, int32_t targetHeight);
