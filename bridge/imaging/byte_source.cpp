/*
 * Presents memory and an open file alike as a window of unread bytes, from pos up to size. When
 * the window is used up, the readers call RefillSource, which loads a file's next block and fails
 * for memory, so the same loops serve both.
 */
#include "byte_source.h"

#include <cstring>

namespace imaging {

void StartMemorySource(ByteSource& source, const uint8_t* data, size_t size) {
  source.data = data;
  source.size = data ? size : 0;
  source.pos = 0;
  source.file = nullptr;
  source.bytesRead = 0;
}

void StartFileSource(ByteSource& source, FILE* file) {
  source.data = source.buffer;
  // An empty window makes the first read refill.
  source.size = 0;
  source.pos = 0;
  source.file = file;
  source.bytesRead = 0;
}

bool RefillSource(ByteSource& source) {
  if (!source.file) return false;
  const size_t got = std::fread(source.buffer, 1, ByteSource::kBufferSize, source.file);
  if (got == 0) return false;
  source.bytesRead += got;
  source.data = source.buffer;
  source.size = got;
  source.pos = 0;
  return true;
}

bool ReadBytes(ByteSource& source, uint8_t* out, size_t count) {
  while (count > 0) {
    if (source.pos == source.size && !RefillSource(source)) return false;
    // A request may span refills: for 100 bytes with 30 left, 30 are copied, then 70 from the next
    // block.
    const size_t take = count < source.size - source.pos ? count : source.size - source.pos;
    std::memcpy(out, source.data + source.pos, take);
    source.pos += take;
    out += take;
    count -= take;
  }
  return true;
}

bool SkipBytes(ByteSource& source, uint64_t count) {
  while (count > 0) {
    if (source.pos == source.size && !RefillSource(source)) return false;
    const size_t left = source.size - source.pos;
    // Compared in 64 bits before narrowing, so a large count is not cut short where size_t has 32.
    const size_t take = count < left ? size_t(count) : left;
    source.pos += take;
    count -= take;
  }
  return true;
}

uint64_t KnownBytesLeft(const ByteSource& source) {
  return source.file ? UINT64_MAX : uint64_t(source.size - source.pos);
}

}  // namespace imaging
