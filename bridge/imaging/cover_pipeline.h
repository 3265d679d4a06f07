// The conversion GetArtwork runs once the player has saved the cover picture: from any
// picture file to the 75 x 75 cover bitmap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image.h"

namespace imaging {

enum class CoverResult { Written, Unreadable, Undecodable, Unwritable };

struct CoverOutcome {
  CoverResult result;
  // Why no decoder took the file when it is Undecodable (kUnrecognised when none knew its
  // format); kUnreadable with Unreadable; kOk otherwise.
  DecodeStatus reason;
};

// Converts the picture in `sourcePath` and writes the cover bitmap to `bitmapPath`, with
// the result of the chain
//   Load(JPEG), else Load(PNG), else Load(GIF), else Load(BMP);
//   unless the picture is grey, IncreaseBpp(24); Resample(75, 75); Save(BMP).
// The source file is never changed; the bitmap is written only when a decoder accepted the
// file. Every file that StreamCoverFile takes is converted while it is decoded: the file
// is read through a small buffer and its rows go straight into the resampler, so that
// beyond libjpeg's or libpng's own memory only row-sized buffers grow with the picture,
// and the bitmap is byte for byte the chain's. A file the streaming paths refuse takes
// the chain, which holds the file and the whole picture.
CoverOutcome ConvertCover(const char* sourcePath, const char* bitmapPath);

// ConvertCover, true when the bitmap was written.
bool ConvertCoverFile(const char* sourcePath, const char* bitmapPath);

// The same conversion on a file's bytes: `cover` becomes the picture that would be
// written. Refused, with `cover` unchanged, when no decoder accepts the bytes (the reason
// as LoadPictureBytes gives it), or when they are more than kMaxPictureFileSize
// (kUnreadable, as for such a file).
DecodeStatus ConvertCoverBytes(const uint8_t* data, size_t size, Image& cover);

// The streaming paths alone on an open file, read from its start: every JPEG but those
// libjpeg refuses, the PNG kinds png_rows.h reads, and every BMP and non-interlaced GIF
// are decoded row by row into the 75 x 75 resampler. kOk with the cover; else, with
// `cover` unchanged, the decoder's refusal (kUnsupported for the kinds left to the chain),
// kUnrecognised when no streaming decoder knows the format, or kUnreadable when the file
// is over the file cap.
DecodeStatus StreamCoverFile(FILE* file, Image& cover);

// The JPEG streaming path on bytes in memory. Refused, with `cover` unchanged, as
// DecodeJpeg refuses, or when memory runs out.
DecodeStatus StreamJpegCover(const uint8_t* data, size_t size, Image& cover);

}  // namespace imaging
