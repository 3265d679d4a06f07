/*
 * Turns one request into a complete JPEG file in memory, in a single libjpeg compression. The
 * order of the steps matters: the input format comes first, then the defaults derived from it,
 * then the request's own settings over those defaults, and last the rows. libjpeg allocates the
 * output buffer, which is copied into the returned vector and then freed.
 */
#include "jpeg_encode.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace encode {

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
  // Reads in_color_space, and resets quality, sampling, density and scans, so those can only be
  // set after it.
  jpeg_set_defaults(&cinfo);
  // CMYK input is stored as CMYK by default; the YCCK conversion has to be asked for.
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
  // libjpeg keeps only a pointer to the script, so it must outlive the setup; two passes of 64
  // scans fill all 128 entries.
  static jpeg_scan_info scans[128];
  if (request.singleCoefficientPasses > 0) {
    const int passes = request.singleCoefficientPasses;  // 1 or 2
    int n = 0;
    for (int pass = 0; pass < passes; ++pass) {
      // With two passes, the first sends all but the lowest bit (high 0, low 1) and the second
      // refines it (high 1, low 0). A single pass sends everything at once (0, 0).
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
  // The buffer may be reallocated as it grows, so its pointer and size are final only after
  // jpeg_finish_compress.
  std::vector<uint8_t> file(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return file;
}

}  // namespace encode
