// What both PNG readers (png_decode, png_rows) set up alike on libpng, and how they tell
// its refusals apart.
#pragma once
#include <png.h>

#include <cstddef>
#include <cstdint>

#include "decode_status.h"

namespace imaging {

// Lets libpng take every size a PNG can declare, so that a picture over our limits is
// refused by our own check (kTooLarge) right after the header, before anything is
// allocated; and bounds what ancillary chunks may make libpng allocate.
void SetPngLimits(png_structp png);

// Why libpng ended a decoding: `failure` when one of our own checks stopped it (it is kOk
// otherwise), else kBadHeader up to the end of png_read_info and kCorrupt after it.
DecodeStatus PngFailure(DecodeStatus failure, bool headerRead);

// The chunk lengths in the bytes handed to libpng, up to the first image data. libpng
// (1.6.39 at least) allocates and clears a buffer of a text or palette chunk's declared
// length before it reads the chunk, whatever the chunk size limit: a 100-byte file can
// claim 2 GB. Every chunk before the image data is read whole while the header is read,
// so one that ends past the file is refused at no cost to what is accepted.
struct ChunkWatch {
  uint64_t handed = 0;      // bytes of the file handed to libpng so far
  uint64_t nextChunk = 8;   // where the next chunk's length and type start
  uint8_t field[8] = {};    // that length and type, as their bytes pass
  bool imageData = false;   // the first IDAT is reached: nothing more to watch
};

// Follows `count` bytes handed to libpng at the watch's position; false when a chunk
// before the image data claims to end more than `fileLimit` bytes into the file.
bool ChunksFit(ChunkWatch& watch, const uint8_t* bytes, size_t count, uint64_t fileLimit);

}  // namespace imaging
