#include "bmp_decode.h"

#include <cstring>

#include "one_pass_decode.h"

namespace imaging {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kLargestHeaders = kFileHeaderSize + 124 + 12;  // V5, or 40 + masks after
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive here
  bool topDown = false;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue, for 16 and 32 bits
  size_t tableOffset = 0;
  size_t tableEntrySize = 4;  // OS/2 core tables hold 3-byte entries
  size_t tableEntries = 0;
  size_t pixelOffset = 0;
  int32_t xPixelsPerMeter = 0;
  int32_t yPixelsPerMeter = 0;
};

// Everything one decoding holds, kept off the stack: the file's buffer among it.
struct BmpJob {
  ByteSource source;
  BmpLayout bmp;
  RgbQuad table[256];
  Buffer<uint8_t> fileRow;  // one uncompressed row as the file stores it
};

// Compressions this decoder reads, with the depths each can have.
DecodeStatus CheckCompression(uint16_t bits, uint32_t compression) {
  bool fits;
  switch (compression) {
    case kRgb:
      fits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
      break;
    case kRle8: fits = bits == 8; break;
    case kRle4: fits = bits == 4; break;
    case kBitFields: fits = bits == 16 || bits == 32; break;
    default: return DecodeStatus::kUnsupported;  // JPEG, PNG, alpha bit fields ...
  }
  return fits ? DecodeStatus::kOk : DecodeStatus::kBadHeader;
}

// Reads the headers (and the masks after a 40-byte one); the source is then at the table.
DecodeStatus ReadLayout(ByteSource& source, BmpLayout& bmp) {
  uint8_t head[kLargestHeaders];
  if (!ReadBytes(source, head, 2) || head[0] != 'B' || head[1] != 'M')
    return DecodeStatus::kUnrecognised;
  if (!ReadBytes(source, head + 2, kFileHeaderSize + 4 - 2)) return DecodeStatus::kTruncated;
  const uint32_t pixelOffset = U32(head + 10);
  const uint32_t headerSize = U32(head + 14);
  const uint8_t* h = head + kFileHeaderSize;
  int64_t height = 0;
  uint32_t colorsUsed = 0;
  if (headerSize == 12) {  // OS/2 1.x core header: 16-bit sizes, always bottom-up
    if (!ReadBytes(source, head + 18, 8)) return DecodeStatus::kTruncated;
    bmp.width = U16(h + 4);
    height = U16(h + 6);
    bmp.bitsPerPixel = U16(h + 10);
    bmp.tableEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    if (!ReadBytes(source, head + 18, headerSize - 4)) return DecodeStatus::kTruncated;
    bmp.width = I32(h + 4);
    height = I32(h + 8);
    bmp.bitsPerPixel = U16(h + 14);
    bmp.compression = U32(h + 16);
    bmp.xPixelsPerMeter = I32(h + 24);
    bmp.yPixelsPerMeter = I32(h + 28);
    colorsUsed = U32(h + 32);
    // OS/2 2.x uses 3 and 4 for Huffman and RLE24, which we do not read.
    if (headerSize == 64 && bmp.compression >= kBitFields) return DecodeStatus::kUnsupported;
  } else {
    return DecodeStatus::kUnsupported;
  }
  bmp.tableOffset = kFileHeaderSize + headerSize;
  if (bmp.compression == kBitFields) {
    // The plain 40-byte header keeps its three masks just after it; later headers inside.
    const size_t maskOffset = kFileHeaderSize + 40;
    if (headerSize == 40) {
      if (!ReadBytes(source, head + maskOffset, 12)) return DecodeStatus::kTruncated;
      bmp.tableOffset = maskOffset + 12;
    }
    for (int i = 0; i < 3; ++i) bmp.masks[i] = U32(head + maskOffset + 4 * i);
  } else if (bmp.bitsPerPixel == 16) {
    bmp.masks[0] = 0x7C00; bmp.masks[1] = 0x03E0; bmp.masks[2] = 0x001F;
  } else if (bmp.bitsPerPixel == 32) {
    bmp.masks[0] = 0xFF0000; bmp.masks[1] = 0xFF00; bmp.masks[2] = 0xFF;
  }

  if (bmp.width <= 0 || height == 0) return DecodeStatus::kBadHeader;
  const DecodeStatus compression = CheckCompression(bmp.bitsPerPixel, bmp.compression);
  if (compression != DecodeStatus::kOk) return compression;
  bmp.topDown = height < 0;
  if (bmp.topDown && (bmp.compression == kRle8 || bmp.compression == kRle4))
    return DecodeStatus::kBadHeader;
  if (bmp.topDown) height = -height;
  if (!PictureSizeAllowed(bmp.width, height)) return DecodeStatus::kTooLarge;
  bmp.height = int32_t(height);

  if (pixelOffset < bmp.tableOffset) return DecodeStatus::kBadHeader;
  if (pixelOffset - bmp.tableOffset > KnownBytesLeft(source)) return DecodeStatus::kTruncated;
  bmp.pixelOffset = pixelOffset;
  if (bmp.bitsPerPixel <= 8) {
    // The table holds the entries the header claims, never more than the depth can
    // address nor more than lie between the headers and the pixels.
    size_t entries = size_t(1) << bmp.bitsPerPixel;
    if (colorsUsed != 0 && colorsUsed < entries) entries = colorsUsed;
    const size_t room = (pixelOffset - bmp.tableOffset) / bmp.tableEntrySize;
    if (room < entries) entries = room;
    if (entries == 0) return DecodeStatus::kBadPalette;
    bmp.tableEntries = entries;
  }
  return DecodeStatus::kOk;
}

