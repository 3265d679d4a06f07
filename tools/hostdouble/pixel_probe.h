// Pixels for the Wine tests: what a window's device context holds, read in one copy, and
// small bitmap files (skins, covers, snapshots) written from plain pixel arrays; and a
// recorder of the drawing resources a paint or fill takes and gives back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostdouble {

// A picture as COLORREF values, row by row from the top.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  PixelImage() = default;
  PixelImage(int w, int h, COLORREF fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  COLORREF At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  void Set(int x, int y, COLORREF color) { pixels[size_t(y) * width + x] = color; }
  void Fill(const RECT& area, COLORREF color);  // clipped to the picture
};

// The client area of `window` as its own device context (GetDC) holds it; empty when the
// window has no area or no context.
PixelImage CaptureWindow(HWND window);

// Writes a bottom-up 24-bit Windows bitmap file.
bool WriteBmp(const PixelImage& image, const std::string& path);
bool WriteBmp(const PixelImage& image, const std::wstring& path);

// The plug-in's popup, found by its window class; null when there is none.
HWND FindPopup();

// While alive, records window contexts got (GetDC) and released, memory contexts created
// and deleted, and solid brushes created and the objects deleted (by patching those
// functions, see api_patch.h). One at a time, on the test's thread.
class GdiRecorder {
 public:
  GdiRecorder();
  ~GdiRecorder();
  GdiRecorder(const GdiRecorder&) = delete;
  GdiRecorder& operator=(const GdiRecorder&) = delete;

  std::vector<HWND> gotDc;       // GetDC's window
  std::vector<HWND> releasedDc;  // ReleaseDC's window
  int memoryDcs = 0;             // CreateCompatibleDC
  int deletedDcs = 0;            // DeleteDC
  std::vector<HBRUSH> brushes;   // CreateSolidBrush results
  std::vector<COLORREF> brushColors;
  std::vector<HGDIOBJ> deleted;  // DeleteObject arguments
  int BrushesNotDeleted() const;
};

}  // namespace hostdouble
