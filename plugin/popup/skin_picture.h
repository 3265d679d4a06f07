// The skin picture and the cover at the popup's scale, made when the scale or the settings
// change (start-up, the dialog's OK, a DPI change), never in a paint: resampling a large skin
// takes longer than a host's message may.
#pragma once
#include <windows.h>

#include "popup/scale_rules.h"

// The settings' skin picture for `scale`: BgImage as it is at 100 %; from 175 % up BgImage.2x
// when it is there, sound and twice the popup's size, resampled unless the scale is 200 %;
// otherwise BgImage resampled, its colour key kept clean. Null without a picture.
HBITMAP LoadSkinPicture(ScaleFactor scale);

// The cover drawn at `scale` into an artwork box whose top-left corner is at (left, top) at
// 100 %: resampled to the pixels its 100 % pixels cover there. Null when unscaled or when it
// cannot be made (the caller keeps the cover as it is).
HBITMAP ScaleCoverPicture(HBITMAP cover, ScaleFactor scale, int32_t left, int32_t top);
