// Loading a picture file of any of the four formats, whatever format it was asked as.
#pragma once
#include <cstddef>
#include <cstdint>

#include "buffer.h"
#include "image.h"

namespace imaging {

// Reads the whole file (C runtime mode "rb", the path in UTF-8) into `bytes`. False when
// it cannot be opened or read, or is larger than kMaxPictureFileSize (decode_limits.h);
// `bytes` is then unspecified.
bool ReadPictureFile(const char* path, Buffer<uint8_t>& bytes);

// Decodes with the requested format's decoder; if that fails, tries BMP, JPEG, GIF and
// PNG in that order, each on the bytes from the start (the requested one is not run a
// second time: it would fail again). On success (kOk) `image` holds the picture, replacing
// what it held; on failure it is left as it was, and the reason is the refusal of the
// decoder that recognised the file as its format (each format has its own signature, so
// at most one does), else kUnrecognised.
DecodeStatus LoadPictureBytes(const uint8_t* data, size_t size, Format requested, Image& image);

// ReadPictureFile, then LoadPictureBytes. A file that cannot be read fails at once
// (kUnreadable).
DecodeStatus LoadPictureFile(const char* path, Format requested, Image& image);

}  // namespace imaging