// Reads the colour table and moves on to the pixel data.
DecodeStatus ReadTable(BmpJob& job) {
  const BmpLayout& bmp = job.bmp;
  uint8_t raw[256 * 4];
  const size_t tableBytes = bmp.tableEntries * bmp.tableEntrySize;
  if (!ReadBytes(job.source, raw, tableBytes)) return DecodeStatus::kTruncated;
  for (size_t i = 0; i < bmp.tableEntries; ++i) {
    const uint8_t* e = raw + i * bmp.tableEntrySize;
    job.table[i] = RgbQuad{e[0], e[1], e[2], 0};
  }
  if (!SkipBytes(job.source, bmp.pixelOffset - bmp.tableOffset - tableBytes))
    return DecodeStatus::kTruncated;
  return DecodeStatus::kOk;
}

// One colour component of a bit-field pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
};

Channel ChannelFor(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1) == 0) ++c.shift;
  c.max = mask >> c.shift;
  return c;
}

uint8_t Extract(uint32_t value, const Channel& c) {
  if (c.max == 0) return 0;
  return uint8_t(uint64_t((value & c.mask) >> c.shift) * 255 / c.max);
}

// Copies one colour-table row, clearing the unused low bits of a partial last byte;
// false when a pixel names an entry past the table.
bool CopyIndexRow(const uint8_t* src, uint8_t* dst, const BmpLayout& bmp) {
  const int bits = bmp.bitsPerPixel;
  const size_t rowBytes = (size_t(bmp.width) * bits + 7) / 8;
  std::memcpy(dst, src, rowBytes);
  const unsigned tail = unsigned(size_t(bmp.width) * bits % 8);
  if (tail != 0) dst[rowBytes - 1] &= uint8_t(0xFF << (8 - tail));
  if (bmp.tableEntries == (size_t(1) << bits)) return true;
  const unsigned perByte = 8 / bits, valueMask = (1u << bits) - 1;
  for (int32_t x = 0; x < bmp.width; ++x) {
    const unsigned shift = 8 - bits * (x % perByte + 1);
    if (((dst[x / perByte] >> shift) & valueMask) >= bmp.tableEntries) return false;
  }
  return true;
}

