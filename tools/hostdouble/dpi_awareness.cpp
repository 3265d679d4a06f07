/*
 * Declares a DPI awareness for the process and then for the calling thread, and reads DPI values
 * back from Windows. The functions that older Windows versions lack are looked up in user32 at run
 * time, so the program still starts without them and each caller handles a null pointer.
 */
#include "dpi_awareness.h"

#include <windows.h>

namespace hostdouble {
namespace {

typedef BOOL(WINAPI* SetProcessContextFn)(HANDLE);
typedef HANDLE(WINAPI* SetThreadContextFn)(HANDLE);
typedef HANDLE(WINAPI* GetThreadContextFn)();
typedef int(WINAPI* AwarenessOfContextFn)(HANDLE);
typedef UINT(WINAPI* DpiForWindowFn)(HWND);

// DPI_AWARENESS_CONTEXT values, and the awareness GetAwarenessFromDpiAwarenessContext gives.
HANDLE ContextOf(DpiAwareness awareness) {
  switch (awareness) {
    case DpiAwareness::kUnaware:
      return reinterpret_cast<HANDLE>(INT_PTR(-1));
    case DpiAwareness::kSystemAware:
      return reinterpret_cast<HANDLE>(INT_PTR(-2));
    case DpiAwareness::kPerMonitorAware:
      break;
  }
  // Per-monitor awareness leaves the switch by its break and gets its value here.
  return reinterpret_cast<HANDLE>(INT_PTR(-3));
}

FARPROC User32(const char* name) { return GetProcAddress(GetModuleHandleA("user32"), name); }

}  // namespace

bool DeclareDpiAwareness(DpiAwareness awareness) {
  // As a program declares itself: its manifest or these calls, before its first window.
  auto setProcess = reinterpret_cast<SetProcessContextFn>(User32("SetProcessDpiAwarenessContext"));
  if (setProcess)
    setProcess(ContextOf(awareness));
  else if (awareness != DpiAwareness::kUnaware)
    SetProcessDPIAware();
  auto setThread = reinterpret_cast<SetThreadContextFn>(User32("SetThreadDpiAwarenessContext"));
  auto getThread = reinterpret_cast<GetThreadContextFn>(User32("GetThreadDpiAwarenessContext"));
  auto awarenessOf =
      reinterpret_cast<AwarenessOfContextFn>(User32("GetAwarenessFromDpiAwarenessContext"));
  // Without these three the thread's awareness can be neither set nor confirmed, so the answer is
  // false even if the process declaration worked.
  if (!setThread || !getThread || !awarenessOf) return false;
  setThread(ContextOf(awareness));
  // The comparison relies on the enum's order: unaware 0, system aware 1 and per-monitor aware 2,
  // as Windows numbers them.
  return awarenessOf(getThread()) == int(awareness);
}

unsigned DpiOfWindow(void* window) {
  auto dpiForWindow = reinterpret_cast<DpiForWindowFn>(User32("GetDpiForWindow"));
  return dpiForWindow ? dpiForWindow(static_cast<HWND>(window)) : 0;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  // Gives 0 when there is no screen context to ask.
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace hostdouble
