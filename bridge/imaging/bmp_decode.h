// Windows and OS/2 bitmap decoding into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image.h"
#include "row_sink.h"

namespace imaging {

// Decodes a whole bitmap file held in memory: the 14-byte file header followed by an
// OS/2 core header (12 bytes), a Windows information header (40 bytes, or the 52/56-byte
// variants with the masks inside, or V4/V5 with 108/124 bytes) or an OS/2 2.x header
// (64 bytes). Depths 1, 4 and 8 stay colour-table pictures with the file's table (at most
// 2^depth entries, and no more than fit before the pixel data); 16- and 32-bit pictures
// (plain or bit fields) become 24-bit, any alpha byte dropped. Uncompressed, RLE8 and
// RLE4; rows bottom-up or top-down. The file's pixels per metre are kept.
//
// Refused, with `out` unchanged: no "BM" (kUnrecognised); data, table or pixel data that
// end early (kTruncated); a zero or negative width, a zero height, a depth the compression
// cannot have, top-down RLE, a pixel offset inside the headers (kBadHeader); an unknown
// header size or compression (kUnsupported); a picture over the pixel limit, checked
// before anything is allocated (kTooLarge); no room for the colour table, or a pixel index
// past it (kBadPalette); an RLE run or delta that leaves its row or the picture (kCorrupt).
DecodeStatus DecodeBmp(const uint8_t* data, size_t size, Image& out);

// Decodes like DecodeBmp, reading the file front to back through a buffer of its own and
// handing each row to `sink` as soon as it is complete: in the file's order, bottom row
// first (stored row 0 up) or, top-down, stored row height - 1 down. Nothing here grows
// with the picture but a row. `bytesRead` counts what was read from the file.
DecodeStatus DecodeBmpFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead);

}  // namespace imaging
