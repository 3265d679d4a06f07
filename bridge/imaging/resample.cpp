#include "resample.h"

#include <cmath>
#include <utility>

namespace imaging {

namespace {

constexpr int kSide = kCoverSide;
constexpr uint32_t kUnit = 1000;  // thousandths of a source pixel

// Edge x of the destination's footprints along an axis, in thousandths of a source pixel.
int64_t FootprintEdge(int32_t x, float scale, int32_t sourceLength) {
  if (x >= kSide) return int64_t(sourceLength) * kUnit;
  const float edge = float(x) * scale;
  const int64_t thousandths = int64_t(std::floor(double(edge) * kUnit + 0.5));
  return thousandths < int64_t(sourceLength) * kUnit ? thousandths
                                                     : int64_t(sourceLength) * kUnit;
}

// For every source index along an axis: the destination index whose footprint holds its
// start, and the thousandths of it that fall there (the rest belongs to the next one,
// as footprints are wider than one source pixel). False when memory runs out.
bool AreaAxis(int32_t sourceLength, float scale, Buffer<uint8_t>& first,
              Buffer<uint16_t>& weight) {
  if (!first.Allocate(size_t(sourceLength)) || !weight.Allocate(size_t(sourceLength)))
    return false;
  int32_t x = 0;
  int64_t end = FootprintEdge(1, scale, sourceLength);
  for (int32_t i = 0; i < sourceLength; ++i) {
    const int64_t start = int64_t(i) * kUnit;
    while (end <= start) end = FootprintEdge(++x + 1, scale, sourceLength);
    first[size_t(i)] = uint8_t(x);
    const int64_t inside = end - start;
    weight[size_t(i)] = uint16_t(inside < kUnit ? inside : kUnit);
  }
  return true;
}

// The same weights seen from each destination index: the source indexes under it, at
// least two since footprints are wider than a source pixel.
void AreaSpans(const Buffer<uint8_t>& first, const Buffer<uint16_t>& weight,
               ResampleStream& s) {
  for (size_t i = 0; i < first.size(); ++i) {
    const int x = first[i];
    if (s.spanCount[size_t(x)] == 0) {
      s.spanStart[size_t(x)] = int32_t(i);
      s.headWeight[size_t(x)] = weight[i];
    }
    ++s.spanCount[size_t(x)];
    s.tailWeight[size_t(x)] = weight[i];
    if (weight[i] < kUnit) {
      // Cut by the edge: its rest opens the next footprint.
      s.spanStart[size_t(x) + 1] = int32_t(i);
      s.spanCount[size_t(x) + 1] = 1;
      s.headWeight[size_t(x) + 1] = uint16_t(kUnit - weight[i]);
    }
  }
}

// Bilinear sampling positions along an axis.
void BilinearAxis(int32_t sourceLength, float scale, int32_t* lower, int32_t* upper,
                  float* fraction) {
  for (int x = 0; x < kSide; ++x) {
    const float position = float(x) * scale;
    int32_t base = int32_t(std::floor(position));
    if (base > sourceLength - 1) base = sourceLength - 1;
    lower[size_t(x)] = base;
    upper[size_t(x)] = base + 1 < sourceLength ? base + 1 : sourceLength - 1;
    fraction[size_t(x)] = position - float(base);
  }
}

void NearestAxis(int32_t sourceLength, float scale, int32_t* index) {
  for (int x = 0; x < kSide; ++x) {
    int32_t at = int32_t(std::floor(float(x) * scale));
    index[size_t(x)] = at < sourceLength ? at : sourceLength - 1;
  }
}

// Blue, green, red of column `column` of a stored row, through the table the result keeps.
void PixelColour(const ResampleStream& s, const uint8_t* row, int32_t column, uint8_t* bgr) {
  const uint16_t bitsPerPixel = s.source.bitsPerPixel;
  if (bitsPerPixel == 24) {
    const uint8_t* p = row + size_t(column) * 3;
    bgr[0] = p[0];
    bgr[1] = p[1];
    bgr[2] = p[2];
    return;
  }
  uint32_t index;
  if (bitsPerPixel == 8) {
    index = row[column];
  } else if (bitsPerPixel == 4) {
    index = (row[column >> 1] >> ((column & 1) ? 0 : 4)) & 0x0F;
  } else {
    index = (row[column >> 3] >> (7 - (column & 7))) & 0x01;
  }
  const Buffer<RgbQuad>& palette = s.out.palette;
  if (index < palette.size()) {
    const RgbQuad& entry = palette[index];
    bgr[0] = entry.blue;
    bgr[1] = entry.green;
    bgr[2] = entry.red;
  } else {
    bgr[0] = bgr[1] = bgr[2] = 0;
  }
}

void SetIndex(Image& image, int32_t storedRow, int32_t column, uint8_t index) {
  uint8_t* row = image.Row(storedRow);
  if (image.bitsPerPixel == 8) {
    row[column] = index;
  } else if (image.bitsPerPixel == 4) {
    const int shift = (column & 1) ? 0 : 4;
    row[column >> 1] = uint8_t((row[column >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
  } else {
    const int shift = 7 - (column & 7);
    row[column >> 3] = uint8_t((row[column >> 3] & ~(1 << shift)) | ((index & 1) << shift));
  }
}

// The first table entry nearest to a colour. A grey that the table holds is found at
// once (grey pictures keep the grey ramp, and blends of greys are grey); other results
// are remembered in a small direct-mapped cache keyed by the colour, so flat and
// repeated colours do not scan the table again.
class NearestEntry {
 public:
  explicit NearestEntry(const Buffer<RgbQuad>& palette) : palette_(palette) {
    for (uint32_t& key : keys_) key = kEmpty;
    for (int16_t& index : firstGrey_) index = -1;
    for (size_t i = palette.size() < 256 ? palette.size() : 256; i-- > 0;) {
      const RgbQuad& e = palette[i];
      if (e.blue == e.green && e.green == e.red) firstGrey_[e.blue] = int16_t(i);
    }
  }

  uint8_t Find(uint8_t blue, uint8_t green, uint8_t red) {
    // An entry of the very colour is at distance 0: the first such entry is the answer.
    if (blue == green && green == red && firstGrey_[blue] >= 0) return uint8_t(firstGrey_[blue]);
    const uint32_t colour = uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
    const uint32_t slot = ((colour * 2654435761u) >> 20) & (kSlots - 1);
    if (keys_[slot] == colour) return values_[slot];
    uint8_t best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (size_t i = 0; i < palette_.size() && i < 256; ++i) {
      const int db = int(palette_[i].blue) - blue;
      const int dg = int(palette_[i].green) - green;
      const int dr = int(palette_[i].red) - red;
      const uint32_t distance = uint32_t(db * db + dg * dg + dr * dr);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = uint8_t(i);
      }
    }
    keys_[slot] = colour;
    values_[slot] = best;
    return best;
  }

 private:
  static constexpr uint32_t kSlots = 4096;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour has this key
  const Buffer<RgbQuad>& palette_;
  uint32_t keys_[kSlots];
  uint8_t values_[kSlots];
  int16_t firstGrey_[256];
};

// The destination row's pixels from its column sums: along the row, the first and last
// source columns of each footprint weighted, those between whole.
void FinishAreaRow(ResampleStream& s, int y, const uint32_t* whole, const uint32_t* part) {
  const uint64_t divisor = uint64_t(int64_t((float(kUnit) * s.sx) * s.sy)) * kUnit;
  uint8_t* out = s.out.Row(y);
  for (int x = 0; x < kSide; ++x) {
    const size_t first = size_t(s.spanStart[size_t(x)]) * 3;
    const size_t last = first + size_t(s.spanCount[size_t(x)] - 1) * 3;
    const uint64_t head = s.headWeight[size_t(x)], tail = s.tailWeight[size_t(x)];
    for (int c = 0; c < 3; ++c) {
      uint64_t between = 0;
      for (size_t k = first + 3 + size_t(c); k < last; k += 3)
        between += uint64_t(kUnit) * whole[k] + part[k];
      const uint64_t total = head * (uint64_t(kUnit) * whole[first + c] + part[first + c]) +
                             kUnit * between +
                             tail * (uint64_t(kUnit) * whole[last + c] + part[last + c]);
      out[x * 3 + c] = uint8_t(total / divisor);
    }
  }
}

// Adds weight * row into destination row y's column sums, opening them when y has none.
// Whole rows (weight 1000, nearly all of them) are only counted, which is cheap; the
// one or two cut rows of a footprint are kept with their weights beside.
bool AddToAreaRow(ResampleStream& s, int y, uint32_t weight, const uint8_t* row) {
  int32_t& slot = s.openSum[size_t(y)];
  const size_t length = size_t(s.source.width) * 3;
  if (slot < 0) {
    if (s.freeCount == 0) {
      // Each set made is held by another open destination row: fewer than 75 are made.
      if (!s.columnSums[s.sumsMade].Allocate(length * 2)) return false;
      s.freeSums[s.freeCount++] = s.sumsMade++;
    }
    slot = s.freeSums[--s.freeCount];
  }
  uint32_t* whole = s.columnSums[size_t(slot)].data();
  uint32_t* part = whole + length;
  if (weight == kUnit) {
    for (size_t k = 0; k < length; ++k) whole[k] += row[k];
  } else {
    for (size_t k = 0; k < length; ++k) part[k] += weight * row[k];
  }
  s.receivedWeight[size_t(y)] += weight;
  if (s.receivedWeight[size_t(y)] == s.expectedWeight[size_t(y)]) {
    FinishAreaRow(s, y, whole, part);
    for (size_t k = 0; k < length * 2; ++k) whole[k] = 0;
    s.freeSums[s.freeCount++] = slot;
    slot = -1;
  }
  return true;
}

bool FeedArea(ResampleStream& s, int32_t storedRow, const uint8_t* row) {
  const int y = s.firstRow[size_t(storedRow)];
  const uint32_t wy = s.rowWeight[size_t(storedRow)];
  if (!AddToAreaRow(s, y, wy, row)) return false;
  return wy == kUnit || AddToAreaRow(s, y + 1, kUnit - wy, row);
}

void FeedBilinear(ResampleStream& s, int32_t storedRow, const uint8_t* row) {
  for (int y = 0; y < kSide; ++y) {
    const bool top = s.y0[size_t(y)] == storedRow;
    const bool bottom = s.y1[size_t(y)] == storedRow;
    if (!top && !bottom) continue;
    uint8_t* pixel = s.samples.data() + size_t(y) * kSide * 12;
    for (int x = 0; x < kSide; ++x, pixel += 12) {
      uint8_t left[3], right[3];
      PixelColour(s, row, s.x0[size_t(x)], left);
      PixelColour(s, row, s.x1[size_t(x)], right);
      for (int half = 0; half < 2; ++half) {
        if (half == 0 ? !top : !bottom) continue;
        uint8_t* at = pixel + half * 6;
        at[0] = left[0];
        at[1] = left[1];
        at[2] = left[2];
        at[3] = right[0];
        at[4] = right[1];
        at[5] = right[2];
      }
    }
  }
}

void FinishBilinear(ResampleStream& s) {
  NearestEntry nearest(s.out.palette);
  for (int y = 0; y < kSide; ++y) {
    const float ty = s.ty[size_t(y)];
    const uint8_t* pixel = s.samples.data() + size_t(y) * kSide * 12;
    for (int x = 0; x < kSide; ++x, pixel += 12) {
      const float tx = s.tx[size_t(x)];
      uint8_t value[3];
      for (int c = 0; c < 3; ++c) {
        const float p00 = pixel[c], p10 = pixel[3 + c], p01 = pixel[6 + c], p11 = pixel[9 + c];
        const float c0 = p00 + (p01 - p00) * ty;
        const float c1 = p10 + (p11 - p10) * ty;
        value[c] = uint8_t(int(c0 + (c1 - c0) * tx));
      }
      if (s.out.bitsPerPixel == 24) {
        uint8_t* out = s.out.Row(y) + size_t(x) * 3;
        out[0] = value[0];
        out[1] = value[1];
        out[2] = value[2];
      } else {
        SetIndex(s.out, y, x, nearest.Find(value[0], value[1], value[2]));
      }
    }
  }
}

bool PrepareStream(ResampleStream& s, const ResampleSource& source) {
  const uint16_t bpp = source.bitsPerPixel;
  if (!PictureSizeAllowed(source.width, source.height)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  s = ResampleStream();
  s.source = source;
  s.source.table = nullptr;  // the caller's table may go once this returns
  s.source.tableEntries = 0;
  if (!AllocatePicture(s.out, kSide, kSide, bpp)) return false;
  if (bpp <= 8 && !s.out.palette.Assign(source.table, source.tableEntries)) return false;
  if (source.hasAlpha && !s.out.alpha.Allocate(size_t(kSide) * kSide)) return false;
  if (source.width == kSide && source.height == kSide) {
    s.method = ResampleMethod::Copy;
    s.out.xPixelsPerMeter = source.xPixelsPerMeter;
    s.out.yPixelsPerMeter = source.yPixelsPerMeter;
    return true;
  }
  s.out.xPixelsPerMeter = kResampledPixelsPerMeter;
  s.out.yPixelsPerMeter = kResampledPixelsPerMeter;
  s.sx = float(source.width) / float(kSide);
  s.sy = float(source.height) / float(kSide);
  if (bpp == 24 && source.width > kSide && source.height > kSide) {
    s.method = ResampleMethod::Area;
    Buffer<uint8_t> firstColumn;
    Buffer<uint16_t> columnWeight;
    if (!AreaAxis(source.width, s.sx, firstColumn, columnWeight)) return false;
    AreaSpans(firstColumn, columnWeight, s);
    if (!AreaAxis(source.height, s.sy, s.firstRow, s.rowWeight)) return false;
    for (int32_t& slot : s.openSum) slot = -1;
    for (int32_t j = 0; j < source.height; ++j) {
      const uint32_t w = s.rowWeight[size_t(j)];
      s.expectedWeight[s.firstRow[size_t(j)]] += w;
      if (w < kUnit) s.expectedWeight[s.firstRow[size_t(j)] + 1u] += kUnit - w;
    }
    // Two open rows, as rows fed in order need; any order may open more.
    size_t sums;
    if (!MultiplySizes(size_t(source.width), 6, sums)) return false;
    for (; s.sumsMade < 2; ++s.sumsMade) {
      if (!s.columnSums[s.sumsMade].Allocate(sums)) return false;
      s.freeSums[s.freeCount++] = s.sumsMade;
    }
  } else {
    s.method = ResampleMethod::Bilinear;
    BilinearAxis(source.width, s.sx, s.x0, s.x1, s.tx);
    BilinearAxis(source.height, s.sy, s.y0, s.y1, s.ty);
    if (!s.samples.Allocate(size_t(kSide) * kSide * 12)) return false;
  }
  if (source.hasAlpha) {
    NearestAxis(source.width, s.sx, s.alphaColumn);
    NearestAxis(source.height, s.sy, s.alphaRow);
  }
  return true;
}

}  // namespace

bool BeginResample75(ResampleStream& stream, const ResampleSource& source) {
  if (PrepareStream(stream, source)) return true;
  stream = ResampleStream();
  return false;
}

bool FeedResample75Row(ResampleStream& s, int32_t storedRow, const uint8_t* row,
                       const uint8_t* alphaRow) {
  if (storedRow < 0 || storedRow >= s.source.height) return true;
  switch (s.method) {
    case ResampleMethod::Copy: {
      const uint32_t stride = s.out.Stride();
      uint8_t* out = s.out.Row(storedRow);
      for (uint32_t k = 0; k < stride; ++k) out[k] = row[k];
      if (alphaRow && !s.out.alpha.empty()) {
        for (int x = 0; x < kSide; ++x) s.out.alpha[size_t(storedRow) * kSide + x] = alphaRow[x];
      }
      return true;
    }
    case ResampleMethod::Area:
      if (!FeedArea(s, storedRow, row)) return false;
      break;
    case ResampleMethod::Bilinear:
      FeedBilinear(s, storedRow, row);
      break;
  }
  if (alphaRow && !s.out.alpha.empty()) {
    for (int y = 0; y < kSide; ++y) {
      if (s.alphaRow[size_t(y)] != storedRow) continue;
      for (int x = 0; x < kSide; ++x)
        s.out.alpha[size_t(y) * kSide + x] = alphaRow[s.alphaColumn[size_t(x)]];
    }
  }
  return true;
}

void FinishResample75(ResampleStream& s, Image& out) {
  if (s.method == ResampleMethod::Bilinear) FinishBilinear(s);
  out = std::move(s.out);
  s = ResampleStream();
}

bool Resample75(Image& image) {
  if (!image.IsValid()) return false;
  if (image.width == kSide && image.height == kSide) return true;
  ResampleSource source;
  source.width = image.width;
  source.height = image.height;
  source.bitsPerPixel = image.bitsPerPixel;
  source.hasAlpha = image.alpha.size() == size_t(image.width) * size_t(image.height);
  source.table = image.palette.data();
  source.tableEntries = image.palette.size();
  ResampleStream stream;
  if (!BeginResample75(stream, source)) return false;
  for (int32_t row = 0; row < image.height; ++row) {
    const uint8_t* alphaRow =
        source.hasAlpha ? image.alpha.data() + size_t(row) * size_t(image.width) : nullptr;
    if (!FeedResample75Row(stream, row, image.Row(row), alphaRow)) return false;
  }
  FinishResample75(stream, image);
  return true;
}

}  // namespace imaging
