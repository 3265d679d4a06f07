#include "cover_pipeline.h"

#include <cstdio>
#include <utility>

#include "bmp_decode.h"
#include "bmp_write.h"
#include "convert.h"
#include "file_open.h"
#include "gif_decode.h"
#include "image_file.h"
#include "jpeg_decode.h"
#include "png_rows.h"
#include "resample.h"

namespace imaging {

namespace {

// Hands each decoded row to the resampler, as the chain would resample the whole picture:
// grey colour-table pictures at their own depth, other colour-table pictures raised to
// 24 bits row by row as IncreaseBpp24 raises them. One row buffer (and one alpha row, and
// one raised row) is all it keeps.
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
    bitsPerPixel_ = layout.bitsPerPixel;
    raise_ = layout.bitsPerPixel <= 8 && !IsGreyTable(layout.table, layout.tableEntries);
    if (raise_) {
      colours_ = ColoursOf(layout.table, layout.tableEntries);
      source.bitsPerPixel = 24;
      source.xPixelsPerMeter = kRaisedPixelsPerMeter;
      source.yPixelsPerMeter = kRaisedPixelsPerMeter;
      if (!raised_.Allocate(Image::StrideFor(layout.width, 24))) return false;
    } else if (layout.bitsPerPixel <= 8) {
      source.table = layout.table;
      source.tableEntries = layout.tableEntries;
    }
    // Zero-filled: the padding up to the stride stays zero, as in a decoded picture.
    if (!row_.Allocate(Image::StrideFor(layout.width, layout.bitsPerPixel))) return false;
    if (layout.hasAlpha && !alpha_.Allocate(size_t(layout.width))) return false;
    return BeginResample75(stream, source);
  }

  uint8_t* RowBuffer(int32_t) override { return row_.data(); }
  uint8_t* AlphaRowBuffer(int32_t) override { return alpha_.data(); }

  bool RowDone(int32_t storedRow) override {
    const uint8_t* row = row_.data();
    if (raise_) {
      RaiseRowTo24(row, raised_.data(), stream.source.width, bitsPerPixel_, colours_);
      row = raised_.data();
    }
    return FeedResample75Row(stream, storedRow, row, alpha_.empty() ? nullptr : alpha_.data());
  }

 private:
  Buffer<uint8_t> row_;
  Buffer<uint8_t> alpha_;
  Buffer<uint8_t> raised_;
  uint16_t bitsPerPixel_ = 0;
  bool raise_ = false;
  IndexColours colours_;
};

// The chain on the whole decoded picture, for every file the streaming path refuses.
DecodeStatus ConvertWholePicture(const uint8_t* data, size_t size, Image& cover) {
  Image image;
  // Load(JPEG) falls back on every other decoder: the chain's Load(PNG), Load(GIF) and
  // Load(BMP) would run the same decoders on the same bytes again.
  const DecodeStatus status = LoadPictureBytes(data, size, Format::Jpeg, image);
  if (status != DecodeStatus::kOk) return status;
  // Either step may run out of memory: the picture is then written as it stands.
  if (!IsGrayScale(image)) IncreaseBpp24(image);
  Resample75(image);
  cover = std::move(image);
  return DecodeStatus::kOk;
}

using FileRowDecoder = DecodeStatus (*)(FILE*, RowSink&, uint64_t&);

// One streaming decoder on an open file, from its start. It only stands for the chain
// when the chain would have read the file at all: the rest of the file is counted against
// the size limit.
DecodeStatus StreamWith(FILE* file, FileRowDecoder decode, Image& cover) {
  std::rewind(file);
  HeapObject<ResampleSink> sink;
  if (!sink.Make()) return DecodeStatus::kOutOfMemory;
  uint64_t size = 0;
  DecodeStatus status = decode(file, *sink, size);
  if (status == DecodeStatus::kOk) {
    uint8_t rest[4096];
    size_t got;
    while (size <= kMaxPictureFileSize && (got = std::fread(rest, 1, sizeof rest, file)) > 0)
      size += got;
    if (size > kMaxPictureFileSize || std::ferror(file)) status = DecodeStatus::kUnreadable;
  }
  if (status == DecodeStatus::kOk) FinishResample75(sink->stream, cover);
  return status;
}

}  // namespace

DecodeStatus StreamCoverFile(FILE* file, Image& cover) {
  if (!file) return DecodeStatus::kUnreadable;
  // Each format has its own signature, so at most one decoder takes the file, and the
  // chain's result is that decoder's too.
  static const FileRowDecoder kDecoders[] = {DecodeJpegFileRows, DecodePngFileRows,
                                             DecodeBmpFileRows, DecodeGifFileRows};
  for (FileRowDecoder decode : kDecoders) {
    const DecodeStatus status = StreamWith(file, decode, cover);
    if (status != DecodeStatus::kUnrecognised) return status;
  }
  return DecodeStatus::kUnrecognised;
}

DecodeStatus StreamJpegCover(const uint8_t* data, size_t size, Image& cover) {
  HeapObject<ResampleSink> sink;
  if (!sink.Make()) return DecodeStatus::kOutOfMemory;
  const DecodeStatus status = DecodeJpegRows(data, size, *sink);
  if (status == DecodeStatus::kOk) FinishResample75(sink->stream, cover);
  return status;
}

DecodeStatus ConvertCoverBytes(const uint8_t* data, size_t size, Image& cover) {
  if (size > kMaxPictureFileSize) return DecodeStatus::kUnreadable;
  // Load(JPEG) tries the JPEG decoder first: when it takes the file, so does the stream.
  if (StreamJpegCover(data, size, cover) == DecodeStatus::kOk) return DecodeStatus::kOk;
  return ConvertWholePicture(data, size, cover);
}

CoverOutcome ConvertCover(const char* sourcePath, const char* bitmapPath) {
  const CoverOutcome unreadable = {CoverResult::Unreadable, DecodeStatus::kUnreadable};
  FILE* file = sourcePath ? OpenFileUtf8(sourcePath, "rb") : nullptr;
  if (!file) return unreadable;
  Image cover;
  const DecodeStatus streamed = StreamCoverFile(file, cover);
  std::fclose(file);
  if (streamed != DecodeStatus::kOk) {
    Buffer<uint8_t> bytes;
    if (!ReadPictureFile(sourcePath, bytes)) return unreadable;
    const DecodeStatus whole = ConvertWholePicture(bytes.data(), bytes.size(), cover);
    if (whole != DecodeStatus::kOk) return {CoverResult::Undecodable, whole};
  }
  if (!SaveBmp(cover, bitmapPath)) return {CoverResult::Unwritable, DecodeStatus::kOk};
  return {CoverResult::Written, DecodeStatus::kOk};
}

bool ConvertCoverFile(const char* sourcePath, const char* bitmapPath) {
  return ConvertCover(sourcePath, bitmapPath).result == CoverResult::Written;
}

}  // namespace imaging
