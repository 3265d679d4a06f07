// Whether a 32-bit skin bitmap holds an alpha channel that its author meant to be seen: the
// popup copies the bitmap onto a window that is see-through only by its colour key and its
// one opacity, so per-pixel alpha never shows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "popup/skin_file_rules.h"

// The pixels of the bitmap file (`size` bytes, judged sound by `check`) that its alpha
// channel marks partly or wholly see-through. The channel is the top byte of an uncompressed
// 32-bit pixel, or the alpha mask of a header of 56 bytes or more with bit-field masks. A
// channel that is 0 everywhere is no channel (the byte is unused), so it counts none; so do
// bitmaps of other depths, and a file the check did not accept.
uint64_t SeeThroughAlphaPixels(const uint8_t* file, size_t size, const SkinBitmapCheck& check);
