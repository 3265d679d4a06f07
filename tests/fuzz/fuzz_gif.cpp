// Feeds arbitrary bytes to the GIF decoder; accepted pictures must keep the contract.
#include "gif_decode.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  imaging::Image image;
  if (imaging::DecodeGif(data, size, image) == imaging::DecodeStatus::kOk)
    fuzz::CheckDecoded(image);
  return 0;
}
