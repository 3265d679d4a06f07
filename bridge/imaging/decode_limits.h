// Every bound the imaging layer keeps against hostile files, in one place.
//
// The fuzz targets link a copy of the library built with LYRAFEN_FUZZING (and never the
// product): it takes pictures of at most 2^16 pixels and files of at most 1 MiB, so that a
// legal but huge picture (a few bytes of RLE, or a JPEG whose scan ends at once, declaring
// a million pixels) is refused at once and the fuzzer spends its time in the formats rather
// than in filling memory. Not 2^20: under the sanitizers a million-pixel JPEG took 20 to
// 120 ms an execution, and the fuzzer kept mutating the big inputs it had found (in 10
// minutes the JPEG target ran 300 inputs a second at 2^20 and 9,800 at 2^16, and reached
// more features). 256 x 256 is still wider and taller than the cover, so every resampling
// path and every block layout stays in reach.
#pragma once
#include <cstddef>
#include <cstdint>

namespace imaging {

#if defined(LYRAFEN_FUZZING)
constexpr uint64_t kMaxPixels = uint64_t(1) << 16;
constexpr size_t kMaxPictureFileSize = size_t(1) << 20;
#else
// 2^25 pixels (for instance 5792 x 5792): 96 MiB as 24-bit rows, which a 32-bit host
// process can still hold beside itself. Larger covers are refused as undecodable.
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;
// No cover the player saves comes near it, and the chain holds the whole file in memory.
constexpr size_t kMaxPictureFileSize = size_t(64) << 20;
#endif

constexpr int32_t kMaxDimension = 65535;

// Ancillary PNG chunks (ICC profiles, compressed text) may not make libpng allocate more.
constexpr uint32_t kPngChunkMallocMax = 8u << 20;

// libjpeg's own memory, and the number of scans a progressive file may have (a normal one
// has about ten; a hostile one can repeat full-picture scans for as long as its bytes last).
constexpr long kJpegMaxMemory = 256L << 20;
constexpr int kJpegMaxScans = 100;

}  // namespace imaging
