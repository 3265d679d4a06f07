#include "jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "picture_sink.h"

namespace imaging {

namespace {

// libjpeg reports a fatal error through error_exit and expects it not to return: ours
// jumps back into RunDecode. Warnings and messages are dropped: failures are silent.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf resume;
};

void ErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->resume, 1);
}

void OutputMessage(j_common_ptr) {}

constexpr size_t kFileBufferSize = 64 * 1024;

int32_t PixelsPerMeter(int unit, unsigned density) {
  if (unit == 1) return int32_t((uint64_t(density) * 10000 + 127) / 254);  // dots per inch
  if (unit == 2) return int32_t(density) * 100;                             // dots per cm
  return 0;
}

// Everything a decoding touches after setjmp lives here, outside RunDecode's frame, so the
// jump back leaves nothing with a destructor skipped or a register value stale.
struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  Buffer<uint8_t> cmykRow;
  bool cmyk = false;
  bool created = false;
  bool headerRead = false;
  DecodeStatus failure = DecodeStatus::kOk;  // set by our own checks before they jump
  // Reading from a file: its buffer and how much has been read.
  FILE* file = nullptr;
  uint8_t fileBuffer[kFileBufferSize];
  uint64_t fileBytesRead = 0;
};

// Ends the decoding for a reason of our own rather than libjpeg's.
void Fail(j_common_ptr cinfo, DecodeStatus status) {
  static_cast<Decoder*>(cinfo->client_data)->failure = status;
  ErrorExit(cinfo);
}

// A hostile progressive file can repeat full-picture scans for as long as its bytes last.
void CheckScanCount(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans)
    Fail(cinfo, DecodeStatus::kTooLarge);
}

// The whole file is in memory: the source hands it over at once, and running out of bytes
// means the file is truncated, which is an error (no made-up end-of-image marker).
void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  Fail(reinterpret_cast<j_common_ptr>(cinfo), DecodeStatus::kTruncated);
  return FALSE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  if (size_t(count) > src->bytes_in_buffer)
    Fail(reinterpret_cast<j_common_ptr>(cinfo), DecodeStatus::kTruncated);
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

boolean FillFromFile(j_decompress_ptr cinfo) {
  Decoder* d = static_cast<Decoder*>(cinfo->client_data);
  const size_t got = std::fread(d->fileBuffer, 1, kFileBufferSize, d->file);
  if (got == 0) Fail(reinterpret_cast<j_common_ptr>(cinfo), DecodeStatus::kTruncated);
  d->fileBytesRead += got;
  d->source.next_input_byte = d->fileBuffer;
  d->source.bytes_in_buffer = got;
  return TRUE;
}

void SkipInFile(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  size_t left = size_t(count);
  while (left > src->bytes_in_buffer) {
    left -= src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    FillFromFile(cinfo);
  }
  src->next_input_byte += left;
  src->bytes_in_buffer -= left;
}

// Blue, green and red from the stored (for Adobe files, inverted) CMYK values.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i, cmyk += 4, bgr += 3) {
    const uint32_t k = cmyk[3];
    bgr[0] = uint8_t(cmyk[2] * k / 255);
    bgr[1] = uint8_t(cmyk[1] * k / 255);
    bgr[2] = uint8_t(cmyk[0] * k / 255);
  }
}

// Why libjpeg, or one of our checks, ended the decoding.
DecodeStatus FailureOf(const Decoder& d) {
  if (d.failure != DecodeStatus::kOk) return d.failure;
  const int code = d.error.base.msg_code;
  if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) return DecodeStatus::kTooLarge;
  return d.headerRead ? DecodeStatus::kCorrupt : DecodeStatus::kBadHeader;
}

