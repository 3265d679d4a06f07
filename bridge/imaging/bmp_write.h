// Writing a picture as an uncompressed Windows bitmap file.
#pragma once
#include <cstdint>

#include "buffer.h"
#include "image.h"

namespace imaging {

// The whole file: the 14-byte file header, the 40-byte information header, for 1-, 4- and
// 8-bit pictures the colour table (`colours used` = its number of entries), then the rows
// bottom row first, each padded with zeros to the stride. Height is positive, compression
// 0, `image size` stride x height, resolution the picture's recorded pixels per metre.
// The alpha plane is not written. Empty when the picture is not valid or memory runs out.
Buffer<uint8_t> EncodeBmp(const Image& image);

// Creates or truncates `path` (C runtime mode "wb") and writes EncodeBmp's bytes. Nothing
// is written, and false returned, when the picture cannot be encoded or the file cannot
// be opened. Errors while writing make the result false; the file may then be incomplete.
bool SaveBmp(const Image& image, const char* path);

}  // namespace imaging
