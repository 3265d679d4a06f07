/*
 * Builds the benchmark's test pictures on demand and keeps them on disk between runs. Picture()
 * checks whether a case already has a path in this process; if not, Make() looks for a finished
 * file in WorkFolder() and only otherwise synthesises samples and encodes them. The case table is
 * shared, mutable state, and an index must lie from 0 to PictureCount() - 1.
 */
#include "bench_pictures.h"

#include "jpeg_encode.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

namespace {

std::vector<PictureCase>& Cases() {
  static std::vector<PictureCase> cases = {
      {"jpeg_500", 500, 500, false, false, ""},      {"jpeg_1200", 1200, 1200, false, false, ""},
      {"jpeg_3000", 3000, 3000, false, false, ""},   {"grey_jpeg_600x400", 600, 400, true, false, ""},
      {"png_500", 500, 500, false, true, ""},        {"png_1200", 1200, 1200, false, true, ""},
      {"png_3000", 3000, 3000, false, true, ""},
  };
  return cases;
}

// Top row first, 1 or 3 samples a pixel: two crossing waves per channel, a few hard-edged
// discs and some noise.
std::vector<uint8_t> PhotoSamples(int width, int height, int channels) {
  std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(channels));
  std::vector<float> across(size_t(width) * 3), down(size_t(height) * 3);
  for (int c = 0; c < 3; ++c) {
    // The waves are tabulated per column and per row, so the pixel loop only multiplies two
    // entries instead of calling sin and cos for each sample.
    for (int x = 0; x < width; ++x) across[size_t(x) * 3 + c] = std::sin(x * (0.011f + 0.004f * c) + c);
    for (int y = 0; y < height; ++y) down[size_t(y) * 3 + c] = std::cos(y * (0.008f + 0.005f * c));
  }
  uint32_t noise = 12345;
  size_t k = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Discs repeat every 400 pixels, centred at (200, 200) in each tile: x = 289, y = 200 gives
      // 89 * 89 = 7921 < 8100, inside; x = 290 gives 8100, outside.
      const int dx = x % 400 - 200, dy = y % 400 - 200;
      const int disc = dx * dx + dy * dy < 90 * 90 ? 50 : 0;
      for (int c = 0; c < channels; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const float wave = 70 * across[size_t(x) * 3 + c] * down[size_t(y) * 3 + c];
        // The top four noise bits add -8 to 7, so values run from about 32 (110 - 70 - 8) to 237
        // (110 + 70 + 50 + 7).
        const int value = 110 + int(wave) + disc + int(noise >> 28) - 8;
        samples[k++] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  return samples;
}

bool WriteJpeg(const PictureCase& c, const std::vector<uint8_t>& samples, FILE* file) {
  encode::JpegRequest request;
  request.width = c.width;
  request.height = c.height;
  request.kind = c.grey ? encode::JpegKind::Grey : encode::JpegKind::Colour;
  request.samples = samples;
  const std::vector<uint8_t> bytes = encode::EncodeJpeg(request);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool WritePng(const PictureCase& c, const std::vector<uint8_t>& samples, FILE* file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(c.width);
  image.height = png_uint_32(c.height);
  image.format = c.grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng the rows are tightly packed, as PhotoSamples lays them out.
  return png_image_write_to_stdio(&image, file, 0, samples.data(), 0, nullptr) != 0;
}

void Make(PictureCase& c) {
  c.path = WorkFolder() + "/" + c.name + (c.png ? ".png" : ".jpg");
  struct stat existing;
  // A non-empty file from an earlier run is reused unexamined, so after changing PhotoSamples or a
  // case's size, delete the old files.
  if (stat(c.path.c_str(), &existing) == 0 && existing.st_size > 0) return;
  const std::vector<uint8_t> samples = PhotoSamples(c.width, c.height, c.grey ? 1 : 3);
  // Written under another name first, so that an interrupted run leaves no half file.
  const std::string part = c.path + ".part." + std::to_string(getpid());
  FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) std::abort();
  const bool written = c.png ? WritePng(c, samples, file) : WriteJpeg(c, samples, file);
  // fclose comes first because buffered bytes may fail to reach the disk only then; the rename
  // happens only after a complete write.
  if (std::fclose(file) != 0 || !written || std::rename(part.c_str(), c.path.c_str()) != 0)
    std::abort();
}

}  // namespace

std::string WorkFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/lyrafen_cover_bench";
    // The result is ignored because the folder usually exists already.
    mkdir(path.c_str(), 0755);
    return path;
  }();
  return folder;
}

int PictureCount() { return int(Cases().size()); }

std::string PictureName(int index) { return Cases()[size_t(index)].name; }

const PictureCase& Picture(int index) {
  PictureCase& c = Cases()[size_t(index)];
  if (c.path.empty()) Make(c);
  return c;
}

}  // namespace bench
