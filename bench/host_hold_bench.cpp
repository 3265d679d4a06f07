// How long a play ("vply") and a track change ("ctrk") hold the host's thread: the real
// plug-in with the shipped settings and skin (fades on, 15 steps), the fake player holding a
// 1500 x 1500 JPEG cover, each call timed with QueryPerformanceCounter. Between calls the
// thread's messages are pumped until the cover conversion of a play has reported and the
// fade has run out, as iTunes' own message loop would. The fades run on a timer and the
// covers convert on a worker thread, so a call should come back in well under a frame:
// the goal is a median under 16 ms and a worst case under 50 ms. Nothing is asserted here.
//
//   host_hold_bench [--plays N] [--skin FOLDER]
//
// FOLDER holds the shipped Lyrafen.ini and bg.bmp; by default the native build's skin
// folder beside this build's folder (build/native/skin). N is 200 by default; one more play
// before them warms the plug-in up and is not counted.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cover_paths.h"
#include "cover_watch.h"
#include "fake_player.h"
#include "host_double.h"
#include "jpeg_encode.h"

namespace {

constexpr int kCoverSide = 1500;
constexpr double kMedianGoalMs = 16;
constexpr double kWorstGoalMs = 50;

struct Options {
  int plays = 200;
  std::string skin;  // with a trailing separator
};

bool ReadOptions(int argc, char** argv, Options& options) {
  options.skin = hostdouble::BinFolder() + "..\\..\\native\\skin\\";
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--plays") == 0 && i + 1 < argc) {
      options.plays = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
      options.skin = argv[++i];
      char last = options.skin.back();
      if (last != '\\' && last != '/')
        options.skin += options.skin.find('/') != std::string::npos ? '/' : '\\';
    } else {
      return false;
    }
  }
  return options.plays > 0;
}

// A colour picture with detail everywhere, so the encoder and the decoder do real work.
std::vector<uint8_t> MakeCover() {
  encode::JpegRequest request;
  request.width = kCoverSide;
  request.height = kCoverSide;
  request.quality = 90;
  request.samples.resize(size_t(kCoverSide) * kCoverSide * 3);
  uint8_t* p = request.samples.data();
  for (int y = 0; y < kCoverSide; ++y)
    for (int x = 0; x < kCoverSide; ++x) {
      *p++ = uint8_t(x * 255 / kCoverSide);
      *p++ = uint8_t(y * 255 / kCoverSide);
      *p++ = uint8_t((x ^ y) & 0xFF);
    }
  return encode::EncodeJpeg(request);
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                    const LARGE_INTEGER& frequency) {
  return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void Report(const char* message, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  size_t n = times.size();
  double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  double p95 = times[std::min(n - 1, n * 95 / 100)];
  double worst = times.back();
  printf("%s: %zu calls, median %.2f ms, 95th percentile %.2f ms, worst %.2f ms (goal: median "
         "under %.0f ms %s, worst under %.0f ms %s)\n",
         message, n, median, p95, worst, kMedianGoalMs, median < kMedianGoalMs ? "met" : "MISSED",
         kWorstGoalMs, worst < kWorstGoalMs ? "met" : "MISSED");
}

bool PlaceSkin(const std::string& skin) {
  const std::string plugins = hostdouble::PluginsFolder();
  for (const char* file : {"Lyrafen.ini", "bg.bmp"})
    if (!CopyFileA((skin + file).c_str(), (plugins + file).c_str(), FALSE)) {
      fprintf(stderr, "host_hold_bench: cannot copy %s%s (error %lu)\n", skin.c_str(), file,
              GetLastError());
      return false;
    }
  return true;
}

// The bitmap a conversion leaves for the plug-in: there after each play's conversion, or the
// figures would not include the work they claim to.
bool CoverConverted() {
  wchar_t path[kCoverPathSize];
  return CoverBitmapPath(path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

void RemoveSkin() {
  for (const char* file : {"Lyrafen.ini", "bg.bmp"})
    DeleteFileA((hostdouble::PluginsFolder() + file).c_str());
}

int Run(const Options& options) {
  if (!PlaceSkin(options.skin)) return 2;
  std::vector<uint8_t> cover = MakeCover();
  if (cover.empty()) {
    fprintf(stderr, "host_hold_bench: the cover did not encode\n");
    return 2;
  }
  fakeplayer::Player& player = fakeplayer::Install();
  player.state = 1;
  player.artworkCount = 1;
  player.pictureBytes = cover;
  hostdouble::CoverWatch covers;
  hostdouble::Host host;
  int status = 0;
  if (!host.Start()) {
    fprintf(stderr, "host_hold_bench: the plug-in did not start\n");
    status = 3;
  }
  hostdouble::Flush();

  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> plays, changes;
  int converted = 0;
  for (int i = 0; status == 0 && i <= options.plays; ++i) {
    const bool counted = i > 0;
    host::TrackRecord track =
        hostdouble::MakeTrack("Song " + std::to_string(i), "Artist", "Album");
    QueryPerformanceCounter(&before);
    host.Play(&track);
    QueryPerformanceCounter(&after);
    if (counted) plays.push_back(Milliseconds(before, after, frequency));
    if (!covers.WaitForNext()) {
      fprintf(stderr, "host_hold_bench: the cover of play %d did not report\n", i);
      status = 4;
      break;
    }
    if (counted && CoverConverted()) ++converted;
    player.calls.clear();  // the fake records every call; keep it from growing

    host::TrackRecord next =
        hostdouble::MakeTrack("Song " + std::to_string(i), "Artist", "Album (live)");
    QueryPerformanceCounter(&before);
    host.TrackChange(&next);
    QueryPerformanceCounter(&after);
    if (counted) changes.push_back(Milliseconds(before, after, frequency));
    hostdouble::Flush();
  }
  if (host.reference) host.HandlerCleanup();
  if (host.Loaded()) host.EntryCleanup();
  host.Unload();
  fakeplayer::Uninstall();
  RemoveSkin();
  if (status != 0) return status;

  printf("%s build, %d plays, cover %d x %d JPEG (%zu bytes) converted for %d, skin %s\n",
         sizeof(void*) == 8 ? "win64" : "win32", options.plays, kCoverSide, kCoverSide,
         cover.size(), converted, options.skin.c_str());
  Report("vply", plays);
  Report("ctrk", changes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int staged = hostdouble::RunStaged();
  if (staged >= 0) return staged;
  setvbuf(stdout, nullptr, _IONBF, 0);
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    fprintf(stderr, "usage: host_hold_bench [--plays N] [--skin FOLDER]\n");
    return 1;
  }
  return Run(options);
}
