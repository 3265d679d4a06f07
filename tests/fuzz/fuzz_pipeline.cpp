// The whole cover conversion on arbitrary file bytes, down to the encoded bitmap. The
// streaming paths must agree with the whole-picture ones: the JPEG stream's cover is the
// chain's, and the PNG row reader, when it takes a file, gives DecodePng's rows.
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

// Keeps what a row reader hands over as a whole picture.
class Collector final : public imaging::RowSink {
 public:
  imaging::Image picture;
  bool Begin(const imaging::RowLayout& layout) override {
    if (!imaging::AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel))
      return false;
    if (layout.hasAlpha) picture.alpha.assign(size_t(layout.width) * layout.height, 0);
    picture.xPixelsPerMeter = layout.xPixelsPerMeter;
    picture.yPixelsPerMeter = layout.yPixelsPerMeter;
    return true;
  }
  uint8_t* RowBuffer(int32_t row) override { return picture.Row(row); }
  uint8_t* AlphaRowBuffer(int32_t row) override {
    return picture.alpha.data() + size_t(row) * size_t(picture.width);
  }
  bool RowDone(int32_t) override { return true; }
};

void CheckPngRows(const uint8_t* data, size_t size) {
  if (size == 0) return;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return;
  Collector rows;
  uint64_t bytesRead = 0;
  const bool streamed = imaging::DecodePngFileRows(file, rows, bytesRead);
  std::fclose(file);
  if (!streamed) return;
  imaging::Image decoded;
  fuzz::Require(imaging::DecodePng(data, size, decoded));
  fuzz::Require(rows.picture.pixels == decoded.pixels && rows.picture.alpha == decoded.alpha);
  fuzz::Require(rows.picture.xPixelsPerMeter == decoded.xPixelsPerMeter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPngRows(data, size);
  imaging::Image cover;
  if (!imaging::ConvertCoverBytes(data, size, cover)) return 0;
  // The sanitizers abort rather than let an allocation fail, so no step stops short.
  fuzz::Require(cover.width == 75 && cover.height == 75);
  const std::vector<uint8_t> bitmap = imaging::EncodeBmp(cover);
  fuzz::Require(!bitmap.empty());

  imaging::Image streamed;
  if (imaging::StreamJpegCover(data, size, streamed)) {
    imaging::Image whole;
    fuzz::Require(imaging::DecodeJpeg(data, size, whole));
    if (!imaging::IsGrayScale(whole)) imaging::IncreaseBpp24(whole);
    fuzz::Require(imaging::Resample75(whole));
    fuzz::Require(imaging::EncodeBmp(streamed) == imaging::EncodeBmp(whole));
    fuzz::Require(imaging::EncodeBmp(streamed) == bitmap);
  }
  return 0;
}
