// The conversion GetArtwork runs once the player has saved the cover picture: from any
// picture file to the 75 x 75 cover bitmap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

enum class CoverResult { Written, Unreadable, Undecodable, Unwritable };

// Converts the picture in `sourcePath` and writes the cover bitmap to `bitmapPath`, with
// the result of the chain
//   Load(JPEG), else Load(PNG), else Load(GIF), else Load(BMP);
//   unless the picture is grey, IncreaseBpp(24); Resample(75, 75); Save(BMP).
// The source file is never changed; the bitmap is written only when a decoder accepted the
// file. A JPEG, and a PNG of the kinds png_rows.h reads, is converted while it is decoded:
// the file is read through a small buffer and its rows go straight into the resampler, so
// that beyond libjpeg's or libpng's own memory only row-sized buffers grow with the
// picture, and the bitmap is byte for byte the chain's. A file the streaming paths refuse
// takes the chain, which holds the file and the whole picture.
CoverResult ConvertCover(const char* sourcePath, const char* bitmapPath);

// ConvertCover, true when the bitmap was written.
bool ConvertCoverFile(const char* sourcePath, const char* bitmapPath);

// The same conversion on a file's bytes: `cover` becomes the picture that would be
// written. False, with `cover` unchanged, when no decoder accepts the bytes.
bool ConvertCoverBytes(const uint8_t* data, size_t size, Image& cover);

// The streaming path alone: decodes a JPEG row by row into the 75 x 75 resampler. False,
// with `cover` unchanged, when the bytes are not a decodable JPEG or memory runs out.
bool StreamJpegCover(const uint8_t* data, size_t size, Image& cover);

}  // namespace imaging
