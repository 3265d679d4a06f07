/*
 * Holds the popup's DPI in one variable and works out the scale from it and the Scale setting at
 * each call, so a changed setting counts at once. The variable starts at kBaseDpi, so PopupScale
 * can be used before the window exists. TakeDpiOfWindow and SetPopupDpi replace it later, both
 * turning 0 into kBaseDpi.
 */
#include "popup/popup_scale.h"

#include "settings/settings.h"

namespace {

uint32_t popupDpi = kBaseDpi;

typedef UINT(WINAPI* DpiForWindowFn)(HWND);
typedef HRESULT(WINAPI* DpiForMonitorFn)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

uint32_t MonitorDpi(HWND window) {
  HMODULE shcore = LoadLibraryA("shcore");
  if (!shcore) return 0;
  UINT x = 0, y = 0;
  auto dpiForMonitor =
      reinterpret_cast<DpiForMonitorFn>(GetProcAddress(shcore, "GetDpiForMonitor"));
  if (!dpiForMonitor ||
      FAILED(dpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi,
                           &x, &y)))
    x = 0;
  // Freed only after the call, since the function pointer needs the library loaded.
  FreeLibrary(shcore);
  return x;
}

uint32_t SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? uint32_t(dpi) : 0;
}

// The cell height the font mapper gives the face for a height of 0.
int32_t DefaultCellHeight(const wchar_t* face, int weight) {
  HFONT font = CreateFontW(0, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
  HDC screen = GetDC(nullptr);
  TEXTMETRICW metrics = {};
  bool measured = false;
  if (font && screen) {
    HGDIOBJ old = SelectObject(screen, font);
    measured = GetTextMetricsW(screen, &metrics) != 0;
    // The font must leave the DC before it is deleted below.
    SelectObject(screen, old);
  }
  if (screen) ReleaseDC(nullptr, screen);
  if (font) DeleteObject(font);
  return measured ? int32_t(metrics.tmHeight) : 0;
}

}  // namespace

ScaleFactor PopupScale() { return ResolveScale(Settings().scale, popupDpi); }

void TakeDpiOfWindow(HWND window) {
  auto dpiForWindow = reinterpret_cast<DpiForWindowFn>(
      GetProcAddress(GetModuleHandleA("user32"), "GetDpiForWindow"));
  uint32_t dpi = dpiForWindow && window ? dpiForWindow(window) : 0;
  // 0 means no answer, so each lookup runs only when the one before gave none.
  if (!dpi && window) dpi = MonitorDpi(window);
  if (!dpi) dpi = SystemDpi();
  popupDpi = dpi ? dpi : kBaseDpi;
}

bool SetPopupDpi(uint32_t dpi) {
  // Taken before popupDpi changes, since PopupScale reads it.
  ScaleFactor before = PopupScale();
  popupDpi = dpi ? dpi : kBaseDpi;
  return !SameScale(before, PopupScale());
}

int32_t PopupFontHeight(const wchar_t* face, int weight) {
  ScaleFactor scale = PopupScale();
  int32_t fontSize = Settings().fontSize;
  // Multiplying a height of 0 leaves 0, so the default's real cell height is measured, but only
  // when there is a scale to apply.
  int32_t defaultCell = fontSize == 0 && !IsUnscaled(scale) ? DefaultCellHeight(face, weight) : 0;
  return ScaledFontHeight(fontSize, defaultCell, scale);
}
