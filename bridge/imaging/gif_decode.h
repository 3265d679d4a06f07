// GIF decoding (GIF87a and GIF89a, LZW) into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// Decodes the first image of a GIF file held in memory; extension blocks before it are
// skipped, later images ignored. The picture has the first image's own size: its place on
// the logical screen and the screen's size are not used, so nothing is cropped or framed.
// It uses the image's local colour table, else the global one, and becomes a colour-table
// picture of 1, 4 or 8 bits, the smallest that holds the table, with the table as read
// (a transparent index shows as its table colour). Interlaced rows are put in their places.
//
// False, with `out` unchanged, when the bytes are not GIF, end early (before the first
// image or before its last pixel), hold an LZW code above the next free code, name an
// index past the table, have no table, a zero width or height, or exceed the pixel limit.
bool DecodeGif(const uint8_t* data, size_t size, Image& out);

}  // namespace imaging
