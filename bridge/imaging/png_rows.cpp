/*
 * Decodes an open PNG file into a sink one row at a time, holding at most one row itself.
 * DecodePngFileRows reads the signature, creates the libpng structs and a heap-held job, and calls
 * ReadRows. That checks the header, begins the sink, then for each row asks for a buffer, fills it
 * and reports it done. libpng errors jump back into ReadRows, so the cleanup and byte count in
 * DecodePngFileRows also run on refusals. The file is neither closed nor rewound.
 */
#include "png_rows.h"

#include <png.h>

#include <climits>
#include <csetjmp>

#include "image.h"
#include "png_setup.h"

namespace imaging {

namespace {

// Everything a decoding touches after setjmp, outside the frame libpng may jump into.
struct PngRowJob {
  FILE* file = nullptr;
  uint64_t bytesRead = 0;
  Buffer<uint8_t> row;  // as libpng writes it
  bool withAlpha = false;
  ChunkWatch chunks = ChunkWatch{8};  // the signature is read before libpng starts
  DecodeStatus failure = DecodeStatus::kOk;  // set by our own checks before they stop libpng
  bool headerRead = false;
};

// A short read is counted before it is refused, so `bytesRead` includes the partial bytes.
// `failure` must be set before png_error, which does not return; PngFailure reports it after the
// jump.
void ReadFromFile(png_structp png, png_bytep out, size_t length) {
  PngRowJob* job = static_cast<PngRowJob*>(png_get_io_ptr(png));
  const size_t got = std::fread(out, 1, length, job->file);
  job->bytesRead += got;
  if (got != length) {
    job->failure = DecodeStatus::kTruncated;
    png_error(png, "file cut short");
  }
  // A chunk longer than any file we take: the file is not read on to find its end.
  if (!ChunksFit(job->chunks, out, length, kMaxPictureFileSize)) {
    job->failure = DecodeStatus::kTooLarge;
    png_error(png, "chunk past the file cap");
  }
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

DecodeStatus ReadRows(png_structp png, png_infop info, PngRowJob& job, RowSink& sink) {
  if (setjmp(png_jmpbuf(png))) return PngFailure(job.failure, job.headerRead);
  png_read_info(png, info);
  job.headerRead = true;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (!PictureSizeAllowed(width, height)) return DecodeStatus::kTooLarge;
  // Interlaced rows are complete only after the last pass, and samples under 8 bits would need
  // widening; neither suits direct row output.
  if (interlace != PNG_INTERLACE_NONE || (bitDepth != 8 && bitDepth != 16))
    return DecodeStatus::kUnsupported;
  const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  RowLayout layout;
  layout.width = int32_t(width);
  layout.height = int32_t(height);
  int channels = 0;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (transparent) return DecodeStatus::kUnsupported;
      layout.bitsPerPixel = 8;
      layout.table = GreyRamp();
      layout.tableEntries = 256;
      channels = 1;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (transparent) return DecodeStatus::kUnsupported;
      layout.bitsPerPixel = 24;
      channels = 3;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      // 16-bit RGBA is flattened onto a background by the decoder: not taken here.
      if (bitDepth != 8) return DecodeStatus::kUnsupported;
      layout.bitsPerPixel = 24;
      layout.hasAlpha = true;
      channels = 4;
      break;
    default:
      return DecodeStatus::kUnsupported;
  }
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType != PNG_COLOR_TYPE_GRAY) png_set_bgr(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Grey and RGB rows are written by libpng straight into the sink's buffer, so their size must be
  // exactly width times channels: 30 bytes for RGB 10 pixels wide.
  if (png_get_channels(png, info) != channels || png_get_bit_depth(png, info) != 8 ||
      rowBytes != size_t(width) * size_t(channels))
    return DecodeStatus::kUnsupported;

  png_uint_32 xRes = 0, yRes = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
    layout.xPixelsPerMeter = xRes > INT32_MAX ? INT32_MAX : int32_t(xRes);
    layout.yPixelsPerMeter = yRes > INT32_MAX ? INT32_MAX : int32_t(yRes);
  }
  job.withAlpha = layout.hasAlpha;
  // Only RGBA needs a row of its own, because colours and alpha go to separate buffers.
  if (layout.hasAlpha && !job.row.Allocate(rowBytes)) return DecodeStatus::kOutOfMemory;
  // Every kUnsupported return lies above this call, so a caller that falls back to another decoder
  // has a sink not yet begun.
  if (!sink.Begin(layout)) return DecodeStatus::kOutOfMemory;

  for (int32_t y = 0; y < layout.height; ++y) {
    // In a picture 3 high, rows go out as stored rows 2, 1, 0.
    const int32_t storedRow = layout.height - 1 - y;
    uint8_t* target = sink.RowBuffer(storedRow);
    if (!job.withAlpha) {
      png_read_row(png, target, nullptr);
    } else {
      png_read_row(png, job.row.data(), nullptr);
      uint8_t* alpha = sink.AlphaRowBuffer(storedRow);
      const uint8_t* p = job.row.data();
      for (int32_t x = 0; x < layout.width; ++x, p += 4, target += 3) {
        target[0] = p[0];
        target[1] = p[1];
        target[2] = p[2];
        alpha[x] = p[3];
      }
    }
    // Called only once the row, alpha included, is completely written; a refusal ends the
    // decoding.
    if (!sink.RowDone(storedRow)) return DecodeStatus::kOutOfMemory;
  }
  return DecodeStatus::kOk;
}

}  // namespace

DecodeStatus DecodePngFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead) {
  bytesRead = 0;
  if (!file) return DecodeStatus::kUnreadable;
  HeapObject<PngRowJob> job;
  if (!job.Make()) return DecodeStatus::kOutOfMemory;
  job->file = file;
  png_byte signature[8];
  DecodeStatus status = DecodeStatus::kUnrecognised;
  const size_t got = std::fread(signature, 1, sizeof signature, file);
  job->bytesRead = got;
  // The 8 signature bytes are already consumed here, so libpng is told of them below and the job's
  // chunk watch starts at 8.
  if (got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0) {
    // Stands if either libpng struct cannot be created; otherwise ReadRows replaces it.
    status = DecodeStatus::kOutOfMemory;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
      png_set_read_fn(png, job.get(), ReadFromFile);
      png_set_sig_bytes(png, sizeof signature);
      SetPngLimits(png);
      status = ReadRows(png, info, *job, sink);
    }
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  bytesRead = job->bytesRead;
  return status;
}

}  // namespace imaging
