/*
 * Decodes a PNG held in memory into an Image, libpng pulling the bytes through a bounds-checked
 * callback. DecodePng checks the signature and owns the libpng structs and the PngJob; ReadPng
 * sets the jump target; Prepare reads the header, picks a RowKind and allocates; ConvertRow turns
 * each libpng row into a stored row. The background must be read before the palette that is mixed
 * onto it, and transformations set before png_read_update_info. libpng errors long-jump to
 * ReadPng, so the job lives in DecodePng, where its destructor still runs.
 */
#include "png_decode.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <utility>

#include "png_setup.h"

namespace imaging {
namespace {

// How libpng's rows, after our transformations, become the picture's.
enum class RowKind {
  Index,            // 1 byte, a palette index
  Grey,             // 1 byte
  GreyAlpha,        // 2 bytes, flattened onto the background's grey
  Bgr,              // 3 bytes
  BgraFlattened,    // 4 bytes, flattened onto the background
  BgraWithAlpha,    // 4 bytes, colours kept, alpha into the alpha plane
};

// `pos` never passes `size`, so `size - pos` cannot wrap. `data` is borrowed and must stay alive
// while libpng reads.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
  ChunkWatch chunks;
  DecodeStatus failure;  // set by our own checks before they stop libpng
};

// Everything the decode builds, kept outside the frame that libpng may long-jump into.
struct PngJob {
  PngSource source;
  Image image;
  Buffer<uint8_t> rows;
  Buffer<png_bytep> rowPointers;
  RowKind kind = RowKind::Bgr;
  bool headerRead = false;
  int paletteEntries = 0;
  uint8_t background[3] = {192, 192, 192};  // blue, green, red
};

// Both refusals give kTruncated: too few bytes left, or a chunk whose claimed end lies past the
// data. The length is tested first because ChunksFit reads those bytes itself. png_error does not
// return, so the copy runs only for a request that fits.
void ReadFromBuffer(png_structp png, png_bytep out, size_t length) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->size - source->pos < length ||
      !ChunksFit(source->chunks, source->data + source->pos, length, source->size)) {
    source->failure = DecodeStatus::kTruncated;
    png_error(png, "file cut short");
  }
  std::memcpy(out, source->data + source->pos, length);
  source->pos += length;
}

// libpng requires that its error handler not return; this one jumps to the setjmp in ReadPng.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Adding 127 rounds to nearest: colour 100 with alpha 128 on 192 gives (12800 + 24384 + 127) / 255
// = 146. Alpha 255 gives the colour itself, alpha 0 the background.
uint8_t Mix(unsigned colour, unsigned alpha, unsigned background) {
  return uint8_t((colour * alpha + background * (255 - alpha) + 127) / 255);
}

// A sample of the file's bit depth as an 8-bit value.
uint8_t ScaleSample(unsigned value, int bitDepth) {
  if (bitDepth == 16) return uint8_t(value >> 8);
  if (bitDepth == 8) return uint8_t(value);
  const unsigned max = (1u << bitDepth) - 1;
  // Stretches the depth's full range to 0..255: a 4-bit 5 becomes 5 * 255 / 15 = 85. The mask
  // drops bits above the depth, which would overflow the byte.
  return uint8_t((value & max) * 255 / max);
}

// The chunk's samples are in the file's own depth, hence ScaleSample. Without a bKGD chunk, or
// with an index past the palette, the job's default grey stays.
void ReadBackground(png_structp png, png_infop info, int colorType, int bitDepth,
                    PngJob& job) {
  png_color_16p bkgd = nullptr;
  if (!png_get_bKGD(png, info, &bkgd) || bkgd == nullptr) return;
  uint8_t* bg = job.background;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) && bkgd->index < entries) {
      bg[0] = palette[bkgd->index].blue;
      bg[1] = palette[bkgd->index].green;
      bg[2] = palette[bkgd->index].red;
    }
  } else if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
    bg[0] = bg[1] = bg[2] = ScaleSample(bkgd->gray, bitDepth);
  } else {
    bg[0] = ScaleSample(bkgd->blue, bitDepth);
    bg[1] = ScaleSample(bkgd->green, bitDepth);
    bg[2] = ScaleSample(bkgd->red, bitDepth);
  }
}

