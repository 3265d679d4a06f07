/*
 * Finds and inspects this process's windows, creates a window to take the focus, and prepares the
 * files a test needs. The class searches share one EnumWindows callback, which fills a ClassSearch
 * with the count and the first match. The settings and bridge helpers work in the staged Plug-ins
 * folder, while bitmaps are built in memory and saved through the same plain writer as text.
 */
#include "window_probe.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host_double.h"

namespace hostdouble {
namespace {

// Travels through EnumWindows as the LPARAM; first must start null, since the callback fills it
// only then.
struct ClassSearch {
  const char* className;
  int count;
  HWND first;
};

BOOL CALLBACK CountOne(HWND window, LPARAM parameter) {
  ClassSearch* search = reinterpret_cast<ClassSearch*>(parameter);
  char name[256];
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The process check keeps out windows of the same class that belong to other programs on the
  // desktop.
  if (process == GetCurrentProcessId() && GetClassNameA(window, name, sizeof name) &&
      strcmp(name, search->className) == 0) {
    if (!search->first) search->first = window;
    ++search->count;
  }
  // The enumeration goes on after a match, because the count needs every window.
  return TRUE;
}

LRESULT CALLBACK FocusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int CountWindowsOfClass(const char* className) {
  ClassSearch search = {className, 0, nullptr};
  EnumWindows(CountOne, reinterpret_cast<LPARAM>(&search));
  return search.count;
}

// Sees top-level windows only, as EnumWindows does; null when none matches.
HWND FindWindowOfClass(const char* className) {
  ClassSearch search = {className, 0, nullptr};
  EnumWindows(CountOne, reinterpret_cast<LPARAM>(&search));
  return search.first;
}

bool IsTopMost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Walks down the Z order from the window. Hidden windows and those of other processes may lie
// below it without changing the answer.
bool IsAtBottom(HWND window) {
  for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(next, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(next)) return false;
  }
  return true;
}

// The walk starts just under upper, so a window is not below itself.
bool IsBelow(HWND lower, HWND upper) {
  for (HWND next = GetWindow(upper, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
    if (next == lower) return true;
  return false;
}

// For a window without layered attributes the call fails and ok is false. Otherwise flags tells
// whether the colour key, the alpha or both apply.
Layering LayeringOf(HWND window) {
  Layering layering = {};
  layering.ok =
      GetLayeredWindowAttributes(window, &layering.colorKey, &layering.alpha, &layering.flags) != 0;
  return layering;
}

// The coordinates are relative to the client area; GetPixel gives CLR_INVALID for a point outside
// the clipping region.
COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

// The window stays until the caller destroys it.
HWND CreateFocusWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = FocusWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "HostDoubleFocus";
  RegisterClassA(&windowClass);  // fails harmlessly when already registered
  HWND window =
      CreateWindowExA(0, "HostDoubleFocus", "focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                      300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
  return window;
}

// Binary mode writes the bytes unchanged, with no line-end translation, which bitmap data relies
// on. An existing file is replaced.
bool WriteTextFile(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && ok;
}

// A file that cannot be opened and an empty one both give an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

bool WriteSettings(const std::string& text) {
  return WriteTextFile(PluginsFolder() + "Lyrafen.ini", text);
}

void RemoveSettings() { DeleteFileA((PluginsFolder() + "Lyrafen.ini").c_str()); }

bool PlaceBridge(const char* binFileName) {
  std::string bridge = PluginsFolder() + "Pictavo.dll";
  // A null name means that no bridge should be there, so a file already absent counts as success.
  if (!binFileName) return DeleteFileA(bridge.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
  if (CopyFromBin(binFileName, bridge)) return true;
  fprintf(stderr, "copy %s to %s: error %lu\n", (BinFolder() + binFileName).c_str(), bridge.c_str(),
          GetLastError());
  return false;
}

// Asks colour once for each pixel, from the top row down. A 5 by 2 picture has a stride of 16, so
// 32 bytes of pixels follow the 54 bytes of headers, 86 in all.
std::vector<uint8_t> BitmapFileBytes(int width, int height,
                                     const std::function<COLORREF(int x, int y)>& colour) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // positive: the last row first
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = DWORD(stride * height);
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<uint8_t> bytes(sizeof file + sizeof info + info.biSizeImage);
  memcpy(bytes.data(), &file, sizeof file);
  memcpy(bytes.data() + sizeof file, &info, sizeof info);
  for (int y = 0; y < height; ++y) {
    // Rows are stored from the bottom up: with a height of 2 and a stride of 16, row 0 starts at
    // byte 70 and row 1 at byte 54.
    uint8_t* row = bytes.data() + file.bfOffBits + size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      COLORREF c = colour(x, y);
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return bytes;
}

bool WriteBitmapFile(const std::string& path, int width, int height,
                     const std::function<COLORREF(int x, int y)>& colour) {
  std::vector<uint8_t> bytes = BitmapFileBytes(width, height, colour);
  // A std::string carries its length, so zero bytes in the picture are written like any others.
  return WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace hostdouble
