// Where a decoder that works row by row hands its rows: into a whole picture, or straight
// into the resampler so that the picture is never held.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// What the rows will be, known once the file's header (and colour table) is read.
struct RowLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;       // 1, 4 or 8 (colour table) or 24
  const RgbQuad* table = nullptr;  // the colour table, read only during Begin
  size_t tableEntries = 0;         // 1 to 2^bitsPerPixel for a colour-table picture
  bool hasAlpha = false;           // an alpha row (width bytes) comes with every row
  int32_t xPixelsPerMeter = 0;
  int32_t yPixelsPerMeter = 0;
};

// Rows are stored rows as the Image keeps them (0 = bottom), in the layout's depth: the
// decoder writes every pixel byte of the row (unused low bits of a last partial byte zero)
// and leaves the padding up to the stride alone, which the sink keeps zero. Every callback
// may refuse (false) when memory runs out, which ends the decoding as a failure. The
// callbacks must not throw.
class RowSink {
 public:
  virtual bool Begin(const RowLayout& layout) = 0;
  // Where the decoder writes stored row `storedRow`, and its alpha row when the layout has
  // alpha; valid until RowDone for that row.
  virtual uint8_t* RowBuffer(int32_t storedRow) = 0;
  virtual uint8_t* AlphaRowBuffer(int32_t storedRow) = 0;
  virtual bool RowDone(int32_t storedRow) = 0;

 protected:
  ~RowSink() = default;
};

}  // namespace imaging
