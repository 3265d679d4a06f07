#include "image_file.h"

#include <cstdio>
#include <new>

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

// Reads until the end of the file, so that no size query on a huge or odd file matters.
bool ReadAll(FILE* file, std::vector<uint8_t>& bytes) {
  constexpr size_t kChunk = 64 * 1024;
  bytes.clear();
  while (true) {
    const size_t used = bytes.size();
    if (used > kMaxPictureFileSize) return false;
    bytes.resize(used + kChunk);
    const size_t got = std::fread(bytes.data() + used, 1, kChunk, file);
    bytes.resize(used + got);
    if (got < kChunk) return std::ferror(file) == 0 && bytes.size() <= kMaxPictureFileSize;
  }
}

}  // namespace

bool ReadPictureFile(const char* path, std::vector<uint8_t>& bytes) {
  if (path == nullptr) return false;
  FILE* file = OpenFileUtf8(path, "rb");
  if (file == nullptr) return false;
  bool read = false;
  try {
    read = ReadAll(file, bytes);
  } catch (const std::bad_alloc&) {
    read = false;
  }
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
  std::vector<uint8_t> bytes;
  if (!ReadPictureFile(path, bytes)) return DecodeStatus::kUnreadable;
  return LoadPictureBytes(bytes.data(), bytes.size(), requested, image);
}

}  // namespace imaging
