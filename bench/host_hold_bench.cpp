// How long a play ("vply") and a track change ("ctrk") hold the host's thread: the real
// plug-in with the shipped settings and skin (fades on, 15 steps), the fake player holding a
// 1500 x 1500 JPEG cover, each call timed with QueryPerformanceCounter. Between calls the
// thread's messages are pumped until the cover conversion of a play has reported and the
// fade has run out, as iTunes' own message loop would. The fades run on a timer and the
// covers convert on a worker thread, so a call should come back in well under a frame:
// the goal is a median under 16 ms and a worst case under 50 ms. Nothing is asserted here.
// After the plays, Windows' app mode is switched between dark and light (the shipped
// skin=auto takes the other skin, picture, fonts and size) and each WM_SETTINGCHANGE
// "ImmersiveColorSet" the popup handles is timed the same way.
//
// Each call that holds the thread longer than a frame (16 ms) is told as it happens, with
// what took its time: the plug-in's calls into the system and the bridge (through its import
// table), the window messages its window procedures handled inside the call, the messages
// the thread took from its queue meanwhile (a modal loop or a COM wait), the thread's own CPU
// time and the growth of the working set, and whether the cover worker was converting at the
// time. The same accounts, summed over the outliers, end the report.
//
// After the plays, a track whose lines are too long for their boxes, and the pointer on the
// popup for MS milliseconds: with the shipped ScrollLongLines the lines scroll, and each tick
// of their timer the host's loop dispatches is timed the same way.
//
//   host_hold_bench [--plays N] [--skin FOLDER] [--scale PERCENT] [--hover-ms MS]
//
// FOLDER holds the shipped Lyrafen.ini and its pictures (bg and light, each at 1x and 2x); by
// default the native build's skin folder beside this build's folder (build/native/skin). N is
// 200 by default; one more play before them warms the plug-in up and is not counted. PERCENT,
// when given, is written as the copied Lyrafen.ini's Scale, so the popup is drawn scaled (200:
// from its 2x picture).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api_patch.h"
#include "app_mode_value.h"
#include "bridge_exports.h"
#include "cover_paths.h"
#include "cover/cover_refresh.h"
#include "popup/line_scroll.h"  // kLineScrollTimer
#include "cover_watch.h"
#include "fake_player.h"
#include "host_double.h"
#include "jpeg_encode.h"
#include "pixel_probe.h"
#include "window_probe.h"

