// A DPI-aware (or unaware) host double for the scale tests, run as a child process of its own:
// Wine reads the prefix's LogPixels when a process starts, so each DPI needs a new process.
//
//   wine_scale_host.exe aware|unaware <case folder>
//
// It takes Lyrafen.ini, bg.bmp, bg-2x.bmp (when there) and cover.bmp from the case folder,
// declares its awareness, starts the plug-in with the counting bridge, plays a track whose
// cover is cover.bmp, and writes what it saw into the case folder: report.txt (the DPI it
// started with, its awareness, the popup's DPI and place, the screen) and popup.pixels (the
// popup's client area: width, height, then COLORREFs row by row from the top), with
// popup.bmp beside it for a person to look at. As soon as its DPI is read it sets the event
// named by LYRAFEN_SCALE_STARTED, so the test can put the prefix back at once.
#include <windows.h>

#include <cstdio>
#include <string>

#include "cover_watch.h"
#include "dpi_awareness.h"
#include "host_double.h"
#include "pixel_probe.h"
#include "test_bridges/bridge_calls.h"
#include "window_probe.h"

namespace {

int Fail(int code, const char* what) {
  fprintf(stderr, "scale host: %s\n", what);
  return code;
}

void TellStarted() {
  char name[128];
  DWORD n = GetEnvironmentVariableA("LYRAFEN_SCALE_STARTED", name, sizeof name);
  if (n == 0 || n >= sizeof name) return;
  HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
  if (!started) return;
  SetEvent(started);
  CloseHandle(started);
}

bool WritePixels(const hostdouble::PixelImage& image, const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  int32_t size[2] = {image.width, image.height};
  bool ok = fwrite(size, sizeof size, 1, file) == 1 &&
            fwrite(image.pixels.data(), sizeof(COLORREF), image.pixels.size(), file) ==
                image.pixels.size();
  return fclose(file) == 0 && ok;
}

int Run(bool aware, const std::string& folder) {
  int startDpi = hostdouble::SystemDpi();
  TellStarted();
  bool declared = hostdouble::DeclareDpiAwareness(aware ? hostdouble::DpiAwareness::kPerMonitorAware
                                                        : hostdouble::DpiAwareness::kUnaware);
  const std::string plugins = hostdouble::PluginsFolder();
  for (const char* name : {"Lyrafen.ini", "bg.bmp", "bg-2x.bmp"}) {
    DeleteFileA((plugins + name).c_str());
    CopyFileA((folder + name).c_str(), (plugins + name).c_str(), FALSE);
  }
  if (!hostdouble::CopyFromBin("test_bridge_full.dll", plugins + "Pictavo.dll"))
    return Fail(10, "no counting bridge");

  hostdouble::Host host;
  if (!host.Start()) return Fail(11, "the plug-in did not start");
  HWND popup = hostdouble::FindPopup();
  if (!popup) return Fail(12, "no popup");
  HMODULE bridge = GetModuleHandleA((plugins + "Pictavo.dll").c_str());
  auto callsOf = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"));
  if (!callsOf) return Fail(13, "the bridge counts nothing");
  MultiByteToWideChar(CP_ACP, 0, (folder + "cover.bmp").c_str(), -1, callsOf()->coverSource, 300);
  hostdouble::CoverWatch covers;
  host::TrackRecord track = hostdouble::MakeTrack("Hg Title", "Artist", "Album");
  host.Play(&track);
  if (!covers.WaitForNext()) return Fail(14, "no cover came");
  hostdouble::Flush();

  RECT window = {};
  GetWindowRect(popup, &window);
  FILE* report = fopen((folder + "report.txt").c_str(), "w");
  if (!report) return Fail(15, "no report");
  fprintf(report, "startDpi=%d\ndeclared=%d\nwindowDpi=%u\nleft=%ld\ntop=%ld\nright=%ld\nbottom=%ld\n"
          "screenWidth=%d\nscreenHeight=%d\n",
          startDpi, declared ? 1 : 0, hostdouble::DpiOfWindow(popup), window.left, window.top,
          window.right, window.bottom, GetSystemMetrics(SM_CXSCREEN),
          GetSystemMetrics(SM_CYSCREEN));
  fclose(report);
  hostdouble::PixelImage shown = hostdouble::CaptureWindow(popup);
  hostdouble::WriteBmp(shown, folder + "popup.bmp");
  if (!WritePixels(shown, folder + "popup.pixels")) return Fail(16, "no pixels written");

  host.HandlerCleanup();
  host.EntryCleanup();
  host.Unload();
  for (const char* name : {"Lyrafen.ini", "bg.bmp", "bg-2x.bmp"}) DeleteFileA((plugins + name).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int staged = hostdouble::RunStaged();
  if (staged >= 0) return staged;
  if (argc != 3) return Fail(2, "usage: wine_scale_host aware|unaware <case folder>");
  return Run(std::string(argv[1]) == "aware", std::string(argv[2]) + "\\");
}