void ConvertDirectRow(const uint8_t* src, uint8_t* dst, const BmpLayout& bmp,
                      const Channel* channels) {
  const int32_t width = bmp.width;
  if (bmp.bitsPerPixel == 24) {
    std::memcpy(dst, src, size_t(width) * 3);
    return;
  }
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t value = bmp.bitsPerPixel == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
    dst[3 * x + 0] = Extract(value, channels[2]);
    dst[3 * x + 1] = Extract(value, channels[1]);
    dst[3 * x + 2] = Extract(value, channels[0]);
  }
}

DecodeStatus DecodeUncompressed(BmpJob& job, RowSink& sink) {
  const BmpLayout& bmp = job.bmp;
  const Channel channels[3] = {ChannelFor(bmp.masks[0]), ChannelFor(bmp.masks[1]),
                               ChannelFor(bmp.masks[2])};
  for (int32_t row = 0; row < bmp.height; ++row) {
    if (!ReadBytes(job.source, job.fileRow.data(), job.fileRow.size()))
      return DecodeStatus::kTruncated;
    const int32_t storedRow = bmp.topDown ? bmp.height - 1 - row : row;
    uint8_t* dst = sink.RowBuffer(storedRow);
    if (bmp.bitsPerPixel <= 8) {
      if (!CopyIndexRow(job.fileRow.data(), dst, bmp)) return DecodeStatus::kBadPalette;
    } else {
      ConvertDirectRow(job.fileRow.data(), dst, bmp, channels);
    }
    if (!sink.RowDone(storedRow)) return DecodeStatus::kOutOfMemory;
  }
  return DecodeStatus::kOk;
}

void PutIndex(uint8_t* line, bool fourBits, int32_t x, uint8_t index) {
  if (!fourBits) {
    line[x] = index;
  } else if (x % 2 == 0) {
    line[x / 2] = uint8_t((line[x / 2] & 0x0F) | (index << 4));
  } else {
    line[x / 2] = uint8_t((line[x / 2] & 0xF0) | index);
  }
}

// The row an RLE stream is filling, handed over once the stream leaves it.
struct RleRow {
  RowSink& sink;
  int32_t height;
  size_t bytes;
  int32_t row = 0;
  uint8_t* line = nullptr;

  void Start() {
    line = sink.RowBuffer(row);
    std::memset(line, 0, bytes);  // what runs, deltas or line ends skip stays index 0
  }
  // Hands over the current row and starts the next one, if the picture has it.
  bool Next() {
    if (!sink.RowDone(row)) return false;
    if (++row < height) Start();
    return true;
  }
};

