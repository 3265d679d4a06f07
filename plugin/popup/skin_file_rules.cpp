#include "popup/skin_file_rules.h"

#include "picture_limits.h"

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kMaxTableEntries = 256;  // loaders read no more, whatever the count says

uint32_t Read16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }

uint32_t Read32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The core header and the info header with its later, longer versions.
bool KnownInfoHeader(uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

bool IsRunLength(const SkinBitmapCheck& c) {
  return c.infoHeaderSize != kCoreHeaderSize &&
         (c.compression == kRunLength8 || c.compression == kRunLength4);
}

bool SupportedLayout(const SkinBitmapCheck& c) {
  uint32_t bits = c.bitsPerPixel;
  bool paletted = bits == 1 || bits == 4 || bits == 8;
  if (c.infoHeaderSize == kCoreHeaderSize) return paletted || bits == 24;
  if (c.compression == kUncompressed) return paletted || bits == 16 || bits == 24 || bits == 32;
  if (c.compression == kBitFields) return bits == 16 || bits == 32;
  // Run-length pixels are as long as the header's image size says; without that size, or
  // with rows top-down (which no run-length bitmap may have), the loader has nothing to go by.
  if (IsRunLength(c))
    return bits == (c.compression == kRunLength8 ? 8u : 4u) && c.pixelBytes > 0 && c.height >= 0;
  return false;  // JPEG and PNG data have no size the header can vouch for
}

}  // namespace

SkinBitmapCheck CheckSkinBitmap(const uint8_t* head, size_t headLength, uint64_t fileSize) {
  SkinBitmapCheck c;
  c.fileSize = fileSize;
  if (headLength > fileSize) headLength = size_t(fileSize);
  auto judged = [&c](SkinBitmapVerdict verdict) {
    c.verdict = verdict;
    return c;
  };
  if (headLength < 2 || head[0] != 'B' || head[1] != 'M') return judged(kSkinNotABitmap);
  c.headerBytes = kFileHeaderSize + 4;  // up to the info header's size field
  if (headLength < c.headerBytes) return judged(kSkinHeaderCutOff);
  const uint32_t bitsOffset = Read32(head + 10);
  c.infoHeaderSize = Read32(head + 14);
  if (!KnownInfoHeader(c.infoHeaderSize)) return judged(kSkinUnsupportedFormat);
  const bool core = c.infoHeaderSize == kCoreHeaderSize;
  c.headerBytes = kFileHeaderSize + c.infoHeaderSize;
  const uint64_t fieldsEnd = kFileHeaderSize + (core ? kCoreHeaderSize : kInfoHeaderSize);
  if (headLength < fieldsEnd || fileSize < c.headerBytes) return judged(kSkinHeaderCutOff);

  uint32_t colorsUsed = 0;
  if (core) {
    c.width = int32_t(Read16(head + 18));
    c.height = Read16(head + 20);
    c.bitsPerPixel = Read16(head + 24);
  } else {
    c.width = int32_t(Read32(head + 18));
    c.height = int32_t(Read32(head + 22));
    c.bitsPerPixel = Read16(head + 28);
    c.compression = Read32(head + 30);
    colorsUsed = Read32(head + 46);
    if (IsRunLength(c)) c.pixelBytes = Read32(head + 34);
  }
  if (!SupportedLayout(c)) return judged(kSkinUnsupportedFormat);
  const uint64_t rows = uint64_t(c.height < 0 ? -c.height : c.height);
  if (c.width <= 0 || rows == 0 || uint64_t(c.width) * rows > kMaxPicturePixels)
    return judged(kSkinSizeOutOfRange);

  uint64_t entries = colorsUsed > kMaxTableEntries ? kMaxTableEntries : colorsUsed;
  if (entries == 0 && c.bitsPerPixel <= 8) entries = uint64_t(1) << c.bitsPerPixel;
  const bool masksAfterHeader = c.infoHeaderSize == kInfoHeaderSize && c.compression == kBitFields;
  const uint64_t masks = masksAfterHeader ? 12 : 0;
  c.headerBytes += masks + entries * (core ? 3 : 4);
  if (fileSize < c.headerBytes) return judged(kSkinHeaderCutOff);

  // An offset of 0 means the pixels follow the colour table, as the loader reads it; one
  // inside the headers is no bitmap a tool writes.
  if (bitsOffset != 0 && bitsOffset < kFileHeaderSize + c.infoHeaderSize)
    return judged(kSkinNotABitmap);
  c.pixelStart = bitsOffset != 0 ? bitsOffset : c.headerBytes;
  if (!IsRunLength(c)) c.pixelBytes = (uint64_t(c.width) * c.bitsPerPixel + 31) / 32 * 4 * rows;
  if (c.pixelStart + c.pixelBytes > fileSize) return judged(kSkinPixelsCutOff);
  return judged(kSkinBitmapOk);
}