// Runs one decoding; a libjpeg error comes back here through setjmp as a failure. The
// source starts with the two bytes of the start-of-image marker, already checked.
DecodeStatus RunDecode(Decoder& d, const uint8_t* data, size_t size, RowSink& sink) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  cinfo.err = jpeg_std_error(&d.error.base);
  d.error.base.error_exit = ErrorExit;
  d.error.base.output_message = OutputMessage;
  if (setjmp(d.error.resume)) return FailureOf(d);

  jpeg_create_decompress(&cinfo);
  d.created = true;
  cinfo.mem->max_memory_to_use = kJpegMaxMemory;
  d.progress.progress_monitor = CheckScanCount;
  cinfo.progress = &d.progress;
  cinfo.client_data = &d;
  d.source.init_source = InitSource;
  d.source.fill_input_buffer = d.file ? FillFromFile : FillInputBuffer;
  d.source.skip_input_data = d.file ? SkipInFile : SkipInputData;
  d.source.resync_to_restart = jpeg_resync_to_restart;
  d.source.term_source = TermSource;
  d.source.next_input_byte = data;
  d.source.bytes_in_buffer = size;
  cinfo.src = &d.source;

  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return DecodeStatus::kBadHeader;
  d.headerRead = true;
  // Refuse an oversized claim before libjpeg or we allocate for it.
  if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) return DecodeStatus::kTooLarge;

  RowLayout layout;
  layout.width = int32_t(cinfo.image_width);
  layout.height = int32_t(cinfo.image_height);
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo.out_color_space = JCS_GRAYSCALE;
      layout.bitsPerPixel = 8;
      layout.table = GreyRamp();
      layout.tableEntries = 256;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      // libjpeg-turbo writes the Windows byte order itself.
      cinfo.out_color_space = JCS_EXT_BGR;
      layout.bitsPerPixel = 24;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      layout.bitsPerPixel = 24;
      d.cmyk = true;
      break;
    default:
      return DecodeStatus::kUnsupported;
  }
  layout.xPixelsPerMeter = PixelsPerMeter(cinfo.density_unit, cinfo.X_density);
  layout.yPixelsPerMeter = PixelsPerMeter(cinfo.density_unit, cinfo.Y_density);

  size_t cmykBytes;
  if (d.cmyk && (!MultiplySizes(size_t(layout.width), 4, cmykBytes) ||
                 !d.cmykRow.Allocate(cmykBytes)))
    return DecodeStatus::kOutOfMemory;
  if (!sink.Begin(layout)) return DecodeStatus::kOutOfMemory;

  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t storedRow = layout.height - 1 - int32_t(cinfo.output_scanline);
    uint8_t* target = sink.RowBuffer(storedRow);
    JSAMPROW row = d.cmyk ? d.cmykRow.data() : target;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return DecodeStatus::kCorrupt;
    if (d.cmyk) CmykToBgr(d.cmykRow.data(), target, cinfo.output_width);
    if (!sink.RowDone(storedRow)) return DecodeStatus::kOutOfMemory;
  }
  // Every row is in: what follows the last scan (normally just the end marker) is not read.
  return DecodeStatus::kOk;
}

bool StartsWithSoi(const uint8_t* bytes, size_t size) {
  return size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

DecodeStatus Decode(const uint8_t* data, size_t size, FILE* file, RowSink& sink,
                    uint64_t& bytesRead) {
  HeapObject<Decoder> d;
  if (!d.Make()) return DecodeStatus::kOutOfMemory;
  d->file = file;
  if (file) {
    // The marker is looked at before libjpeg starts, as for bytes in memory.
    d->fileBytesRead = std::fread(d->fileBuffer, 1, 2, file);
    data = d->fileBuffer;
    size = size_t(d->fileBytesRead);
  }
  const DecodeStatus status =
      StartsWithSoi(data, size) ? RunDecode(*d, data, size, sink) : DecodeStatus::kUnrecognised;
  if (d->created) jpeg_destroy_decompress(&d->cinfo);
  bytesRead = d->fileBytesRead;
  return status;
}

}  // namespace

DecodeStatus DecodeJpegRows(const uint8_t* data, size_t size, RowSink& sink) {
  if (!data) return DecodeStatus::kUnrecognised;
  uint64_t unused = 0;
  return Decode(data, size, nullptr, sink, unused);
}

DecodeStatus DecodeJpegFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead) {
  bytesRead = 0;
  if (!file) return DecodeStatus::kUnreadable;
  return Decode(nullptr, 0, file, sink, bytesRead);
}

DecodeStatus DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
  PictureSink sink;
  const DecodeStatus status = DecodeJpegRows(data, size, sink);
  if (status == DecodeStatus::kOk) out = std::move(sink.picture);
  return status;
}

}  // namespace imaging
