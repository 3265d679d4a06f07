// JPEG decoding through libjpeg, into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image.h"
#include "row_sink.h"

namespace imaging {

// Decodes a whole JPEG file held in memory. Grey files become 8-bit pictures with the
// 256-level grey ramp as their table; YCbCr and RGB files become 24-bit pictures; CMYK
// (plain or Adobe-inverted) files become 24-bit with red = C*K/255, green = M*K/255,
// blue = Y*K/255 on the stored values. The density is kept as pixels per metre when the
// file gives it in dots per inch or per centimetre, 0 otherwise. A file whose data ends
// before its last row is truncated and refused; what follows the last row (normally just
// the end marker) is not read.
//
// Refused, with `out` unchanged: no start-of-image marker (kUnrecognised); the data ends
// early (kTruncated); anything libjpeg refuses while reading the headers (kBadHeader) or
// the scans (kCorrupt); a colour space other than grey, YCbCr, RGB, CMYK and YCCK
// (kUnsupported); a picture over the pixel limit, more than kJpegMaxScans scans, or more
// working memory than kJpegMaxMemory (kTooLarge).
DecodeStatus DecodeJpeg(const uint8_t* data, size_t size, Image& out);

// Decodes like DecodeJpeg, handing the rows to `sink` instead of keeping the picture:
// besides the decoder's own working memory, nothing here grows with the picture. Rows
// come top scanline first, stored row height - 1 down to stored row 0, never with alpha;
// grey rows with the grey ramp as their table. kOutOfMemory when the sink refused.
DecodeStatus DecodeJpegRows(const uint8_t* data, size_t size, RowSink& sink);

// The same, reading the file through a buffer of its own instead of holding it whole.
// Running out of bytes is a failure, as for bytes in memory. `bytesRead` counts what was
// read from the file, up to where the decoding stopped.
DecodeStatus DecodeJpegFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead);

}  // namespace imaging