// The palette, its tRNS entries mixed onto the background.
void ReadPalette(png_structp png, png_infop info, PngJob& job) {
  png_colorp palette = nullptr;
  png_bytep alphas = nullptr;
  int entries = 0, transparent = 0;
  png_get_PLTE(png, info, &palette, &entries);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_get_tRNS(png, info, &alphas, &transparent, nullptr);
  job.paletteEntries = entries;
  for (int i = 0; i < entries; ++i) {
    // tRNS may list fewer entries than the palette has; the rest are opaque.
    const unsigned a = i < transparent ? alphas[i] : 255;
    job.image.palette[i] = RgbQuad{Mix(palette[i].blue, a, job.background[0]),
                                   Mix(palette[i].green, a, job.background[1]),
                                   Mix(palette[i].red, a, job.background[2]), 0};
  }
}

// One decoded row, top row first, into the picture's stored row.
bool ConvertRow(PngJob& job, const uint8_t* src, int32_t y) {
  Image& image = job.image;
  const int32_t width = image.width;
  // libpng gives the top row first, while stored row 0 is the bottom one: in a picture 3 high, y =
  // 0 goes to row 2.
  uint8_t* dst = image.Row(image.height - 1 - y);
  const uint8_t* bg = job.background;
  switch (job.kind) {
    case RowKind::Index:
      for (int32_t x = 0; x < width; ++x) {
        // With 5 entries, index 5 is already refused: the picture's table is cut to that length.
        if (src[x] >= job.paletteEntries) return false;
      }
      std::memcpy(dst, src, size_t(width));
      break;
    case RowKind::Grey:
      std::memcpy(dst, src, size_t(width));
      break;
    case RowKind::GreyAlpha:
      // For grey files the three background bytes are equal, so bg[0] is enough.
      for (int32_t x = 0; x < width; ++x) dst[x] = Mix(src[2 * x], src[2 * x + 1], bg[0]);
      break;
    case RowKind::Bgr:
      std::memcpy(dst, src, size_t(width) * 3);
      break;
    case RowKind::BgraFlattened:
      for (int32_t x = 0; x < width; ++x) {
        const unsigned a = src[4 * x + 3];
        for (int c = 0; c < 3; ++c) dst[3 * x + c] = Mix(src[4 * x + c], a, bg[c]);
      }
      break;
    case RowKind::BgraWithAlpha: {
      // The alpha plane has no row padding, but runs bottom-up like the colour rows.
      uint8_t* alpha = image.alpha.data() + size_t(image.height - 1 - y) * size_t(width);
      for (int32_t x = 0; x < width; ++x) {
        std::memcpy(dst + 3 * x, src + 4 * x, 3);
        alpha[x] = src[4 * x + 3];
      }
      break;
    }
  }
  return true;
}

