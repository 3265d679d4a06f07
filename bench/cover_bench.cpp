// Speed and memory of the cover conversion, beside a bare full-size decode of the same file
// with the same library.
//
//   cover_bench                      every benchmark (Google Benchmark options apply)
//   cover_bench --memory             peak memory per case, each run in a fresh process
//   cover_bench --compare [ROUNDS]   conversion against bare decode, runs interleaved
//
// For speed, "convert/<case>" is ConvertCoverFile from the picture file to the 75 x 75
// bitmap (deleted first, as GetArtwork does), "whole/<case>" the same chain holding the whole decoded picture (no streaming),
// "decode/<case>" libjpeg's or libpng's plain decode of the file into one scanline buffer.
// For memory, every case runs in a child process of its own (this program again): its
// peak resident size from wait4, less that of a child that does nothing, and the peak of
// the bytes held on the heap (our buffers, libjpeg's and libpng's memory alike: all of it
// comes from malloc, calloc and realloc).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bmp_write.h"
#include "convert.h"
#include "cover_pipeline.h"
#include "image_file.h"
#include "resample.h"

// Bytes held on the heap, and their peak since the last reset. glibc lets a program replace
// malloc, calloc, realloc and free: these count what each block adds or gives back and hand
// on to glibc's own.
static int64_t heldBytes = 0;
static int64_t peakHeldBytes = 0;

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

static void Gained(void* p) {
  if (!p) return;
  heldBytes += int64_t(malloc_usable_size(p));
  if (heldBytes > peakHeldBytes) peakHeldBytes = heldBytes;
}

static void Lost(void* p) {
  if (p) heldBytes -= int64_t(malloc_usable_size(p));
}

extern "C" void* malloc(size_t size) noexcept {
  void* p = __libc_malloc(size);
  Gained(p);
  return p;
}
extern "C" void* calloc(size_t count, size_t size) noexcept {
  void* p = __libc_calloc(count, size);
  Gained(p);
  return p;
}
extern "C" void* realloc(void* p, size_t size) noexcept {
  Lost(p);
  void* moved = __libc_realloc(p, size);
  if (moved) Gained(moved);
  else if (size != 0) Gained(p);  // refused: the block stays
  return moved;
}
extern "C" void free(void* p) noexcept {
  Lost(p);
  __libc_free(p);
}

