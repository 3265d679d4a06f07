#include "cover_pipeline.h"

#include <cstdio>
#include <new>
#include <vector>

#include "bmp_write.h"
#include "convert.h"
#include "file_open.h"
#include "image_file.h"
#include "jpeg_decode.h"
#include "png_rows.h"
#include "resample.h"

namespace imaging {

namespace {

// Hands each decoded row to the resampler; one row buffer (and one alpha row) is all it
// keeps.
class ResampleSink final : public RowSink {
 public:
  ResampleStream stream;

  bool Begin(const RowLayout& layout) override {
    ResampleSource source;
    source.width = layout.width;
    source.height = layout.height;
    source.bitsPerPixel = layout.bitsPerPixel;
    source.hasAlpha = layout.hasAlpha;
    source.xPixelsPerMeter = layout.xPixelsPerMeter;
    source.yPixelsPerMeter = layout.yPixelsPerMeter;
    try {
      // Grey pictures decode with the grey ramp as their table, so IsGrayScale holds for
      // them and the chain resamples them at 8 bits; the others are 24-bit already, which
      // IncreaseBpp leaves alone.
      if (layout.bitsPerPixel == 8) {
        source.palette.resize(256);
        for (int i = 0; i < 256; ++i)
          source.palette[size_t(i)] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
      }
      // Zero-filled: the padding up to the stride stays zero, as in a decoded picture.
      row_.assign(Image::StrideFor(layout.width, layout.bitsPerPixel), 0);
      if (layout.hasAlpha) alpha_.assign(size_t(layout.width), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return BeginResample75(stream, source);
  }

  uint8_t* RowBuffer(int32_t) override { return row_.data(); }
  uint8_t* AlphaRowBuffer(int32_t) override { return alpha_.data(); }

  bool RowDone(int32_t storedRow) override {
    return FeedResample75Row(stream, storedRow, row_.data(),
                             alpha_.empty() ? nullptr : alpha_.data());
  }

 private:
  std::vector<uint8_t> row_;
  std::vector<uint8_t> alpha_;
};

// The chain on the whole decoded picture, for every file the streaming path refuses.
bool ConvertWholePicture(const uint8_t* data, size_t size, Image& cover) {
  Image image;
  if (!LoadPictureBytes(data, size, Format::Jpeg, image) &&
      !LoadPictureBytes(data, size, Format::Png, image) &&
      !LoadPictureBytes(data, size, Format::Gif, image) &&
      !LoadPictureBytes(data, size, Format::Bmp, image))
    return false;
  // Either step may run out of memory: the picture is then written as it stands.
  if (!IsGrayScale(image)) IncreaseBpp24(image);
  Resample75(image);
  cover = std::move(image);
  return true;
}

using FileRowDecoder = bool (*)(FILE*, RowSink&, uint64_t&);

// A streaming path on an open file, from its start. It only stands for the chain when the
// chain would have read the file at all: the rest of the file is counted against the
// size limit.
bool StreamCoverFile(FILE* file, FileRowDecoder decode, Image& cover) {
  std::rewind(file);
  ResampleSink* sink = new (std::nothrow) ResampleSink();
  if (!sink) return false;
  uint64_t size = 0;
  bool decoded = decode(file, *sink, size);
  if (decoded) {
    uint8_t rest[4096];
    size_t got;
    while (size <= kMaxPictureFileSize && (got = std::fread(rest, 1, sizeof rest, file)) > 0)
      size += got;
    decoded = size <= kMaxPictureFileSize && !std::ferror(file);
  }
  if (decoded) FinishResample75(sink->stream, cover);
  delete sink;
  return decoded;
}

}  // namespace

bool StreamJpegCover(const uint8_t* data, size_t size, Image& cover) {
  ResampleSink* sink = new (std::nothrow) ResampleSink();
  if (!sink) return false;
  const bool decoded = DecodeJpegRows(data, size, *sink);
  if (decoded) FinishResample75(sink->stream, cover);
  delete sink;
  return decoded;
}

bool ConvertCoverBytes(const uint8_t* data, size_t size, Image& cover) {
  // Load(JPEG) tries the JPEG decoder first: when it takes the file, so does the stream.
  if (StreamJpegCover(data, size, cover)) return true;
  return ConvertWholePicture(data, size, cover);
}

CoverResult ConvertCover(const char* sourcePath, const char* bitmapPath) {
  FILE* file = sourcePath ? OpenFileUtf8(sourcePath, "rb") : nullptr;
  if (!file) return CoverResult::Unreadable;
  Image cover;
  // Load(JPEG) tries the JPEG decoder first: when it takes the file, so does the JPEG
  // stream. A PNG is what no other decoder takes (each wants its own signature), so when
  // the PNG stream takes the file, the chain's result is the PNG decoder's too.
  const bool streamed = StreamCoverFile(file, DecodeJpegFileRows, cover) ||
                        StreamCoverFile(file, DecodePngFileRows, cover);
  std::fclose(file);
  if (!streamed) {
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(sourcePath, bytes)) return CoverResult::Unreadable;
    if (!ConvertWholePicture(bytes.data(), bytes.size(), cover)) return CoverResult::Undecodable;
  }
  return SaveBmp(cover, bitmapPath) ? CoverResult::Written : CoverResult::Unwritable;
}

bool ConvertCoverFile(const char* sourcePath, const char* bitmapPath) {
  return ConvertCover(sourcePath, bitmapPath) == CoverResult::Written;
}

}  // namespace imaging
