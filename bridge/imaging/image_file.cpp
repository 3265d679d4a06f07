#include "image_file.h"

#include <cstdio>
#include <initializer_list>

#include "bmp_decode.h"
#include "file_open.h"
#include "gif_decode.h"
#include "jpeg_decode.h"
#include "png_decode.h"

namespace imaging {
namespace {

using Decoder = DecodeStatus (*)(const uint8_t*, size_t, Image&);

Decoder DecoderFor(Format format) {
  switch (format) {
    case Format::Bmp: return DecodeBmp;
    case Format::Gif: return DecodeGif;
    case Format::Jpeg: return DecodeJpeg;
    case Format::Png: return DecodePng;
  }
  return nullptr;
}

// Reads until the end of the file, so that no size query on a huge or odd file matters. The
// buffer doubles as it fills, so the bytes are copied about once, and never grows past what
// the cap and one more chunk need.
bool ReadAll(FILE* file, Buffer<uint8_t>& bytes) {
  constexpr size_t kChunk = 64 * 1024;
  constexpr size_t kMostHeld = kMaxPictureFileSize + kChunk;
  size_t used = 0;
  while (true) {
    if (used > kMaxPictureFileSize) return false;
    if (bytes.size() - used < kChunk) {
      const size_t doubled = bytes.size() < kChunk ? kChunk : 2 * bytes.size();
      if (!bytes.Resize(doubled < kMostHeld ? doubled : kMostHeld)) return false;
    }
    const size_t got = std::fread(bytes.data() + used, 1, kChunk, file);
    used += got;
    if (got < kChunk) {
      bytes.Truncate(used);
      return std::ferror(file) == 0 && used <= kMaxPictureFileSize;
    }
  }
}

}  // namespace

bool ReadPictureFile(const char* path, Buffer<uint8_t>& bytes) {
  if (path == nullptr) return false;
  FILE* file = OpenFileUtf8(path, "rb");
  if (file == nullptr) return false;
  const bool read = ReadAll(file, bytes);
  std::fclose(file);
  return read;
}

DecodeStatus LoadPictureBytes(const uint8_t* data, size_t size, Format requested, Image& image) {
  const Decoder first = DecoderFor(requested);
  DecodeStatus reason = DecodeStatus::kUnrecognised;
  if (first != nullptr) {
    reason = first(data, size, image);
    if (reason == DecodeStatus::kOk) return reason;
  }
  for (Format format : {Format::Bmp, Format::Jpeg, Format::Gif, Format::Png}) {
    const Decoder decoder = DecoderFor(format);
    if (decoder == first) continue;
    const DecodeStatus status = decoder(data, size, image);
    if (status == DecodeStatus::kOk) return status;
    if (status != DecodeStatus::kUnrecognised) reason = status;
  }
  return reason;
}

DecodeStatus LoadPictureFile(const char* path, Format requested, Image& image) {
  Buffer<uint8_t> bytes;
  if (!ReadPictureFile(path, bytes)) return DecodeStatus::kUnreadable;
  return LoadPictureBytes(bytes.data(), bytes.size(), requested, image);
}

}  // namespace imaging