namespace {

using bench::PictureCase;

bool BareDecodeJpeg(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  std::vector<JSAMPLE> row(size_t(cinfo.output_width) * size_t(cinfo.output_components));
  JSAMPROW rows[1] = {row.data()};
  while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  benchmark::DoNotOptimize(row.data());
  return true;
}

bool BareDecodePng(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_read_update_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  const png_uint_32 height = png_get_image_height(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  benchmark::DoNotOptimize(row.data());
  return true;
}

bool BareDecode(const PictureCase& picture) {
  return picture.png ? BareDecodePng(picture.path.c_str()) : BareDecodeJpeg(picture.path.c_str());
}

// The chain with the whole decoded picture in memory, for comparison.
bool WholeConvert(const PictureCase& picture, const char* bitmapPath) {
  imaging::Image image;
  if (imaging::LoadPictureFile(picture.path.c_str(), imaging::Format::Jpeg, image) !=
          imaging::DecodeStatus::kOk &&
      imaging::LoadPictureFile(picture.path.c_str(), imaging::Format::Png, image) !=
          imaging::DecodeStatus::kOk)
    return false;
  if (!imaging::IsGrayScale(image)) imaging::IncreaseBpp24(image);
  imaging::Resample75(image);
  return imaging::SaveBmp(image, bitmapPath);
}

std::string BitmapPath() { return bench::WorkFolder() + "/cover.bmp"; }

void Convert(benchmark::State& state, int index) {
  const PictureCase& picture = bench::Picture(index);
  const std::string out = BitmapPath();
  for (auto _ : state) {
    std::remove(out.c_str());  // GetArtwork deletes the old bitmap first
    if (!imaging::ConvertCoverFile(picture.path.c_str(), out.c_str()))
      state.SkipWithError("conversion failed");
  }
}

void Whole(benchmark::State& state, int index) {
  const PictureCase& picture = bench::Picture(index);
  const std::string out = BitmapPath();
  for (auto _ : state) {
    std::remove(out.c_str());
    if (!WholeConvert(picture, out.c_str())) state.SkipWithError("conversion failed");
  }
}

void Decode(benchmark::State& state, int index) {
  const PictureCase& picture = bench::Picture(index);
  for (auto _ : state) {
    if (!BareDecode(picture)) state.SkipWithError("decode failed");
  }
}

// In the child: runs one operation once and prints the peak bytes held on the heap.
int RunChild(const std::string& what, int index) {
  if (what == "none") {
    std::printf("0\n");
    return 0;
  }
  const PictureCase& picture = bench::Picture(index);
  const std::string out = BitmapPath();
  heldBytes = 0;
  peakHeldBytes = 0;
  bool ok = true;
  if (what == "convert") ok = imaging::ConvertCoverFile(picture.path.c_str(), out.c_str());
  if (what == "whole") ok = WholeConvert(picture, out.c_str());
  if (what == "decode") ok = BareDecode(picture);
  std::printf("%lld\n", static_cast<long long>(peakHeldBytes));
  return ok ? 0 : 1;
}

struct ChildFigures {
  long maxRssKb = 0;
  size_t peakHeapBytes = 0;
};

ChildFigures RunInChild(const char* self, const std::string& what, int index) {
  ChildFigures figures;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return figures;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    const std::string number = std::to_string(index);
    execl(self, self, "--child", what.c_str(), number.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  char text[64] = {};
  const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  figures.maxRssKb = usage.ru_maxrss;
  if (got > 0) figures.peakHeapBytes = std::strtoull(text, nullptr, 10);
  return figures;
}

int ReportMemory(const char* self) {
  // Every picture exists before the children run, so none of them generates anything.
  for (int i = 0; i < bench::PictureCount(); ++i) bench::Picture(i);
  const ChildFigures idle = RunInChild(self, "none", 0);
  std::printf("%-16s %12s %12s %12s %14s %14s\n", "case", "decode KiB", "convert KiB",
              "whole KiB", "convert heap B", "whole heap B");
  for (int i = 0; i < bench::PictureCount(); ++i) {
    const ChildFigures decode = RunInChild(self, "decode", i);
    const ChildFigures convert = RunInChild(self, "convert", i);
    const ChildFigures whole = RunInChild(self, "whole", i);
    std::printf("%-16s %12ld %12ld %12ld %14zu %14zu\n", bench::Picture(i).name.c_str(),
                decode.maxRssKb - idle.maxRssKb, convert.maxRssKb - idle.maxRssKb,
                whole.maxRssKb - idle.maxRssKb, convert.peakHeapBytes, whole.peakHeapBytes);
  }
  std::printf("(resident sizes above an idle child of %ld KiB)\n", idle.maxRssKb);
  return 0;
}

double Milliseconds(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// The conversion and the bare decode of each case in alternation, so that a busy machine
// slows both alike; the fastest round of each is kept.
int Compare(int rounds) {
  const std::string out = BitmapPath();
  std::printf("%-18s %12s %12s %8s\n", "case", "convert ms", "decode ms", "ratio");
  for (int i = 0; i < bench::PictureCount(); ++i) {
    const PictureCase& picture = bench::Picture(i);
    double convert = 1e30, decode = 1e30;
    for (int round = 0; round < rounds; ++round) {
      std::remove(out.c_str());
      auto start = std::chrono::steady_clock::now();
      imaging::ConvertCoverFile(picture.path.c_str(), out.c_str());
      convert = std::min(convert, Milliseconds(start));
      start = std::chrono::steady_clock::now();
      BareDecode(picture);
      decode = std::min(decode, Milliseconds(start));
    }
    std::printf("%-18s %12.2f %12.2f %8.3f\n", picture.name.c_str(), convert, decode,
                convert / decode);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argv[2], std::atoi(argv[3]));
  if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) return ReportMemory(argv[0]);
  if (argc >= 2 && std::strcmp(argv[1], "--compare") == 0)
    return Compare(argc == 3 ? std::atoi(argv[2]) : 15);
  for (int i = 0; i < bench::PictureCount(); ++i) {
    const std::string name = bench::PictureName(i);
    benchmark::RegisterBenchmark(("convert/" + name).c_str(), Convert, i)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("whole/" + name).c_str(), Whole, i)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("decode/" + name).c_str(), Decode, i)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
