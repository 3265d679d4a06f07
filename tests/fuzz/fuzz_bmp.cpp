// Feeds arbitrary bytes to the BMP decoder; accepted pictures must keep the contract.
#include "bmp_decode.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::Image image;
  if (imaging::DecodeBmp(data, size, image) == imaging::DecodeStatus::kOk)
    fuzz::CheckDecoded(image);
  return 0;
}
