// GIF decoding (GIF87a and GIF89a, LZW) into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image.h"
#include "row_sink.h"

namespace imaging {

// Decodes the first image of a GIF file held in memory; extension blocks before it are
// skipped, later images ignored. The picture has the first image's own size: its place on
// the logical screen and the screen's size are not used, so nothing is cropped or framed.
// It uses the image's local colour table, else the global one, and becomes a colour-table
// picture of 1, 4 or 8 bits, the smallest that holds the table, with the table as read
// (a transparent index shows as its table colour). Interlaced rows are put in their places.
//
// Refused, with `out` unchanged: no GIF87a/GIF89a signature (kUnrecognised); the file
// ends before the first image or before its last pixel (kTruncated); a zero width or
// height, or an LZW code size outside 1..8 (kBadHeader); a picture over the pixel limit
// (kTooLarge); no colour table, or an index past it (kBadPalette); a block that is neither
// an image nor an extension before the first image, an LZW code above the next free
// code, or image data that ends (end code, empty block) before the last pixel (kCorrupt).
DecodeStatus DecodeGif(const uint8_t* data, size_t size, Image& out);

// Decodes like DecodeGif, reading the file front to back through a buffer of its own and
// handing each row to `sink` as soon as it is decoded: top row first, stored row
// height - 1 down to 0. Nothing here grows with the picture but a row. An interlaced
// image is refused (kUnsupported) before the sink begins: its rows come in four passes
// over the whole picture, so it is left to the whole-picture decoder. `bytesRead` counts
// what was read from the file.
DecodeStatus DecodeGifFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead);

}  // namespace imaging
