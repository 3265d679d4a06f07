/*
 * Copies a window's client pixels into a PixelImage, writes such images out as 24-bit bitmap
 * files, and records GDI resource use by patching six user32 and gdi32 functions. A capture goes
 * from the window's context through a memory bitmap into the pixel array, which either WriteBmp
 * overload can then save. The recorder's replacement functions reach the living GdiRecorder
 * through one file-level pointer, note the call there, and lift their own patch while they run the
 * real function.
 */
#include "pixel_probe.h"

#include <algorithm>
#include <cstdio>

#include "api_patch.h"
#include "window_probe.h"

namespace hostdouble {

// Right and bottom are exclusive, as is usual for a RECT. With left -3, right 5 and a width of 4,
// columns 0 to 3 are set; an area wholly outside sets nothing.
void PixelImage::Fill(const RECT& area, COLORREF color) {
  for (int y = area.top < 0 ? 0 : area.top; y < area.bottom && y < height; ++y)
    for (int x = area.left < 0 ? 0 : area.left; x < area.right && x < width; ++x) Set(x, y, color);
}

PixelImage CaptureWindow(HWND window) {
  PixelImage image;
  RECT client;
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return image;
  HDC dc = GetDC(window);
  if (!dc) return image;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(dc);
  if (section && memory) {
    HGDIOBJ kept = SelectObject(memory, section);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    image = PixelImage(client.right, client.bottom, 0);
    const uint32_t* row = static_cast<const uint32_t*>(bits);
    // Rows of 32-bit pixels need no padding and the bitmap is top-down, so index i means the same
    // pixel in both arrays.
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      uint32_t bgr = row[i];  // blue in the low byte
      // COLORREF keeps red in the low byte: 0x00112233 here becomes 0x00332211. The unused top
      // byte is dropped.
      image.pixels[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // A bitmap cannot be deleted while it is selected into a context, so the earlier one goes back
    // first.
    SelectObject(memory, kept);
  }
  if (memory) DeleteDC(memory);
  if (section) DeleteObject(section);
  ReleaseDC(window, dc);
  return image;
}

// Takes over the open file and closes it on every path; a null file, from a failed open, gives
// false.
static bool WriteBmpTo(FILE* file, const PixelImage& image) {
  if (!file) return false;
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of colour and a
  // stride of 16.
  const uint32_t stride = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * uint32_t(image.height);
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + dataSize;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = image.width;
  info.biHeight = image.height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = dataSize;
  bool ok =
      fwrite(&header, sizeof header, 1, file) == 1 && fwrite(&info, sizeof info, 1, file) == 1;
  // The padding bytes stay zero, since the loop below writes only the colour bytes.
  std::vector<uint8_t> row(stride, 0);
  for (int y = image.height - 1; ok && y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      COLORREF c = image.At(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
    ok = fwrite(row.data(), 1, stride, file) == stride;
  }
  // fclose comes first so that the file is closed even after a failed write; an error while
  // flushing the last bytes also gives false.
  return fclose(file) == 0 && ok;
}

bool WriteBmp(const PixelImage& image, const std::string& path) {
  return WriteBmpTo(fopen(path.c_str(), "wb"), image);
}

bool WriteBmp(const PixelImage& image, const std::wstring& path) {
  return WriteBmpTo(_wfopen(path.c_str(), L"wb"), image);
}

// Only this process's popup: other Wine programs on the same desktop may have one too.
HWND FindPopup() { return FindWindowOfClass("LyrafenClass"); }

namespace {

// The replacements must keep the Windows signatures and so cannot be handed a recorder. This is
// set only while a GdiRecorder lives.
GdiRecorder* gdiRecorder;
CodePatch getDcPatch, releaseDcPatch, memoryDcPatch, deleteDcPatch, brushPatch, deletePatch;

// Gives the address that is itself patched, so a call through it reaches the real function only
// between Suspend and Resume.
template <typename Fn>
Fn Original(const char* module, const char* name) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

// The patch is suspended around the real call, which would otherwise land here again, and resumed
// so that the next call is recorded too.
HDC WINAPI RecordGetDC(HWND window) {
  gdiRecorder->gotDc.push_back(window);
  getDcPatch.Suspend();
  HDC dc = Original<HDC(WINAPI*)(HWND)>("user32", "GetDC")(window);
  getDcPatch.Resume();
  return dc;
}

int WINAPI RecordReleaseDC(HWND window, HDC dc) {
  gdiRecorder->releasedDc.push_back(window);
  releaseDcPatch.Suspend();
  int result = Original<int(WINAPI*)(HWND, HDC)>("user32", "ReleaseDC")(window, dc);
  releaseDcPatch.Resume();
  return result;
}

HDC WINAPI RecordCreateCompatibleDC(HDC dc) {
  gdiRecorder->memoryDcs++;
  memoryDcPatch.Suspend();
  HDC memory = Original<HDC(WINAPI*)(HDC)>("gdi32", "CreateCompatibleDC")(dc);
  memoryDcPatch.Resume();
  return memory;
}

BOOL WINAPI RecordDeleteDC(HDC dc) {
  gdiRecorder->deletedDcs++;
  deleteDcPatch.Suspend();
  BOOL result = Original<BOOL(WINAPI*)(HDC)>("gdi32", "DeleteDC")(dc);
  deleteDcPatch.Resume();
  return result;
}

HBRUSH WINAPI RecordCreateSolidBrush(COLORREF color) {
  brushPatch.Suspend();
  HBRUSH brush = Original<HBRUSH(WINAPI*)(COLORREF)>("gdi32", "CreateSolidBrush")(color);
  brushPatch.Resume();
  // Recorded after the call because the handle is its result. Both lists grow together, so one
  // index gives a brush and its colour.
  gdiRecorder->brushes.push_back(brush);
  gdiRecorder->brushColors.push_back(color);
  return brush;
}

BOOL WINAPI RecordDeleteObject(HGDIOBJ object) {
  // Notes whatever object is passed, not only brushes, and whether or not the deletion succeeds.
  gdiRecorder->deleted.push_back(object);
  deletePatch.Suspend();
  BOOL result = Original<BOOL(WINAPI*)(HGDIOBJ)>("gdi32", "DeleteObject")(object);
  deletePatch.Resume();
  return result;
}

void Patch(CodePatch& patch, const char* module, const char* name, const void* replacement) {
  patch.Install(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)),
                replacement);
}

}  // namespace

GdiRecorder::GdiRecorder() {
  // Set before the first patch goes in, because a replacement uses the pointer without checking
  // it.
  gdiRecorder = this;
  Patch(getDcPatch, "user32", "GetDC", reinterpret_cast<const void*>(&RecordGetDC));
  Patch(releaseDcPatch, "user32", "ReleaseDC", reinterpret_cast<const void*>(&RecordReleaseDC));
  Patch(memoryDcPatch, "gdi32", "CreateCompatibleDC",
        reinterpret_cast<const void*>(&RecordCreateCompatibleDC));
  Patch(deleteDcPatch, "gdi32", "DeleteDC", reinterpret_cast<const void*>(&RecordDeleteDC));
  Patch(brushPatch, "gdi32", "CreateSolidBrush",
        reinterpret_cast<const void*>(&RecordCreateSolidBrush));
  Patch(deletePatch, "gdi32", "DeleteObject", reinterpret_cast<const void*>(&RecordDeleteObject));
}

GdiRecorder::~GdiRecorder() {
  // The patches come off before the pointer is cleared, so no replacement can run with a null
  // recorder.
  for (CodePatch* patch :
       {&getDcPatch, &releaseDcPatch, &memoryDcPatch, &deleteDcPatch, &brushPatch, &deletePatch})
    patch->Remove();
  gdiRecorder = nullptr;
}

// Looks up each recorded brush among the deleted objects: brushes A, B and C with A, a bitmap and
// C deleted give 1.
int GdiRecorder::BrushesNotDeleted() const {
  int missing = 0;
  for (HBRUSH brush : brushes)
    if (std::find(deleted.begin(), deleted.end(), brush) == deleted.end()) ++missing;
  return missing;
}

}  // namespace hostdouble
