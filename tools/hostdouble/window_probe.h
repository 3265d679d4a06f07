// Probes for the Wine tests: what the plug-in's windows look like from outside (class,
// styles, z-order, layering, pixels), and the files a test lays out for it (settings, skin
// bitmaps). X11 delivers late, so pump (Pump in host_double.h) before probing.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace hostdouble {

// Top-level windows of a class in this process, shown or hidden.
int CountWindowsOfClass(const char* className);
HWND FindWindowOfClass(const char* className);

bool IsTopMost(HWND window);
// True when no visible top-level window of this process lies below `window` in the z-order
// (other test programs may share the display).
bool IsAtBottom(HWND window);
// True when `lower` comes after `upper` in the top-level z-order.
bool IsBelow(HWND lower, HWND upper);

struct Layering {
  bool ok;
  COLORREF colorKey;
  BYTE alpha;
  DWORD flags;
};
Layering LayeringOf(HWND window);

// The colour at a client point of a window, read from its own device context.
COLORREF PixelAt(HWND window, int x, int y);

// A visible, ordinary window of the test that holds the foreground and the focus.
HWND CreateFocusWindow();

bool WriteTextFile(const std::string& path, const std::string& text);
// The whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// "Lyrafen.ini" in the staged plug-ins folder: written, or removed.
bool WriteSettings(const std::string& text);
void RemoveSettings();
// Puts a DLL of the build over the staged "Pictavo.dll", or removes the bridge (null).
bool PlaceBridge(const char* binFileName);
// A 24-bit bottom-up Windows bitmap whose pixel (x, y), counted from the top, is colour(x, y):
// its file's bytes, or the file written.
std::vector<uint8_t> BitmapFileBytes(int width, int height,
                                     const std::function<COLORREF(int x, int y)>& colour);
bool WriteBitmapFile(const std::string& path, int width, int height,
                     const std::function<COLORREF(int x, int y)>& colour);

}  // namespace hostdouble