namespace {

constexpr int kCoverSide = 1500;
constexpr int kSwitches = 40;  // app mode switches, half to dark and half back to light
constexpr double kMedianGoalMs = 16;
constexpr double kWorstGoalMs = 50;
constexpr double kOutlierMs = 16;  // a call longer than a frame is told in full
constexpr double kShownMs = 0.5;   // the parts of an outlier that are told

double Now() {
  static LARGE_INTEGER frequency = {};
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// What went on inside one timed call on the host's thread.
struct Account {
  struct Part {
    double ms = 0;
    int count = 0;
    double first = -1;  // when the first began, from the call's start
  };
  std::map<std::string, Part> parts;  // inclusive: UpdateWindow holds the WM_PAINT it sends
  int taken = 0;                      // messages taken from the queue inside the call
};

Account* account = nullptr;  // while a call is timed
double callStart = 0;
DWORD hostThread = 0;

void Add(const std::string& part, double start, double ms) {
  Account::Part& p = account->parts[part];
  p.ms += ms;
  ++p.count;
  if (p.first < 0) p.first = start - callStart;
}

// Times a scope on the host's thread while a call is timed.
class Timed {
 public:
  explicit Timed(const char* part)
      : part_(account && GetCurrentThreadId() == hostThread ? part : nullptr),
        start_(part_ ? Now() : 0) {}
  ~Timed() {
    if (part_ && account) Add(part_, start_, Now() - start_);
  }

 private:
  const char* part_;
  double start_;
};

// The cover worker's conversion, seen from its GetArtwork call and the bridge's COM imports:
// when each step of the last one began and ended (0: not yet).
struct Step {
  volatile double start = 0, end = 0;
};
Step conversion, comInit, comCreate, comClose;
class WorkerStep {
 public:
  explicit WorkerStep(Step& step) : step_(GetCurrentThreadId() != hostThread ? &step : nullptr) {
    if (step_) step_->start = Now();
  }
  ~WorkerStep() {
    if (step_) step_->end = Now();
  }

 private:
  Step* step_;
};

// Stand-ins for what the plug-in imports and what it binds by name, each timing the real one.
#define TIMED_IMPORT(ret, name, params, args)                                       \
  decltype(&::name) real##name = &::name;                                          \
  ret WINAPI Timed##name params {                                                  \
    Timed timed(#name);                                                            \
    return real##name args;                                                        \
  }
TIMED_IMPORT(BOOL, SetWindowPos, (HWND w, HWND after, int x, int y, int cx, int cy, UINT f),
             (w, after, x, y, cx, cy, f))
TIMED_IMPORT(BOOL, ShowWindow, (HWND w, int show), (w, show))
TIMED_IMPORT(BOOL, UpdateWindow, (HWND w), (w))
TIMED_IMPORT(BOOL, InvalidateRect, (HWND w, const RECT* r, BOOL erase), (w, r, erase))
TIMED_IMPORT(UINT_PTR, SetTimer, (HWND w, UINT_PTR id, UINT ms, TIMERPROC f), (w, id, ms, f))
TIMED_IMPORT(BOOL, KillTimer, (HWND w, UINT_PTR id), (w, id))
TIMED_IMPORT(HDC, BeginPaint, (HWND w, PAINTSTRUCT* p), (w, p))
TIMED_IMPORT(BOOL, EndPaint, (HWND w, const PAINTSTRUCT* p), (w, p))
TIMED_IMPORT(int, DrawTextW, (HDC dc, LPCWSTR t, int n, RECT* r, UINT f), (dc, t, n, r, f))
TIMED_IMPORT(int, FillRect, (HDC dc, const RECT* r, HBRUSH b), (dc, r, b))
TIMED_IMPORT(HWND, GetForegroundWindow, (), ())
TIMED_IMPORT(HMONITOR, MonitorFromWindow, (HWND w, DWORD f), (w, f))
TIMED_IMPORT(BOOL, GetMonitorInfoA, (HMONITOR m, MONITORINFO* i), (m, i))
TIMED_IMPORT(BOOL, PostMessageW, (HWND w, UINT m, WPARAM wp, LPARAM lp), (w, m, wp, lp))
TIMED_IMPORT(BOOL, BitBlt, (HDC d, int x, int y, int cx, int cy, HDC s, int sx, int sy, DWORD op),
             (d, x, y, cx, cy, s, sx, sy, op))
TIMED_IMPORT(HDC, CreateCompatibleDC, (HDC dc), (dc))
TIMED_IMPORT(BOOL, DeleteDC, (HDC dc), (dc))
TIMED_IMPORT(BOOL, DeleteObject, (HGDIOBJ o), (o))
TIMED_IMPORT(HGDIOBJ, SelectObject, (HDC dc, HGDIOBJ o), (dc, o))
TIMED_IMPORT(HANDLE, CreateThread, (LPSECURITY_ATTRIBUTES a, SIZE_T s, LPTHREAD_START_ROUTINE f,
                                    LPVOID p, DWORD flags, LPDWORD id),
             (a, s, f, p, flags, id))
TIMED_IMPORT(BOOL, CloseHandle, (HANDLE h), (h))
TIMED_IMPORT(DWORD, WaitForSingleObject, (HANDLE h, DWORD ms), (h, ms))
TIMED_IMPORT(void, Sleep, (DWORD ms), (ms))
TIMED_IMPORT(HANDLE, LoadImageW, (HINSTANCE i, LPCWSTR n, UINT t, int cx, int cy, UINT f),
             (i, n, t, cx, cy, f))
TIMED_IMPORT(HANDLE, LoadImageA, (HINSTANCE i, LPCSTR n, UINT t, int cx, int cy, UINT f),
             (i, n, t, cx, cy, f))
TIMED_IMPORT(DWORD, GetFileAttributesW, (LPCWSTR n), (n))
TIMED_IMPORT(HRESULT, CoWaitForMultipleHandles, (DWORD f, DWORD ms, ULONG n, LPHANDLE h,
                                                 LPDWORD i),
             (f, ms, n, h, i))
#undef TIMED_IMPORT

typedef BOOL(WINAPI* LayeringFn)(HWND, COLORREF, BYTE, DWORD);
LayeringFn realLayering;
BOOL WINAPI TimedLayering(HWND w, COLORREF key, BYTE alpha, DWORD flags) {
  Timed timed("SetLayeredWindowAttributes");
  return realLayering(w, key, alpha, flags);
}
GetStateFn realGetState;
int32_t TimedGetState() {
  Timed timed("bridge GetState");
  return realGetState();
}
GetArtworkFn realGetArtwork;
void LYRAFEN_WINAPI TimedGetArtwork(int32_t coverWidth) {  // on the cover worker
  for (Step* step : {&comInit, &comCreate, &comClose}) step->start = step->end = 0;
  conversion.end = 0;
  WorkerStep timed(conversion);
  realGetArtwork(coverWidth);
}
// The bridge's COM calls: steps of the worker's conversion, or parts of a call on the host's
// thread (GetState connects to the player too).
HRESULT WINAPI TimedCoInitialize(LPVOID reserved) {
  WorkerStep step(comInit);
  Timed timed("bridge CoInitialize");
  return CoInitialize(reserved);
}
HRESULT WINAPI TimedCoCreateInstance(REFCLSID id, LPUNKNOWN outer, DWORD context, REFIID iid,
                                     LPVOID* object) {
  WorkerStep step(comCreate);
  Timed timed("bridge CoCreateInstance");
  return CoCreateInstance(id, outer, context, iid, object);
}
void WINAPI TimedCoUninitialize() {
  WorkerStep step(comClose);
  Timed timed("bridge CoUninitialize");
  CoUninitialize();
}
FARPROC WINAPI TimedGetProcAddress(HMODULE module, LPCSTR name) {
  FARPROC found = GetProcAddress(module, name);
  if (!found || IS_INTRESOURCE(name)) return found;
  if (strcmp(name, "SetLayeredWindowAttributes") == 0) {
    realLayering = reinterpret_cast<LayeringFn>(found);
    return reinterpret_cast<FARPROC>(&TimedLayering);
  }
  if (strcmp(name, "GetState") == 0) {
    realGetState = reinterpret_cast<GetStateFn>(found);
    return reinterpret_cast<FARPROC>(&TimedGetState);
  }
  if (strcmp(name, "GetArtwork") == 0) {
    realGetArtwork = reinterpret_cast<GetArtworkFn>(found);
    return reinterpret_cast<FARPROC>(&TimedGetArtwork);
  }
  return found;
}

struct Import {
  const char* dll;
  const char* function;
  const void* replacement;
};
typedef std::vector<std::unique_ptr<hostdouble::ImportPatch>> Patches;

// A module's imports pointed at the stand-ins; put back before the module goes.
void Patch(HMODULE module, const char* name, const std::vector<Import>& imports,
           Patches& patches) {
  for (const Import& i : imports) {
    patches.emplace_back(new hostdouble::ImportPatch);
    if (!patches.back()->Install(module, i.dll, i.function, i.replacement))
      fprintf(stderr, "host_hold_bench: %s does not import %s from %s; not timed\n", name,
              i.function, i.dll);
  }
}

void PatchBridge(Patches& patches) {
  HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
  if (!bridge) return;
  Patch(bridge, "Pictavo.dll",
        {{"ole32.dll", "CoInitialize", reinterpret_cast<const void*>(&TimedCoInitialize)},
         {"ole32.dll", "CoCreateInstance", reinterpret_cast<const void*>(&TimedCoCreateInstance)},
         {"ole32.dll", "CoUninitialize", reinterpret_cast<const void*>(&TimedCoUninitialize)}},
        patches);
}

void PatchPlugin(HMODULE plugin, Patches& patches) {
  Patch(plugin, "Lyrafen.dll", {
#define IMPORT(dll, name) {dll, #name, reinterpret_cast<const void*>(&Timed##name)}
      IMPORT("USER32.dll", SetWindowPos),        IMPORT("USER32.dll", ShowWindow),
      IMPORT("USER32.dll", UpdateWindow),        IMPORT("USER32.dll", InvalidateRect),
      IMPORT("USER32.dll", SetTimer),            IMPORT("USER32.dll", KillTimer),
      IMPORT("USER32.dll", BeginPaint),          IMPORT("USER32.dll", EndPaint),
      IMPORT("USER32.dll", DrawTextW),           IMPORT("USER32.dll", FillRect),
      IMPORT("USER32.dll", GetForegroundWindow), IMPORT("USER32.dll", MonitorFromWindow),
      IMPORT("USER32.dll", GetMonitorInfoA),     IMPORT("USER32.dll", PostMessageW),
      IMPORT("USER32.dll", LoadImageW),          IMPORT("USER32.dll", LoadImageA),
      IMPORT("GDI32.dll", BitBlt),               IMPORT("GDI32.dll", CreateCompatibleDC),
      IMPORT("GDI32.dll", DeleteDC),             IMPORT("GDI32.dll", DeleteObject),
      IMPORT("GDI32.dll", SelectObject),         IMPORT("KERNEL32.dll", CreateThread),
      IMPORT("KERNEL32.dll", CloseHandle),       IMPORT("KERNEL32.dll", WaitForSingleObject),
      IMPORT("KERNEL32.dll", Sleep),             IMPORT("KERNEL32.dll", GetFileAttributesW),
      IMPORT("ole32.dll", CoWaitForMultipleHandles),
      {"KERNEL32.dll", "GetProcAddress", reinterpret_cast<const void*>(&TimedGetProcAddress)},
#undef IMPORT
  }, patches);
}

std::string MessageName(UINT message) {
  const struct {
    UINT message;
    const char* name;
  } names[] = {{WM_PAINT, "WM_PAINT"},
               {WM_NCPAINT, "WM_NCPAINT"},
               {WM_ERASEBKGND, "WM_ERASEBKGND"},
               {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
               {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
               {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
               {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
               {WM_MOVE, "WM_MOVE"},
               {WM_SIZE, "WM_SIZE"},
               {WM_TIMER, "WM_TIMER"},
               {WM_SETCURSOR, "WM_SETCURSOR"},
               {WM_NCHITTEST, "WM_NCHITTEST"},
               {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
               {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
               {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
               {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
               {WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"},
               {kCoverReadyMessage, "the cover-ready message"}};
  for (const auto& n : names)
    if (n.message == message) return n.name;
  char text[32];
  snprintf(text, sizeof text, "message 0x%04X", message);
  return text;
}

// The window messages handled on the host's thread inside a timed call, each from its
// window procedure's start to its return, and the messages taken from the queue.
std::vector<std::pair<UINT, double>> handling;  // message and start, innermost last
LRESULT CALLBACK BeforeWindowProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && account)
    handling.emplace_back(reinterpret_cast<const CWPSTRUCT*>(lParam)->message, Now());
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && account && !handling.empty()) {
    const CWPRETSTRUCT* ret = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (handling.back().first == ret->message)
      Add("window procedure, " + MessageName(ret->message), handling.back().second,
          Now() - handling.back().second);
    handling.pop_back();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
LRESULT CALLBACK TakenMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && account && wParam == PM_REMOVE) {
    ++account->taken;
    Add("taken from the queue, " + MessageName(reinterpret_cast<const MSG*>(lParam)->message),
        Now(), 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& t) {
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// Wine counts no page faults (PageFaultCount stays 0); pages newly touched show as growth of
// the working set.
long long WorkingSetKb() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? (long long)(counters.WorkingSetSize / 1024)
             : 0;
}

// One call timed, told in full when it held the thread longer than a frame; its parts are
// added to `outliers` then.
template <class Call>
double TimeCall(const char* message, int index, Account& outliers, int& outlierCount,
                Call call) {
  Account here;
  handling.clear();
  const bool wasConverting = conversion.start > 0 && conversion.end == 0;
  const double cpuBefore = ThreadCpuMs();
  const long long memoryBefore = WorkingSetKb();
  account = &here;
  const double before = callStart = Now();
  call();
  const double after = Now();
  account = nullptr;
  const double ms = after - before;
  if (index == 0 || ms <= kOutlierMs) return ms;
  ++outlierCount;
  const double cpu = ThreadCpuMs() - cpuBefore;
  const long long memory = WorkingSetKb() - memoryBefore;
  const double start = conversion.start, end = conversion.end;
  const bool converting = wasConverting || (start > before && start < after);
  std::string worker = "idle";
  if (converting)
    worker = end == 0 || end > after ? "converting" : "converting, done inside the call";
  printf("%s %d held the thread %.1f ms: thread CPU %.0f ms (10 ms ticks), working set %+lld kB, "
         "%d messages taken from the queue, cover worker %s\n",
         message, index, ms, cpu, memory, here.taken, worker.c_str());
  std::vector<std::pair<std::string, Account::Part>> parts(here.parts.begin(), here.parts.end());
  std::sort(parts.begin(), parts.end(),
            [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
  for (const auto& p : parts) {
    Account::Part& sum = outliers.parts[p.first];
    sum.ms += p.second.ms;
    sum.count += p.second.count;
    if (p.second.ms >= kShownMs)
      printf("  %-44s %8.1f ms in %d, from +%.1f ms\n", p.first.c_str(), p.second.ms,
             p.second.count, p.second.first);
  }
  if (converting) {
    // The worker's steps from the call's start: "-" for one it had not reached by the end.
    auto at = [&](const Step& step) {
      char text[48];
      if (step.start == 0 || step.start > after)
        snprintf(text, sizeof text, "-");
      else if (step.end == 0 || step.end > after)
        snprintf(text, sizeof text, "+%.1f ms, still in it", step.start - before);
      else
        snprintf(text, sizeof text, "+%.1f to +%.1f ms", step.start - before, step.end - before);
      return std::string(text);
    };
    printf("  cover worker: GetArtwork %s; CoInitialize %s; CoCreateInstance %s; "
           "CoUninitialize %s\n",
           at(conversion).c_str(), at(comInit).c_str(), at(comCreate).c_str(),
           at(comClose).c_str());
  }
  return ms;
}

struct Options {
  int plays = 200;
  std::string skin;  // with a trailing separator
  int scale = 0;     // Scale= for the copied settings; 0 leaves the file's own
  int hoverMs = 6000;
};

bool ReadOptions(int argc, char** argv, Options& options, bool& help) {
  options.skin = hostdouble::BinFolder() + "..\\..\\native\\skin\\";
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0) {
      help = true;
    } else if (strcmp(argv[i], "--plays") == 0 && i + 1 < argc) {
      options.plays = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      options.scale = atoi(argv[++i]);
      if (options.scale <= 0) return false;
    } else if (strcmp(argv[i], "--hover-ms") == 0 && i + 1 < argc) {
      options.hoverMs = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
      options.skin = argv[++i];
      char last = options.skin.back();
      if (last != '\\' && last != '/')
        options.skin += options.skin.find('/') != std::string::npos ? '/' : '\\';
    } else {
      return false;
    }
  }
  return options.plays > 0 && options.hoverMs >= 0;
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

bool PlaceSkin(const std::string& skin, int scale) {
  const std::string plugins = hostdouble::PluginsFolder();
  for (const char* file : {"Lyrafen.ini", "bg.bmp", "bg-2x.bmp", "light.bmp", "light-2x.bmp"})
    if (!CopyFileA((skin + file).c_str(), (plugins + file).c_str(), FALSE)) {
      fprintf(stderr, "host_hold_bench: cannot copy %s%s (error %lu)\n", skin.c_str(), file,
              GetLastError());
      return false;
    }
  if (scale == 0) return true;
  const std::string settings = plugins + "Lyrafen.ini";
  char percent[16];
  snprintf(percent, sizeof percent, "%d", scale);
  bool written = WritePrivateProfileStringA("General", "Scale", percent, settings.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, settings.c_str());  // to the disk now
  if (!written) fprintf(stderr, "host_hold_bench: cannot write Scale into %s\n", settings.c_str());
  return written;
}

// The bitmap a conversion leaves for the plug-in: there after each play's conversion, or the
// figures would not include the work they claim to.
bool CoverConverted() {
  wchar_t path[kCoverPathSize];
  return CoverBitmapPath(path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The pointer on the popup over lines too long for their boxes, for `ms`: the host's loop
// dispatches the scroll's ticks, each timed as a call (the first, warming up, not counted).
std::vector<double> TimeScrollTicks(hostdouble::Host& host, int ms, Account& outliers,
                                    int& outlierCount) {
  std::vector<double> ticks;
  host::TrackRecord track = hostdouble::MakeTrack(
      "A Very Long Title That Keeps Going Well Past The Edge",
      "The Extraordinarily Long-Named Orchestra of Elsewhere",
      "Collected Works, Volumes One to Twelve");
  host.TrackChange(&track);
  hostdouble::Flush();
  HWND popup = hostdouble::FindWindowOfClass("LyrafenClass");
  RECT r = {};
  if (!popup || !GetWindowRect(popup, &r)) return ticks;
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const DWORD start = GetTickCount();
  int index = 0;
  while (GetTickCount() - start < DWORD(ms)) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd != popup || m.message != WM_TIMER || m.wParam != kLineScrollTimer) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        continue;
      }
      const double tick =
          TimeCall("scroll tick", index, outliers, outlierCount, [&] { DispatchMessageA(&m); });
      if (index++ > 0) ticks.push_back(tick);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  SetCursorPos(0, 0);
  hostdouble::Flush();
  return ticks;
}

void RemoveSkin() {
  for (const char* file : {"Lyrafen.ini", "bg.bmp", "bg-2x.bmp", "light.bmp", "light-2x.bmp"})
    DeleteFileA((hostdouble::PluginsFolder() + file).c_str());
}

int Run(const Options& options) {
  if (!PlaceSkin(options.skin, options.scale)) return 2;
  hostdouble::SavedAppMode savedMode;
  hostdouble::SetAppModeValue(hostdouble::AppModeValue::kLight);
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
  hostThread = GetCurrentThreadId();
  HHOOK hooks[] = {
      SetWindowsHookExA(WH_CALLWNDPROC, &BeforeWindowProc, nullptr, hostThread),
      SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterWindowProc, nullptr, hostThread),
      SetWindowsHookExA(WH_GETMESSAGE, &TakenMessage, nullptr, hostThread)};
  int status = 0;
  // Host::Start, with the plug-in's imports patched before its "init" binds the bridge.
  Patches patches;
  if (host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll")) PatchPlugin(host.Module(), patches);
  if (!host.Loaded() || host.EntryInit() != host::kStatusOk || !host.handler ||
      host.HandlerInit() != host::kStatusOk) {
    fprintf(stderr, "host_hold_bench: the plug-in did not start\n");
    status = 3;
  }
  PatchBridge(patches);  // loaded by the handler's "init"
  hostdouble::Flush();

  std::vector<double> plays, changes;
  Account outliers;
  int outlierCount = 0, converted = 0;
  for (int i = 0; status == 0 && i <= options.plays; ++i) {
    const bool counted = i > 0;
    host::TrackRecord track =
        hostdouble::MakeTrack("Song " + std::to_string(i), "Artist", "Album");
    const double play =
        TimeCall("vply", i, outliers, outlierCount, [&] { host.Play(&track); });
    if (counted) plays.push_back(play);
    if (!covers.WaitForNext()) {
      fprintf(stderr, "host_hold_bench: the cover of play %d did not report\n", i);
      status = 4;
      break;
    }
    if (counted && CoverConverted()) ++converted;
    player.calls.clear();  // the fake records every call; keep it from growing

    host::TrackRecord next =
        hostdouble::MakeTrack("Song " + std::to_string(i), "Artist", "Album (live)");
    const double change =
        TimeCall("ctrk", i, outliers, outlierCount, [&] { host.TrackChange(&next); });
    if (counted) changes.push_back(change);
    hostdouble::Flush();
  }
  std::vector<double> ticks;
  if (status == 0 && options.hoverMs > 0)
    ticks = TimeScrollTicks(host, options.hoverMs, outliers, outlierCount);
  std::vector<double> switches;
  const HWND window = hostdouble::FindPopup();
  for (int i = 0; status == 0 && window && i <= kSwitches; ++i) {
    hostdouble::SetAppModeValue(i % 2 ? hostdouble::AppModeValue::kLight
                                      : hostdouble::AppModeValue::kDark);
    const double change = TimeCall("app mode switch", i, outliers, outlierCount, [&] {
      SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    });
    if (i > 0) switches.push_back(change);
    hostdouble::Flush();
  }
  patches.clear();  // before "clr " lets the bridge go; the last conversion has reported
  RECT popup = {};  // its size tells the scale it was drawn at
  if (window) GetWindowRect(window, &popup);
  if (host.reference) host.HandlerCleanup();
  if (host.Loaded()) host.EntryCleanup();
  host.Unload();
  for (HHOOK hook : hooks)
    if (hook) UnhookWindowsHookEx(hook);
  fakeplayer::Uninstall();
  RemoveSkin();
  if (status != 0) return status;

  printf("%s build, %d plays, cover %d x %d JPEG (%zu bytes) converted for %d, skin %s, "
         "popup %ld x %ld\n",
         sizeof(void*) == 8 ? "win64" : "win32", options.plays, kCoverSide, kCoverSide,
         cover.size(), converted, options.skin.c_str(), popup.right - popup.left,
         popup.bottom - popup.top);
  Report("vply", plays);
  Report("ctrk", changes);
  if (!ticks.empty())
    Report("scroll tick", ticks);
  else if (options.hoverMs > 0)
    printf("scroll tick: none in %d ms under the pointer (ScrollLongLines off?)\n",
           options.hoverMs);
  if (!switches.empty()) Report("app mode switch", switches);
  if (outlierCount > 0) {
    printf("the %d calls over %.0f ms, summed:\n", outlierCount, kOutlierMs);
    std::vector<std::pair<std::string, Account::Part>> parts(outliers.parts.begin(),
                                                             outliers.parts.end());
    std::sort(parts.begin(), parts.end(),
              [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    for (const auto& p : parts)
      if (p.second.ms >= kShownMs)
        printf("  %-52s %8.1f ms in %d\n", p.first.c_str(), p.second.ms, p.second.count);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int staged = hostdouble::RunStaged();
  if (staged >= 0) return staged;
  setvbuf(stdout, nullptr, _IONBF, 0);
  Options options;
  bool help = false;
  if (!ReadOptions(argc, argv, options, help) || help) {
    fprintf(help ? stdout : stderr,
            "usage: host_hold_bench [--plays N] [--skin FOLDER] [--scale PERCENT] "
            "[--hover-ms MS]\n"
            "Times how long each play (vply) and track change (ctrk) holds the host's thread, "
            "N plays (200)\nof a 1500 x 1500 JPEG cover with the skin in FOLDER (the native "
            "build's skin), drawn at Scale=PERCENT when given,\nthen each tick of the long "
            "lines' scroll with the pointer on the popup for MS milliseconds (6000);\ntells "
            "what each call over %.0f ms did, and the median, 95th percentile and worst of "
            "each.\n",
            kOutlierMs);
    return help ? 0 : 1;
  }
  return Run(options);
}
