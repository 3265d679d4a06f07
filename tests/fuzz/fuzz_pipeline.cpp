// The whole cover conversion on arbitrary file bytes, down to the encoded bitmap. The
// streaming paths must agree with the whole-picture ones: a file that streams into the
// resampler (JPEG, the PNG kinds png_rows.h reads, BMP, non-interlaced GIF) gives the
// chain's cover (the JPEG stream from memory, which the conversion of bytes takes, too), and
// the PNG row reader, when it takes a file, gives DecodePng's rows.
#include <cstdio>

#include "bmp_write.h"
#include "convert.h"
#include "cover_pipeline.h"
#include "fuzz_checks.h"
#include "jpeg_decode.h"
#include "png_decode.h"
#include "png_rows.h"
#include "resample.h"

namespace {

using imaging::DecodeStatus;

// Keeps what a row reader hands over as a whole picture.
class Collector final : public imaging::RowSink {
 public:
  imaging::Image picture;
  bool Begin(const imaging::RowLayout& layout) override {
    if (!imaging::AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel))
      return false;
    picture.xPixelsPerMeter = layout.xPixelsPerMeter;
    picture.yPixelsPerMeter = layout.yPixelsPerMeter;
    return !layout.hasAlpha || picture.alpha.Allocate(size_t(layout.width) * layout.height);
  }
  uint8_t* RowBuffer(int32_t row) override { return picture.Row(row); }
  uint8_t* AlphaRowBuffer(int32_t row) override {
    return picture.alpha.data() + size_t(row) * size_t(picture.width);
  }
  bool RowDone(int32_t) override { return true; }
};

// The bytes as an open file, for the readers that take one; null for no bytes.
FILE* OpenBytes(const uint8_t* data, size_t size) {
  return size == 0 ? nullptr : fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

void CheckPngRows(const uint8_t* data, size_t size) {
  FILE* file = OpenBytes(data, size);
  if (!file) return;
  Collector rows;
  uint64_t bytesRead = 0;
  const DecodeStatus streamed = imaging::DecodePngFileRows(file, rows, bytesRead);
  std::fclose(file);
  if (streamed != DecodeStatus::kOk) return;
  imaging::Image decoded;
  fuzz::Require(imaging::DecodePng(data, size, decoded) == DecodeStatus::kOk);
  fuzz::Require(fuzz::SameValues(rows.picture.pixels, decoded.pixels) &&
                fuzz::SameValues(rows.picture.alpha, decoded.alpha));
  fuzz::Require(rows.picture.xPixelsPerMeter == decoded.xPixelsPerMeter);
}

// What the conversion of the file with these bytes writes: the streamed cover when a
// streaming path takes it, and that must be the chain's.
void CheckFileStream(const uint8_t* data, size_t size, bool converted,
                     const imaging::Buffer<uint8_t>& bitmap) {
  FILE* file = OpenBytes(data, size);
  if (!file) return;
  imaging::Image streamed;
  const DecodeStatus status = imaging::StreamCoverFile(file, streamed);
  std::fclose(file);
  if (status != DecodeStatus::kOk) return;
  fuzz::Require(converted && fuzz::SameValues(imaging::EncodeBmp(streamed), bitmap));
}

// ConvertCoverBytes takes every JPEG the decoder accepts through the stream from memory:
// its cover must be the chain's on the whole decoded picture. Every other decoder wants
// its own signature, so a converted file that begins with the JPEG marker was the JPEG
// decoder's, and the whole-picture decoder must take it too.
void CheckJpegChain(const uint8_t* data, size_t size, bool converted,
                    const imaging::Buffer<uint8_t>& bitmap) {
  imaging::Image whole;
  if (imaging::DecodeJpeg(data, size, whole) != DecodeStatus::kOk) {
    fuzz::Require(!converted || size < 2 || data[0] != 0xFF || data[1] != 0xD8);
    return;
  }
  if (!imaging::IsGrayScale(whole)) imaging::IncreaseBpp24(whole);
  fuzz::Require(imaging::Resample75(whole));
  fuzz::Require(converted && fuzz::SameValues(imaging::EncodeBmp(whole), bitmap));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPngRows(data, size);
  imaging::Image cover;
  const bool converted = imaging::ConvertCoverBytes(data, size, cover) == DecodeStatus::kOk;
  imaging::Buffer<uint8_t> bitmap;
  if (converted) {
    // The sanitizers abort rather than let an allocation fail, so no step stops short.
    fuzz::Require(cover.width == 75 && cover.height == 75);
    bitmap = imaging::EncodeBmp(cover);
    fuzz::Require(!bitmap.empty());
  }
  CheckFileStream(data, size, converted, bitmap);
  CheckJpegChain(data, size, converted, bitmap);
  return 0;
}
