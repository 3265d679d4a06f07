/*
 * Wraps libpng's simplified API, in which a zeroed png_image with its version set describes the
 * picture and reports failure through return values.
 */
#include "png_file.h"

#include <png.h>

#include <cstring>

namespace pngfile {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
              bool keepAlpha) {
  if (width <= 0 || height <= 0) return false;
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  if (keepAlpha)
    return png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) != 0;
  // Without alpha the rows are repacked as RGB.
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  // Copies red, green and blue and steps over each fourth byte.
  for (size_t i = 0, n = size_t(width) * height; i < n; ++i) memcpy(&rgb[i * 3], &rgba[i * 4], 3);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format; libpng
  // converts whatever the file holds to RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The outputs are touched only after the whole picture has been decoded into the local buffer.
  width = int(image.width);
  height = int(image.height);
  rgba.swap(pixels);
  return true;
}

}  // namespace pngfile
