// Windows and OS/2 bitmap decoding into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// Decodes a whole bitmap file held in memory: the 14-byte file header followed by an
// OS/2 core header (12 bytes), a Windows information header (40 bytes, or the 52/56-byte
// variants with the masks inside, or V4/V5 with 108/124 bytes) or an OS/2 2.x header
// (64 bytes). Depths 1, 4 and 8 stay colour-table pictures with the file's table (at most
// 2^depth entries, and no more than fit before the pixel data); 16- and 32-bit pictures
// (plain or bit fields) become 24-bit, any alpha byte dropped. Uncompressed, RLE8 and
// RLE4; rows bottom-up or top-down. The file's pixels per metre are kept.
//
// False, with `out` unchanged, for truncated data, a table or pixel data past the end,
// an RLE run or delta that leaves its row or the picture, a pixel index past the table,
// a zero or negative width, a zero height, an unknown header, depth or compression, or a
// picture over the pixel limit (checked before anything is allocated).
bool DecodeBmp(const uint8_t* data, size_t size, Image& out);

}  // namespace imaging
