// How the decoders that read their format front to back (BMP, GIF) run: on bytes in
// memory into a whole picture, or on an open file into a row sink. `Job` holds everything
// one decoding needs, its ByteSource `source` among it, and is allocated off the stack;
// `decode(job, sink)` reads from the started source.
#pragma once
#include <cstdio>
#include <utility>

#include "byte_source.h"
#include "picture_sink.h"

namespace imaging {

template <typename Job, typename Decode>
DecodeStatus DecodeBytesToPicture(const uint8_t* data, size_t size, Image& out, Decode decode) {
  HeapObject<Job> job;
  if (!job.Make()) return DecodeStatus::kOutOfMemory;
  StartMemorySource(job->source, data, size);
  PictureSink sink;
  const DecodeStatus status = decode(*job, sink);
  if (status == DecodeStatus::kOk) out = std::move(sink.picture);
  return status;
}

template <typename Job, typename Decode>
DecodeStatus DecodeFileToRows(FILE* file, RowSink& sink, uint64_t& bytesRead, Decode decode) {
  bytesRead = 0;
  if (!file) return DecodeStatus::kUnreadable;
  HeapObject<Job> job;
  if (!job.Make()) return DecodeStatus::kOutOfMemory;
  StartFileSource(job->source, file);
  const DecodeStatus status = decode(*job, sink);
  bytesRead = job->source.bytesRead;
  return status;
}

}  // namespace imaging
