// Resampling a picture to the 75 x 75 cover, whole or fed one stored row at a time.
//
// Coordinates count stored rows as the Image keeps them: row 0 is the bottom row. With
// sx = width / 75 and sy = height / 75 in single precision:
//
// Area averaging (24-bit pictures wider AND taller than 75). Along each axis destination
// column x covers source columns [x*sx, (x+1)*sx). Its edges are fixed in thousandths of
// a source pixel: E(x) = floor(1000 * fl(x * sx) + 0.5), where fl(x * sx) is the single-
// precision product, and E(75) = 1000 * width. Source column i covers [1000 i, 1000 i + 1000)
// and its weight wx for column x is the overlap of the two intervals in thousandths (an
// integer 0..1000; a column cut by an edge gives its 1000 to the two columns, in proportion
// to the part on each side, and nothing is lost). Rows likewise give wy. A source pixel's
// weight in thousandths of a pixel area is wx * wy / 1000, kept exact: each channel is
//   value = floor( floor(sum(wx * wy * v) / 1000) / N ),  N = int((1000 * sx) * sy)
// the product in single precision. 150 x 150 gives the truncated mean of each 2 x 2 block.
// The result never exceeds the largest sample under the footprint plus a fraction (a
// footprint's weights add up to at most (1000 sx + 1)(1000 sy + 1) / 1000, under 0.4 %
// above N), so it fits a byte. Where rounded edges leave a footprint short of N, a flat
// area comes out one level lower (100 x 100: 1333 * 1333 / 1000 = 1776.889 < N = 1777).
//
// Bilinear (everything else): destination (x, y) samples fx = fl(x * sx), fy = fl(y * sy)
// with no half-pixel offset; x0 = floor(fx), x1 = min(x0 + 1, width - 1), tx = fx - x0,
// and the same for rows. Each channel, in single precision,
//   c0 = p(x0, y0) + (p(x0, y1) - p(x0, y0)) * ty,  c1 = the same at x1,
//   value = truncate(c0 + (c1 - c0) * tx).
// Colour-table pictures blend the four table colours (an index past the table reads as
// black) and store the first table entry nearest to the result by squared red-green-blue
// distance.
//
// The alpha plane, when present, takes (floor(x * sx), floor(y * sy)). The new picture
// keeps the depth and the colour table and records 3780 pixels per metre (96 dpi).
#pragma once
#include <cstddef>
#include <cstdint>

#include "buffer.h"
#include "image.h"

namespace imaging {

constexpr int32_t kCoverSide = 75;
constexpr int32_t kResampledPixelsPerMeter = 3780;

// What the resampler must know of the source before its rows arrive.
struct ResampleSource {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;   // 1, 4, 8 or 24
  // The colour table of a 1-, 4- or 8-bit source, read only by BeginResample75: the result
  // keeps a copy, which the resampler reads the source's colours from.
  const RgbQuad* table = nullptr;
  size_t tableEntries = 0;
  bool hasAlpha = false;
  int32_t xPixelsPerMeter = 0;  // kept only when the picture is already 75 x 75
  int32_t yPixelsPerMeter = 0;
};

enum class ResampleMethod { Copy, Area, Bilinear };

// State of one resampling: fixed-size tables for the 75 x 75 result, and buffers of one
// entry per source row or column.
struct ResampleStream {
  ResampleSource source;  // without its table pointer: out.palette holds the copy
  ResampleMethod method = ResampleMethod::Copy;
  float sx = 0;
  float sy = 0;
  Image out;  // the result's layout; its pixels are filled by Copy, or at the finish

  // Area: per destination column, the source columns under it (the first and the last
  // with their weights, those between with 1000 each); per source row, the destination row
  // whose footprint holds its start and the weight given to it (the rest, 1000 - weight,
  // goes to the next one). Rows are summed down first: each destination row still open
  // has column sums (width x 3 sums of whole rows' values, then width x 3 sums of cut
  // rows' wy * v), turned into its 75 pixels once all of its weight has arrived. Rows fed
  // in order keep at most two open; any order at most one for each destination row, so
  // sets of sums are made as rows open and kept for reuse, never more than 75.
  int32_t spanStart[kCoverSide] = {}, spanCount[kCoverSide] = {};
  uint16_t headWeight[kCoverSide] = {}, tailWeight[kCoverSide] = {};
  Buffer<uint8_t> firstRow;
  Buffer<uint16_t> rowWeight;
  uint32_t expectedWeight[kCoverSide] = {}, receivedWeight[kCoverSide] = {};
  int32_t openSum[kCoverSide] = {};  // per destination row, the set of sums, -1 if none
  Buffer<uint32_t> columnSums[kCoverSide];
  int32_t sumsMade = 0;
  int32_t freeSums[kCoverSide] = {};  // the sets made and not open, freeCount of them
  int32_t freeCount = 0;

  // Bilinear: the source columns and rows sampled, and the four samples of every pixel as
  // blue, green, red (p(x0,y0), p(x1,y0), p(x0,y1), p(x1,y1)).
  int32_t x0[kCoverSide] = {}, x1[kCoverSide] = {}, y0[kCoverSide] = {}, y1[kCoverSide] = {};
  float tx[kCoverSide] = {}, ty[kCoverSide] = {};
  Buffer<uint8_t> samples;  // 75 x 75 x 4 x 3

  // Alpha by nearest neighbour.
  int32_t alphaColumn[kCoverSide] = {}, alphaRow[kCoverSide] = {};
};

// Prepares the stream for this source. False when the size is not allowed or memory runs
// out. A 75 x 75 source is copied as it is.
bool BeginResample75(ResampleStream& stream, const ResampleSource& source);

// Hands over stored row `storedRow` (Stride() bytes as the Image keeps them) and, when the
// source has alpha, its alpha row (width bytes). Rows may come in any order, each once;
// in increasing or decreasing order the memory stays two rows' worth. False when memory
// runs out (the stream is then of no further use).
bool FeedResample75Row(ResampleStream& stream, int32_t storedRow, const uint8_t* row,
                       const uint8_t* alphaRow);

// Moves the finished 75 x 75 picture into `out`.
void FinishResample75(ResampleStream& stream, Image& out);

// Resamples the whole picture in place to 75 x 75. A picture of that size is left
// untouched. False, with the picture unchanged, when it is not valid or memory runs out.
bool Resample75(Image& image);

}  // namespace imaging
