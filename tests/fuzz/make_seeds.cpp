// Writes the fuzz seeds: a few tiny valid files of each kind, made by the test builders.
// Usage: make_fuzz_seeds <seed folder>  (writes <folder>/bmp, gif and png files).
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "gif_builder.h"
#include "png_builder.h"

namespace {

// Reports success only when every byte was taken and the close succeeded too. fclose stands first
// in the return expression, so the file is closed even after a short write, and data that fails to
// leave the buffer at the close counts as a failure. fopen creates no folders, so the parent
// folder must already be there.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Values wrap at 256 through the cast: Ramp(24, 13) ends with 23 * 13 = 299, stored as 43.
std::vector<uint8_t> Ramp(size_t n, int step = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * step);
  return v;
}

// One layout is edited from seed to seed, so a field keeps its last value until `s = BmpLayout()`
// resets it. Reordering or inserting a seed changes what the following ones inherit.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BmpSeeds() {
  using imaging_test::BmpLayout;
  using imaging_test::BuildBmp;
  using imaging_test::DistinctTable;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  BmpLayout s;
  s.width = 3;
  s.height = 2;
  // A row is 3 * 3 = 9 bytes padded to 12, and two rows make 24.
  s.pixels = Ramp(24, 13);
  out.push_back({"rgb24.bmp", BuildBmp(s)});
  s.height = -2;
  out.push_back({"topdown24.bmp", BuildBmp(s)});
  s = BmpLayout();
  s.width = 5;
  s.height = 3;
  s.bitsPerPixel = 8;
  s.colorsUsed = 6;
  s.table = DistinctTable(6);
  // Rows of 5 indexes padded to 8 bytes; the highest index, 5, is the last of the 6 table entries.
  s.pixels = {0, 1, 2, 3, 4, 0, 0, 0, 5, 4, 3, 2, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
  out.push_back({"pal8.bmp", BuildBmp(s)});
  s.compression = 1;
  // Size and table carry over from pal8. A run of three 4s, a line end, absolute 1 2 5 with a pad
  // byte, then a delta of 1 right and 1 up from x 3, which leaves room for just one pixel at x 4.
  s.pixels = {3, 4, 0, 0, 0, 3, 1, 2, 5, 0, 0, 2, 1, 1, 1, 2, 0, 1};
  out.push_back({"rle8.bmp", BuildBmp(s)});
  s.bitsPerPixel = 4;
  s.compression = 2;
  // Still 5 x 3 with 6 colours: the delta goes straight up from x 3, and the run of two 5s fills x
  // 3 and 4.
  s.pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 0, 1, 2, 0x55, 0, 1};
  out.push_back({"rle4.bmp", BuildBmp(s)});
  s = BmpLayout();
  s.width = 9;
  s.height = 2;
  s.bitsPerPixel = 1;
  s.table = DistinctTable(2);
  // Nine 1-bit pixels need two bytes, the second holding a single pixel, padded to 4.
  s.pixels = {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0};
  out.push_back({"mono.bmp", BuildBmp(s)});
  s.bitsPerPixel = 4;
  s.table = DistinctTable(16);
  s.pixels = {0x01, 0x23, 0x45, 0x67, 0x80, 0, 0, 0, 0xFE, 0xDC, 0xBA, 0x98, 0x70, 0, 0, 0};
  out.push_back({"pal4.bmp", BuildBmp(s)});
  s = BmpLayout();
  s.width = 2;
  s.height = 2;
  s.bitsPerPixel = 16;
  s.compression = 3;
  s.masks = {0xF800, 0x07E0, 0x001F};
  s.pixels = Ramp(8, 37);
  out.push_back({"fields16.bmp", BuildBmp(s)});
  s.bitsPerPixel = 32;
  // With a header longer than 40 bytes BuildBmp puts the masks inside it, not after it.
  // Compression 3 is inherited from the seed above.
  s.headerSize = 124;
  s.masks = {0xFF0000, 0xFF00, 0xFF};
  s.pixels = Ramp(16, 29);
  out.push_back({"v5fields32.bmp", BuildBmp(s)});
  s = BmpLayout();
  s.headerSize = 12;
  s.width = 2;
  s.height = 2;
  s.bitsPerPixel = 8;
  // The core header has no colour count, so the table is written in full, at 3 bytes an entry.
  s.table = DistinctTable(256, 3);
  s.pixels = {1, 2, 0, 0, 3, 4, 0, 0};
  out.push_back({"os2.bmp", BuildBmp(s)});
  return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> GifSeeds() {
  using imaging_test::BuildGif;
  using imaging_test::GifSpec;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  GifSpec s;
  s.width = 4;
  s.height = 3;
  s.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
  out.push_back({"global.gif", BuildGif(s)});
  s.signature = "GIF87a";
  s.localEntries = 8;
  s.left = 2;
  s.screenWidth = 10;
  s.screenHeight = 10;
  out.push_back({"local87a.gif", BuildGif(s)});
  s = GifSpec();
  s.width = 3;
  // Nine rows give each of the four GIF interlace passes at least one row: 0 and 8, then 4, then 2
  // and 6, then the odd ones.
  s.height = 9;
  s.globalEntries = 16;
  s.interlaced = true;
  s.pixels = Ramp(27, 5);
  // The ramp reaches 26 * 5 = 130, so it is folded to stay below the 16 table entries.
  for (auto& p : s.pixels) p %= 16;
  // A graphic control block that makes index 3 transparent, then a comment block holding "hi";
  // each ends with a zero byte.
  s.extensions = {0x21, 0xF9, 4, 1, 0, 0, 3, 0, 0x21, 0xFE, 2, 'h', 'i', 0};
  out.push_back({"interlaced.gif", BuildGif(s)});
  s = GifSpec();
  s.width = 16;
  s.height = 16;
  s.globalEntries = 256;
  // The step 7 is odd, so the 256 pixels take each index from 0 to 255 exactly once.
  s.pixels = Ramp(256, 7);
  out.push_back({"pal256.gif", BuildGif(s)});
  return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> PngSeeds() {
  using imaging_test::PngSpec;
  using imaging_test::WritePng;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  PngSpec s;
  s.width = 3;
  s.height = 2;
  for (int i = 0; i < 18; ++i) s.samples.push_back(uint16_t(i * 14));
  s.pixelsPerMeter = 2835;
  out.push_back({"rgb8.png", WritePng(s)});
  // At 3 x 2 the Adam7 passes 2, 3 and 5 hold no pixels, so the seed also covers empty passes.
  s.interlaced = true;
  out.push_back({"rgb8-adam7.png", WritePng(s)});
  s = PngSpec();
  s.width = 3;
  s.height = 2;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int i = 0; i < 24; ++i) s.samples.push_back(uint16_t(i * 11));
  out.push_back({"rgba8.png", WritePng(s)});
  s.bitDepth = 16;
  // Multiplying by 257 repeats the byte in both halves, and the highest sample, 253, gives 65021,
  // which still fits 16 bits.
  for (auto& v : s.samples) v = uint16_t(v * 257);
  s.hasBackground = true;
  s.background.red = 0x1000;
  out.push_back({"rgba16-bkgd.png", WritePng(s)});
  s = PngSpec();
  s.width = 9;
  s.height = 2;
  s.colorType = PNG_COLOR_TYPE_GRAY;
  s.bitDepth = 1;
  for (int i = 0; i < 18; ++i) s.samples.push_back(uint16_t(i % 3 == 0));
  out.push_back({"grey1.png", WritePng(s)});
  s.bitDepth = 16;
  for (auto& v : s.samples) v = uint16_t(v * 40000);
  s.hasTrnsColor = true;
  // Equals the value the set pixels were just scaled to, so those six match the transparent colour
  // and the zeros do not.
  s.trnsColor.gray = 40000;
  out.push_back({"grey16-trns.png", WritePng(s)});
  s = PngSpec();
  s.width = 2;
  s.height = 2;
  s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  s.samples = {10, 255, 20, 0, 30, 128, 40, 64};
  out.push_back({"grey-alpha.png", WritePng(s)});
  s = PngSpec();
  s.width = 5;
  s.height = 2;
  s.colorType = PNG_COLOR_TYPE_PALETTE;
  s.bitDepth = 4;
  s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Shorter than the palette: entry 2 has no alpha of its own and counts as opaque in PNG.
  s.paletteAlpha = {0, 128};
  s.hasBackground = true;
  s.background.index = 2;
  s.samples = {0, 1, 2, 1, 0, 2, 2, 1, 1, 0};
  out.push_back({"palette4-trns.png", WritePng(s)});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <seed folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  struct Kind {
    const char* folder;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  };
  const Kind kinds[] = {{"bmp", BmpSeeds()}, {"gif", GifSeeds()}, {"png", PngSeeds()}};
  for (const Kind& kind : kinds) {
    for (const auto& [name, bytes] : kind.files) {
      const std::string path = root + "/" + kind.folder + "/" + name;
      // An empty result from a builder is treated like a failed write, so no empty seed is left
      // behind unnoticed.
      if (bytes.empty() || !Write(path, bytes)) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
