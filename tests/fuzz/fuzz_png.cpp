// Feeds arbitrary bytes to the PNG decoder; accepted pictures must keep the contract.
// Each input is tried as it is and once more with every chunk's CRC made right, so that
// mutations get past libpng's CRC check into the chunks and our conversions.
#include <zlib.h>

#include <vector>

#include "fuzz_checks.h"
#include "png_decode.h"

namespace {

void DecodeAndCheck(const uint8_t* data, size_t size) {
  imaging::Image image;
  if (imaging::DecodePng(data, size, image) == imaging::DecodeStatus::kOk)
    fuzz::CheckDecoded(image);
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeAndCheck(data, size);
  std::vector<uint8_t> fixed(data, data + size);
  size_t at = 8;
  while (size >= 12 && at <= size - 12) {
    const uint32_t length = BigEndian32(&fixed[at]);
    if (length > size - 12 - at) break;
    const uint32_t crc = uint32_t(crc32(0, &fixed[at + 4], 4 + length));
    for (int i = 0; i < 4; ++i) fixed[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + size_t(length);
  }
  DecodeAndCheck(fixed.data(), fixed.size());
  return 0;
}
