#include "jpeg_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace fixture {

std::vector<uint8_t> EncodeJpeg(const JpegRequest& request) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(request.width);
  cinfo.image_height = JDIMENSION(request.height);
  switch (request.kind) {
    case JpegKind::Grey:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    case JpegKind::Colour:
      cinfo.input_components = 3;
      cinfo.in_color_space = JCS_RGB;
      break;
    case JpegKind::Cmyk:
    case JpegKind::Ycck:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
  }
  jpeg_set_defaults(&cinfo);
  if (request.kind == JpegKind::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, request.quality, TRUE);
  if (request.quality >= 100) {
    // No chroma subsampling, so solid colours survive the round trip.
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  cinfo.density_unit = UINT8(request.densityUnit);
  cinfo.X_density = UINT16(request.xDensity);
  cinfo.Y_density = UINT16(request.yDensity);
  static jpeg_scan_info scans[128];
  if (request.singleCoefficientPasses > 0) {
    const int passes = request.singleCoefficientPasses;  // 1 or 2
    int n = 0;
    for (int pass = 0; pass < passes; ++pass) {
      const int high = pass == 0 ? 0 : passes - pass;
      const int low = passes - 1 - pass;
      for (int k = 0; k < 64; ++k) scans[n++] = {1, {0}, k, k, high, low};
    }
    cinfo.scan_info = scans;
    cinfo.num_scans = n;
  } else if (request.progressive) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = size_t(request.width) * size_t(cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(request.samples.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> file(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return file;
}

std::vector<uint8_t> PhotoSamples(int width, int height, int channels, uint32_t seed) {
  std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(channels));
  uint32_t state = seed * 2654435761u + 1;
  size_t k = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        state = state * 1664525u + 1013904223u;
        const double wave = std::sin((x * (c + 1) + y * 0.7) * 0.05 + c) *
                            std::cos((y * (c + 2) - x * 0.3) * 0.031);
        const double value = 128 + 90 * wave + int((state >> 24) % 31) - 15;
        samples[k++] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  return samples;
}

size_t FrameSizeOffset(const std::vector<uint8_t>& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size();) {
    if (jpeg[i] != 0xFF) return 0;
    const uint8_t marker = jpeg[i + 1];
    if (marker >= 0xC0 && marker <= 0xC2) return i + 5;
    i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  }
  return 0;
}

}  // namespace fixture