// RLE8 and RLE4: rows bottom-up; pixels that runs, deltas or line ends skip stay index 0.
DecodeStatus DecodeRle(BmpJob& job, RowSink& sink) {
  const BmpLayout& bmp = job.bmp;
  const bool fourBits = bmp.compression == kRle4;
  const size_t entries = bmp.tableEntries;
  RleRow current{sink, bmp.height, (size_t(bmp.width) * bmp.bitsPerPixel + 7) / 8};
  current.Start();
  int32_t x = 0;
  while (true) {
    uint8_t pair[2];
    // The data may stop once every row is done.
    if (!ReadBytes(job.source, pair, 2))
      return current.row >= bmp.height ? DecodeStatus::kOk : DecodeStatus::kTruncated;
    const unsigned count = pair[0], value = pair[1];
    if (count > 0) {  // a run of one index (RLE4: two alternating indexes)
      if (current.row >= bmp.height || count > unsigned(bmp.width - x))
        return DecodeStatus::kCorrupt;
      const uint8_t first = fourBits ? uint8_t(value >> 4) : uint8_t(value);
      const uint8_t second = fourBits ? uint8_t(value & 0x0F) : uint8_t(value);
      if (first >= entries || (count > 1 && second >= entries)) return DecodeStatus::kBadPalette;
      for (unsigned i = 0; i < count; ++i)
        PutIndex(current.line, fourBits, x++, i % 2 ? second : first);
    } else if (value == 0) {  // end of line
      if (current.row >= bmp.height) return DecodeStatus::kCorrupt;
      if (!current.Next()) return DecodeStatus::kOutOfMemory;
      x = 0;
    } else if (value == 1) {  // end of bitmap: the rows left stay index 0
      while (current.row < bmp.height) {
        if (!current.Next()) return DecodeStatus::kOutOfMemory;
      }
      return DecodeStatus::kOk;
    } else if (value == 2) {  // delta: move right and up
      uint8_t move[2];
      if (!ReadBytes(job.source, move, 2)) return DecodeStatus::kTruncated;
      const unsigned dx = move[0], dy = move[1];
      if (dx > unsigned(bmp.width - x) || int64_t(current.row) + dy >= bmp.height)
        return DecodeStatus::kCorrupt;
      x += int32_t(dx);
      for (unsigned i = 0; i < dy; ++i) {
        if (!current.Next()) return DecodeStatus::kOutOfMemory;
      }
    } else {  // absolute run of `value` indexes, padded to a 16-bit boundary
      if (current.row >= bmp.height || value > unsigned(bmp.width - x))
        return DecodeStatus::kCorrupt;
      const size_t bytes = fourBits ? (value + 1) / 2 : value;
      uint8_t run[256];
      if (!ReadBytes(job.source, run, (bytes + 1) & ~size_t(1))) return DecodeStatus::kTruncated;
      for (unsigned i = 0; i < value; ++i) {
        const uint8_t b = run[fourBits ? i / 2 : i];
        const uint8_t index = fourBits ? uint8_t(i % 2 ? b & 0x0F : b >> 4) : b;
        if (index >= entries) return DecodeStatus::kBadPalette;
        PutIndex(current.line, fourBits, x++, index);
      }
    }
  }
}

DecodeStatus Decode(BmpJob& job, RowSink& sink) {
  BmpLayout& bmp = job.bmp;
  DecodeStatus status = ReadLayout(job.source, bmp);
  if (status != DecodeStatus::kOk) return status;
  if (bmp.bitsPerPixel <= 8 && (status = ReadTable(job)) != DecodeStatus::kOk) return status;
  if (bmp.bitsPerPixel > 8 && !SkipBytes(job.source, bmp.pixelOffset - bmp.tableOffset))
    return DecodeStatus::kTruncated;
  const bool rle = bmp.compression == kRle8 || bmp.compression == kRle4;
  if (!rle) {
    // Bytes in memory show a short file before the picture is allocated.
    const uint64_t fileStride = Image::StrideFor(bmp.width, bmp.bitsPerPixel);
    if (KnownBytesLeft(job.source) < fileStride * uint64_t(bmp.height))
      return DecodeStatus::kTruncated;
    if (!job.fileRow.Allocate(size_t(fileStride))) return DecodeStatus::kOutOfMemory;
  }
  RowLayout layout;
  layout.width = bmp.width;
  layout.height = bmp.height;
  layout.bitsPerPixel = bmp.bitsPerPixel <= 8 ? bmp.bitsPerPixel : 24;
  layout.table = job.table;
  layout.tableEntries = bmp.tableEntries;
  layout.xPixelsPerMeter = bmp.xPixelsPerMeter;
  layout.yPixelsPerMeter = bmp.yPixelsPerMeter;
  if (!sink.Begin(layout)) return DecodeStatus::kOutOfMemory;
  return rle ? DecodeRle(job, sink) : DecodeUncompressed(job, sink);
}

}  // namespace

DecodeStatus DecodeBmp(const uint8_t* data, size_t size, Image& out) {
  return DecodeBytesToPicture<BmpJob>(data, size, out, Decode);
}

DecodeStatus DecodeBmpFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead) {
  return DecodeFileToRows<BmpJob>(file, sink, bytesRead, Decode);
}

}  // namespace imaging
