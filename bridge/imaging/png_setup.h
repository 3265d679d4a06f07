// What both PNG readers (png_decode, png_rows) set up alike on libpng, and how they tell
// its refusals apart.
#pragma once
#include <png.h>

#include "decode_status.h"

namespace imaging {

// Lets libpng take every size a PNG can declare, so that a picture over our limits is
// refused by our own check (kTooLarge) right after the header, before anything is
// allocated; and bounds what ancillary chunks may make libpng allocate.
void SetPngLimits(png_structp png);

// Why libpng ended a decoding: kTruncated when the bytes ran out, else kBadHeader up to
// the end of png_read_info and kCorrupt after it.
DecodeStatus PngFailure(bool cutShort, bool headerRead);

}  // namespace imaging
