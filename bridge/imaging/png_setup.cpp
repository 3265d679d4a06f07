/*
 * Holds the size limits, error mapping and chunk-length check shared by both PNG readers.
 * ChunksFit keeps its position in the watch, so it must see the bytes of consecutive reads in file
 * order.
 */
#include "png_setup.h"

#include <cstring>

#include "decode_limits.h"

namespace imaging {

void SetPngLimits(png_structp png) {
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, kPngChunkMallocMax);
}

DecodeStatus PngFailure(DecodeStatus failure, bool headerRead) {
  if (failure != DecodeStatus::kOk) return failure;
  return headerRead ? DecodeStatus::kCorrupt : DecodeStatus::kBadHeader;
}

bool ChunksFit(ChunkWatch& watch, const uint8_t* bytes, size_t count, uint64_t fileLimit) {
  size_t i = 0;
  while (i < count && !watch.imageData) {
    const uint64_t at = watch.handed + i;
    if (at < watch.nextChunk) {  // inside a chunk's data: on to the next chunk's start
      const uint64_t skip = watch.nextChunk - at;
      i = skip < count - i ? i + size_t(skip) : count;
      continue;
    }
    // `k` is 0 to 7; as `field` outlives the call, a length and type split over two reads still
    // join up.
    const uint64_t k = at - watch.nextChunk;
    watch.field[k] = bytes[i++];
    if (k < 7) continue;
    if (std::memcmp(watch.field + 4, "IDAT", 4) == 0) {
      watch.imageData = true;
      break;
    }
    const uint32_t length = uint32_t(watch.field[0]) << 24 | uint32_t(watch.field[1]) << 16 |
                            uint32_t(watch.field[2]) << 8 | watch.field[3];
    // A 13-byte IHDR at 8 puts the next chunk at 8 + 12 + 13 = 33; 64 bits keep the sum from
    // wrapping.
    watch.nextChunk += 12 + uint64_t(length);  // length and type, data, CRC
    if (watch.nextChunk > fileLimit) return false;
  }
  watch.handed += count;
  return true;
}

}  // namespace imaging
