// The whole cover conversion on arbitrary file bytes, down to the encoded bitmap; when the
// streaming JPEG path takes the bytes, its cover must be the whole-picture chain's.
#include "bmp_write.h"
#include "convert.h"
#include "cover_pipeline.h"
#include "fuzz_checks.h"
#include "jpeg_decode.h"
#include "resample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
