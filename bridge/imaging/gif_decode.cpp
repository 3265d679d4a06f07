#include "gif_decode.h"

#include <cstring>

#include "one_pass_decode.h"

namespace imaging {
namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes

// Skips a chain of data sub-blocks ending in a zero-length block; false if cut short.
bool SkipSubBlocks(ByteSource& source) {
  while (true) {
    uint8_t length;
    if (!ReadByte(source, length)) return false;
    if (length == 0) return true;
    if (!SkipBytes(source, length)) return false;
  }
}

// Reads LZW codes, least significant bit first, across the image's data sub-blocks.
struct CodeReader {
  size_t blockLeft = 0;
  uint32_t bits = 0;
  int bitCount = 0;

  // kTruncated when the file ends first, kCorrupt when the data does (an empty block).
  DecodeStatus Next(ByteSource& source, int codeSize, int& code) {
    while (bitCount < codeSize) {
      uint8_t byte;
      if (blockLeft == 0) {
        if (!ReadByte(source, byte)) return DecodeStatus::kTruncated;
        if (byte == 0) return DecodeStatus::kCorrupt;
        blockLeft = byte;
      }
      if (!ReadByte(source, byte)) return DecodeStatus::kTruncated;
      bits |= uint32_t(byte) << bitCount;
      bitCount += 8;
      --blockLeft;
    }
    code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    return DecodeStatus::kOk;
  }
};

// The LZW string table and the decoder's state between rows: a code's string may run on
// past the end of a row, so what is left of it waits on the stack for the next one.
struct LzwState {
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t first[kMaxCodes];  // first index of each code's string
  uint8_t stack[kMaxCodes];
  int depth = 0;             // indexes still on the stack, last one on top
  int clear = 0, end = 0, minCodeSize = 0, codeSize = 0, next = 0, previous = -1;
};

void StartLzw(LzwState& lzw, int minCodeSize) {
  lzw.minCodeSize = minCodeSize;
  lzw.clear = 1 << minCodeSize;
  lzw.end = lzw.clear + 1;
  for (int i = 0; i < lzw.clear; ++i) lzw.first[i] = uint8_t(i);
  lzw.codeSize = minCodeSize + 1;
  lzw.next = lzw.end + 1;
  lzw.previous = -1;
  lzw.depth = 0;
}

// Unwinds the next code's string onto the stack and adds its table entry.
DecodeStatus ReadCode(LzwState& lzw, CodeReader& reader, ByteSource& source) {
  while (true) {
    int code;
    const DecodeStatus status = reader.Next(source, lzw.codeSize, code);
    if (status != DecodeStatus::kOk) return status;
    if (code == lzw.clear) {
      lzw.codeSize = lzw.minCodeSize + 1;
      lzw.next = lzw.end + 1;
      lzw.previous = -1;
      continue;
    }
    if (code == lzw.end || code > lzw.next || (code == lzw.next && lzw.previous < 0))
      return DecodeStatus::kCorrupt;
    int c = code;
    if (code == lzw.next) {  // the string not yet in the table: previous + its first index
      lzw.stack[lzw.depth++] = lzw.first[lzw.previous];
      c = lzw.previous;
    }
    while (c > lzw.end) {
      lzw.stack[lzw.depth++] = lzw.suffix[c];
      c = lzw.prefix[c];
    }
    lzw.stack[lzw.depth++] = uint8_t(c);
    if (lzw.previous >= 0 && lzw.next < kMaxCodes) {
      lzw.prefix[lzw.next] = uint16_t(lzw.previous);
      lzw.suffix[lzw.next] = lzw.first[c];
      lzw.first[lzw.next] = lzw.first[lzw.previous];
      ++lzw.next;
      if (lzw.next == (1 << lzw.codeSize) && lzw.codeSize < 12) ++lzw.codeSize;
    }
    lzw.previous = code;
    return DecodeStatus::kOk;
  }
}

// Everything one decoding holds, kept off the stack: the file's buffer and the LZW table.
struct GifJob {
  ByteSource source;
  CodeReader reader;
  LzwState lzw;
  RgbQuad table[256];
  Buffer<uint8_t> indexes;  // one row's
};

// The next `count` indexes, each below `entries`.
DecodeStatus ReadIndexes(GifJob& job, size_t entries, uint8_t* out, size_t count) {
  LzwState& lzw = job.lzw;
  for (size_t written = 0; written < count;) {
    if (lzw.depth == 0) {
      const DecodeStatus status = ReadCode(lzw, job.reader, job.source);
      if (status != DecodeStatus::kOk) return status;
    }
    while (lzw.depth > 0 && written < count) {
      const uint8_t index = lzw.stack[--lzw.depth];
      if (index >= entries) return DecodeStatus::kBadPalette;
      out[written++] = index;
    }
  }
  return DecodeStatus::kOk;
}

// A colour table of 2 << (flags & 7) entries, red-green-blue in the file.
bool ReadTable(ByteSource& source, uint8_t flags, RgbQuad* table, size_t& entries) {
  entries = size_t(2) << (flags & 7);
  for (size_t i = 0; i < entries; ++i) {
    uint8_t rgb[3];
    if (!ReadBytes(source, rgb, 3)) return false;
    table[i] = RgbQuad{rgb[2], rgb[1], rgb[0], 0};
  }
  return true;
}

DecodeStatus Decode(GifJob& job, RowSink& sink, bool wholePicture) {
  ByteSource& source = job.source;
  uint8_t screen[13];
  if (!ReadBytes(source, screen, 6) ||
      (std::memcmp(screen, "GIF87a", 6) != 0 && std::memcmp(screen, "GIF89a", 6) != 0))
    return DecodeStatus::kUnrecognised;
  if (!ReadBytes(source, screen + 6, 7)) return DecodeStatus::kTruncated;
  size_t entries = 0;
  if ((screen[10] & 0x80) && !ReadTable(source, screen[10], job.table, entries))
    return DecodeStatus::kTruncated;

  // Extensions (comments, graphic control, applications) may come before the first image.
  while (true) {
    uint8_t introducer, label;
    if (!ReadByte(source, introducer)) return DecodeStatus::kTruncated;
    if (introducer == 0x2C) break;
    if (introducer != 0x21) return DecodeStatus::kCorrupt;  // trailer or garbage: no image
    if (!ReadByte(source, label) || !SkipSubBlocks(source)) return DecodeStatus::kTruncated;
  }

  uint8_t descriptor[9];
  if (!ReadBytes(source, descriptor, 9)) return DecodeStatus::kTruncated;
  const int32_t width = descriptor[4] | (descriptor[5] << 8);
  const int32_t height = descriptor[6] | (descriptor[7] << 8);
  const uint8_t imageFlags = descriptor[8];
  if ((imageFlags & 0x80) && !ReadTable(source, imageFlags, job.table, entries))
    return DecodeStatus::kTruncated;
  const bool interlaced = (imageFlags & 0x40) != 0;
  if (width == 0 || height == 0) return DecodeStatus::kBadHeader;
  if (entries == 0) return DecodeStatus::kBadPalette;
  if (!PictureSizeAllowed(width, height)) return DecodeStatus::kTooLarge;
  uint8_t minCodeSize;
  if (!ReadByte(source, minCodeSize)) return DecodeStatus::kTruncated;
  if (minCodeSize < 1 || minCodeSize > 8) return DecodeStatus::kBadHeader;
  if (interlaced && !wholePicture) return DecodeStatus::kUnsupported;

  if (!job.indexes.Allocate(size_t(width))) return DecodeStatus::kOutOfMemory;
  RowLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitsPerPixel = entries <= 2 ? 1 : entries <= 16 ? 4 : 8;
  layout.table = job.table;
  layout.tableEntries = entries;
  if (!sink.Begin(layout)) return DecodeStatus::kOutOfMemory;
  StartLzw(job.lzw, minCodeSize);

  // Interlaced rows arrive in four passes: every 8th row from 0, every 8th from 4,
  // every 4th from 2, every 2nd from 1.
  static const int32_t kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
  const unsigned depth = layout.bitsPerPixel, perByte = 8 / depth;
  const size_t rowBytes = (size_t(width) * depth + 7) / 8;
  int pass = 0;
  int32_t y = 0;
  for (int32_t decodedRow = 0; decodedRow < height; ++decodedRow) {
    if (interlaced) {
      while (y >= height) {  // a pass with no rows left moves on to the next
        ++pass;
        y = kPassStart[pass];
      }
    } else {
      y = decodedRow;
    }
    const uint8_t* src = job.indexes.data();
    const DecodeStatus status = ReadIndexes(job, entries, job.indexes.data(), size_t(width));
    if (status != DecodeStatus::kOk) return status;
    const int32_t storedRow = height - 1 - y;
    uint8_t* dst = sink.RowBuffer(storedRow);
    if (depth == 8) {
      std::memcpy(dst, src, size_t(width));
    } else {
      std::memset(dst, 0, rowBytes);
      for (int32_t x = 0; x < width; ++x)
        dst[x / perByte] |= uint8_t(src[x] << (8 - depth * (x % perByte + 1)));
    }
    if (!sink.RowDone(storedRow)) return DecodeStatus::kOutOfMemory;
    if (interlaced) y += kPassStep[pass];
  }
  return DecodeStatus::kOk;
}

}  // namespace

DecodeStatus DecodeGif(const uint8_t* data, size_t size, Image& out) {
  return DecodeBytesToPicture<GifJob>(
      data, size, out, [](GifJob& job, RowSink& sink) { return Decode(job, sink, true); });
}

DecodeStatus DecodeGifFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead) {
  return DecodeFileToRows<GifJob>(
      file, sink, bytesRead, [](GifJob& job, RowSink& sink) { return Decode(job, sink, false); });
}

}  // namespace imaging
