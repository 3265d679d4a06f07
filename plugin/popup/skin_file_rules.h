// Whether a skin bitmap file may be handed to the system's bitmap loader, judged from its
// first bytes and its size alone. The loader trusts the header: a file cut short (a broken
// download) whose header promises more pixels than it holds made it read past the end of the
// file and crash the host. A file refused here is treated as a missing one.
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes to read from the start of the file: the file header (14) and an info header of
// 40 bytes, which holds every field judged. A shorter file is passed whole.
constexpr size_t kSkinBitmapHeadSize = 54;

enum SkinBitmapVerdict {
  kSkinBitmapOk,
  kSkinBitmapUnreadable,   // the file could not be opened or read (never from the check)
  kSkinNotABitmap,         // no "BM", or pixels that would start inside the headers
  kSkinHeaderCutOff,       // the file ends inside its headers or colour table
  kSkinPixelsCutOff,       // the pixels the header promises go past the end of the file
  kSkinSizeOutOfRange,     // width or height 0, a negative width, more than kMaxPicturePixels
  kSkinUnsupportedFormat,  // an unknown header, compression or bit depth
};

// The verdict and what it rests on, as far as the header was read; the preview host words
// its finding from these.
struct SkinBitmapCheck {
  SkinBitmapVerdict verdict = kSkinBitmapOk;
  uint32_t infoHeaderSize = 0;
  int32_t width = 0;
  int64_t height = 0;            // rows, whatever the direction (negative: top-down)
  uint32_t bitsPerPixel = 0;
  uint32_t compression = 0;
  uint64_t headerBytes = 0;      // file header, info header, masks and colour table
  uint64_t pixelStart = 0;       // where the pixels begin in the file
  uint64_t pixelBytes = 0;       // what the header promises (run-length: its image size)
  uint64_t fileSize = 0;
  uint64_t PixelBytesHeld() const { return fileSize > pixelStart ? fileSize - pixelStart : 0; }
};

// `head` holds the first `headLength` bytes (at most kSkinBitmapHeadSize are looked at) of a
// file of `fileSize` bytes. Accepted: the 12-byte core header (1, 4, 8 or 24 bits a pixel)
// and the 40, 52, 56, 108 and 124-byte info headers, uncompressed (1, 4, 8, 16, 24 or 32 bits),
// with bit-field masks (16 or 32 bits) or run-length compressed (8 bits RLE8, 4 bits RLE4,
// bottom-up, with an image size that the file holds).
SkinBitmapCheck CheckSkinBitmap(const uint8_t* head, size_t headLength, uint64_t fileSize);
