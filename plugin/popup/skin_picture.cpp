/*
 * Loads the skin picture and brings it, or the cover, to the popup's scale through GDI, with
 * ResamplePixels doing the arithmetic. LoadSkinPicture settles on the 1x or the 2x file, deletes
 * the bitmaps it does not return and hands the remaining one to its caller. ScaleCoverPicture
 * leaves the cover itself alone and returns a new bitmap. Where resampling is needed, both go
 * through Resample, which copies the pixels into a heap buffer and writes the result into a new
 * DIB section.
 */
#include "popup/skin_picture.h"

#include "picture_limits.h"
#include "popup/skin_file.h"
#include "popup/skin_picture_rules.h"
#include "settings/settings.h"

namespace {

constexpr UINT kLoadFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE;

// A damaged file would make the loader read past its end: it counts as a missing one.
HBITMAP LoadBitmapFile(const char* path) {
  if (!path[0] || CheckSkinFile(path).verdict != kSkinBitmapOk) return nullptr;
  return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, kLoadFromFile));
}

bool SizeOf(HBITMAP bitmap, int32_t* width, int32_t* height) {
  BITMAP info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return false;
  *width = info.bmWidth;
  *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return *width > 0 && *height > 0;
}

BITMAPINFO TopDown32(int32_t width, int32_t height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The negative height makes the rows run from the top, as PixelView expects them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// `bitmap` resampled by `factor` into a new 32-bit section; null when memory runs out or
// the result would be larger than any picture we take.
HBITMAP Resample(HBITMAP bitmap, ScaleFactor factor, int32_t targetWidth, int32_t targetHeight,
                 bool keyed, COLORREF key) {
  int32_t width, height;
  // Both pixel counts are checked before the buffer's size is worked out from them.
  if (!SizeOf(bitmap, &width, &height) || targetWidth <= 0 || targetHeight <= 0 ||
      uint64_t(width) * uint64_t(height) > kMaxPicturePixels ||
      uint64_t(targetWidth) * uint64_t(targetHeight) > kMaxPicturePixels)
    return nullptr;
  HANDLE heap = GetProcessHeap();
  auto* source = static_cast<uint32_t*>(HeapAlloc(heap, 0, size_t(width) * height * 4));
  if (!source) return nullptr;
  HBITMAP result = nullptr;
  BITMAPINFO sourceInfo = TopDown32(width, height);
  HDC screen = GetDC(nullptr);
  // Fewer rows than asked for would leave part of the buffer unset, so only a full copy is
  // resampled.
  if (screen && GetDIBits(screen, bitmap, 0, UINT(height), source, &sourceInfo, DIB_RGB_COLORS) ==
                    height) {
    BITMAPINFO targetInfo = TopDown32(targetWidth, targetHeight);
    void* bits = nullptr;
    result = CreateDIBSection(screen, &targetInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (result && bits) {
      // GDI may batch its calls, so they are finished before the section's memory is written
      // directly.
      GdiFlush();
      ResamplePixels(PixelView{source, width, height}, factor, keyed, DibPixelOfColor(key),
                     static_cast<uint32_t*>(bits), targetWidth, targetHeight);
    }
  }
  if (screen) ReleaseDC(nullptr, screen);
  HeapFree(heap, 0, source);
  return result;
}

HBITMAP ResampleWhole(HBITMAP bitmap, ScaleFactor factor, bool keyed, COLORREF key) {
  int32_t width, height;
  if (!SizeOf(bitmap, &width, &height)) return nullptr;
  return Resample(bitmap, factor, ResampledSide(width, factor), ResampledSide(height, factor),
                  keyed, key);
}

}  // namespace

HBITMAP LoadSkinPicture(ScaleFactor scale) {
  HBITMAP one = LoadBitmapFile(SkinImagePath());
  if (IsUnscaled(scale)) return one;  // exactly the 100 % pixels
  const PopupSettings& s = Settings();
  // Asked as if a 2x picture were there, so its file is opened only at a scale that could use it.
  // The choice is made again below with what was really loaded.
  HBITMAP two = ChooseSkinPicture(scale, true).use2x ? LoadBitmapFile(SkinImage2xPath()) : nullptr;
  int32_t width, height;
  if (two && !(SizeOf(two, &width, &height) &&
               TwoXPictureFits(width, height, s.popupWidth, s.popupHeight))) {
    DeleteObject(two);
    two = nullptr;
  }
  SkinPictureChoice choice = ChooseSkinPicture(scale, two != nullptr);
  HBITMAP chosen = choice.use2x ? two : one;
  // At most one bitmap outlives these two lines; with neither loaded, `chosen` is null.
  if (chosen != one && one) DeleteObject(one);
  if (chosen != two && two) DeleteObject(two);
  // The 2x picture at 200 % has the ratio 200 / 200 and is returned as loaded.
  if (!chosen || IsUnscaled(choice.resample)) return chosen;
  HBITMAP scaled = ResampleWhole(chosen, choice.resample, true, s.transparentColor);
  // Deleted even when resampling failed, so the caller then gets null and not a skin of the wrong
  // size.
  DeleteObject(chosen);
  return scaled;
}

HBITMAP ScaleCoverPicture(HBITMAP cover, ScaleFactor scale, int32_t left, int32_t top) {
  int32_t width, height;
  if (IsUnscaled(scale) || !SizeOf(cover, &width, &height)) return nullptr;
  // The sides are differences of rounded edges, as ScaleRect rounds a box. At 125 % a cover 2
  // pixels wide becomes 3 wide at left 1 (4 - 1) but 2 wide at left 2 (5 - 3).
  return Resample(cover, scale, ScaleValue(left + width, scale) - ScaleValue(left, scale),
                  ScaleValue(top + height, scale) - ScaleValue(top, scale), false, 0);
}
