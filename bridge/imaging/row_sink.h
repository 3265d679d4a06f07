// Where a decoder that works row by row hands its rows: into a whole picture, or straight
// into the resampler so that the picture is never held.
#pragma once
#include <cstdint>

namespace imaging {

// What the rows will be, known once the file's header is read.
struct RowLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;  // 8 (grey, with the grey ramp as table) or 24
  bool hasAlpha = false;      // an alpha row (width bytes) comes with every row
  int32_t xPixelsPerMeter = 0;
  int32_t yPixelsPerMeter = 0;
};

// Rows are stored rows as the Image keeps them (0 = bottom): width bytes (grey) or
// width * 3 bytes of blue, green, red. Every callback may refuse (false), which ends the
// decoding as a failure. The callbacks must not throw.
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
