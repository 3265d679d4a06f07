// Feeds arbitrary bytes to the JPEG decoder; accepted pictures must keep the contract.
#include "fuzz_checks.h"
#include "jpeg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::Image image;
  if (imaging::DecodeJpeg(data, size, image) == imaging::DecodeStatus::kOk) {
    fuzz::CheckDecoded(image);
    fuzz::Require(image.bitsPerPixel == 24 || image.palette.size() == 256);
  }
  return 0;
}
