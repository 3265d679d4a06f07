/*
 * Encodes in-memory pictures as complete file images: JPEG work goes to encode::EncodeJpeg, while
 * PNG is streamed by libpng through a callback into the vector that is returned.
 */
#include "fixture_pictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <png.h>

#include "jpeg_encode.h"

namespace fixture {
namespace {

void PngAppend(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The vector needs no flushing, but passing null instead would select libpng's default, which
// treats the io pointer as a FILE*.
void PngFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Picture& picture) {
  encode::JpegRequest request;
  request.width = picture.width;
  request.height = picture.height;
  request.kind = picture.channels == 1 ? encode::JpegKind::Grey : encode::JpegKind::Colour;
  request.samples = picture.pixels;
  request.quality = 95;
  return encode::EncodeJpeg(request);
}

std::vector<uint8_t> EncodePng(const Picture& picture, uint32_t pixelsPerMeter) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return bytes;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call jumps back here with a non-zero value, so a half-written PNG
  // is dropped and the result is empty.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &bytes, PngAppend, PngFlush);
  int type = picture.channels == 1   ? PNG_COLOR_TYPE_GRAY
             : picture.channels == 4 ? PNG_COLOR_TYPE_RGBA
                                     : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Must precede png_write_info, which writes this chunk ahead of the pixels.
  if (pixelsPerMeter) png_set_pHYs(png, info, pixelsPerMeter, pixelsPerMeter, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // Rows are packed without padding: at 50 pixels and 3 channels, row 2 starts at byte 300.
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.pixels.data() +
                                             size_t(y) * picture.width * picture.channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace fixture