// Sets up the transformations and the picture. Everything here may long-jump back
// into ReadPng; it owns nothing that needs destroying.
DecodeStatus Prepare(png_structp png, png_infop info, PngJob& job, int& passes) {
  png_read_info(png, info);
  // From here on a libpng error counts as kCorrupt instead of kBadHeader.
  job.headerRead = true;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (!PictureSizeAllowed(width, height)) return DecodeStatus::kTooLarge;
  ReadBackground(png, info, colorType, bitDepth, job);
  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  uint16_t depth = 24;
  int channels = 3;
  if (bitDepth == 16) png_set_strip_16(png);
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      if (bitDepth < 8) png_set_packing(png);
      job.kind = RowKind::Index;
      depth = 8;
      channels = 1;
      break;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
      if (hasTrns && colorType == PNG_COLOR_TYPE_GRAY) png_set_tRNS_to_alpha(png);
      job.kind = colorType == PNG_COLOR_TYPE_GRAY_ALPHA || hasTrns ? RowKind::GreyAlpha
                                                                  : RowKind::Grey;
      depth = 8;
      channels = job.kind == RowKind::Grey ? 1 : 2;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      if (hasTrns) png_set_tRNS_to_alpha(png);
      job.kind = hasTrns ? RowKind::BgraFlattened : RowKind::Bgr;
      channels = hasTrns ? 4 : 3;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      job.kind = bitDepth == 8 ? RowKind::BgraWithAlpha : RowKind::BgraFlattened;
      channels = 4;
      break;
    default:
      return DecodeStatus::kBadHeader;  // libpng lets no other colour type through
  }
  // Gives 7 for Adam7 files and 1 otherwise. It has to precede png_read_update_info, which settles
  // the row layout queried below.
  passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // ConvertRow steps through rows by this channel count, so a mismatch must stop here. An RGB file
  // with tRNS, 10 pixels wide, has to report 4 channels and 40 bytes.
  if (png_get_channels(png, info) != channels || png_get_bit_depth(png, info) != 8 ||
      rowBytes != size_t(width) * size_t(channels))
    return DecodeStatus::kUnsupported;

  if (!AllocatePicture(job.image, int32_t(width), int32_t(height), depth))
    return DecodeStatus::kOutOfMemory;
  const bool table = job.kind == RowKind::Index || job.kind == RowKind::Grey ||
                     job.kind == RowKind::GreyAlpha;
  // Full size first, because ReadPalette writes entries by index; a shorter palette is cut
  // afterwards.
  if (table && !job.image.palette.Allocate(256)) return DecodeStatus::kOutOfMemory;
  size_t alphaBytes;
  if (job.kind == RowKind::BgraWithAlpha &&
      (!MultiplySizes(width, height, alphaBytes) || !job.image.alpha.Allocate(alphaBytes)))
    return DecodeStatus::kOutOfMemory;
  // Interlaced files fill every row once per pass, so they need the whole picture.
  size_t rowsBytes;
  if (!MultiplySizes(rowBytes, passes > 1 ? height : 1, rowsBytes) ||
      !job.rows.Allocate(rowsBytes) || (passes > 1 && !job.rowPointers.Allocate(height)))
    return DecodeStatus::kOutOfMemory;
  if (passes > 1) {
    for (png_uint_32 y = 0; y < height; ++y) job.rowPointers[y] = job.rows.data() + y * rowBytes;
  }
  if (job.kind == RowKind::Index) {
    ReadPalette(png, info, job);
    job.image.palette.Truncate(size_t(job.paletteEntries));
  } else if (depth == 8) {
    for (int i = 0; i < 256; ++i)
      job.image.palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  }

  png_uint_32 xRes = 0, yRes = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
    // The file's value is unsigned 32-bit, so it is capped to fit the signed field.
    job.image.xPixelsPerMeter = xRes > INT32_MAX ? INT32_MAX : int32_t(xRes);
    job.image.yPixelsPerMeter = yRes > INT32_MAX ? INT32_MAX : int32_t(yRes);
  }
  return DecodeStatus::kOk;
}

DecodeStatus ReadPng(png_structp png, png_infop info, PngJob& job) {
  // setjmp returns 0 at first and non-zero when OnError jumps here. `failure` and `headerRead` are
  // still valid then, as they belong to the caller's job and not to this frame.
  if (setjmp(png_jmpbuf(png))) return PngFailure(job.source.failure, job.headerRead);
  int passes = 1;
  const DecodeStatus prepared = Prepare(png, info, job, passes);
  if (prepared != DecodeStatus::kOk) return prepared;
  const int32_t height = job.image.height;
  if (passes > 1) {
    // Runs all the passes, so rows are converted only once complete.
    png_read_image(png, job.rowPointers.data());
    for (int32_t y = 0; y < height; ++y) {
      if (!ConvertRow(job, job.rowPointers[y], y)) return DecodeStatus::kBadPalette;
    }
  } else {
    for (int32_t y = 0; y < height; ++y) {
      // The single row buffer is reused: each row must be converted before the next read.
      png_read_row(png, job.rows.data(), nullptr);
      if (!ConvertRow(job, job.rows.data(), y)) return DecodeStatus::kBadPalette;
    }
  }
  return DecodeStatus::kOk;
}

}  // namespace

DecodeStatus DecodePng(const uint8_t* data, size_t size, Image& out) {
  // The size test comes first because png_sig_cmp reads 8 bytes.
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    return DecodeStatus::kUnrecognised;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return DecodeStatus::kOutOfMemory;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeStatus::kOutOfMemory;
  }
  PngJob job;
  // The watch starts at 0 because libpng reads the signature through the callback too.
  job.source = PngSource{data, size, 0, ChunkWatch{0}, DecodeStatus::kOk};
  png_set_read_fn(png, &job.source, ReadFromBuffer);
  SetPngLimits(png);
  const DecodeStatus status = ReadPng(png, info, job);
  if (status == DecodeStatus::kOk) out = std::move(job.image);
  // Reached after a libpng error as well, since ReadPng turns the jump into a normal return.
  png_destroy_read_struct(&png, &info, nullptr);
  return status;
}

}  // namespace imaging
