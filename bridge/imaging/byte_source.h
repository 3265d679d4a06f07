// Front-to-back reading of a picture file's bytes, held in memory or read from an open
// file through a buffer of its own, for the decoders that read their formats in one pass
// (BMP, GIF): the same decoding code serves the whole-picture decoders and the streaming
// ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace imaging {

struct ByteSource {
  static constexpr size_t kBufferSize = 64 * 1024;
  const uint8_t* data = nullptr;  // the bytes in memory, or the file's buffer
  size_t size = 0;                // bytes at `data`
  size_t pos = 0;
  FILE* file = nullptr;           // null for bytes in memory
  uint64_t bytesRead = 0;         // taken from the file so far
  uint8_t buffer[kBufferSize];
};

void StartMemorySource(ByteSource& source, const uint8_t* data, size_t size);
void StartFileSource(ByteSource& source, FILE* file);

// Refills the buffer from the file; false at the end of the file or for bytes in memory.
bool RefillSource(ByteSource& source);

inline bool ReadByte(ByteSource& source, uint8_t& out) {
  if (source.pos == source.size && !RefillSource(source)) return false;
  out = source.data[source.pos++];
  return true;
}

// False when fewer than `count` bytes are left (what was there is consumed).
bool ReadBytes(ByteSource& source, uint8_t* out, size_t count);
bool SkipBytes(ByteSource& source, uint64_t count);

// The bytes left when that is known without reading them (in memory), else UINT64_MAX.
uint64_t KnownBytesLeft(const ByteSource& source);

}  // namespace imaging
