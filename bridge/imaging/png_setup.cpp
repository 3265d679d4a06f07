#include "png_setup.h"

#include "decode_limits.h"

namespace imaging {

void SetPngLimits(png_structp png) {
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, kPngChunkMallocMax);
}

DecodeStatus PngFailure(bool cutShort, bool headerRead) {
  if (cutShort) return DecodeStatus::kTruncated;
  return headerRead ? DecodeStatus::kCorrupt : DecodeStatus::kBadHeader;
}

}  // namespace imaging
