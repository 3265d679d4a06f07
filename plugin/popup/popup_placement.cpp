/*
 * Gathers the monitors and settings that the placement rules need, and converts between settings
 * at 100 % and screen pixels. MeasureDesktop fills one Measuring through the AddMonitor callback.
 * Placing the popup and reading its place back both start from a fresh measurement, so no desktop
 * layout is kept between calls.
 */
#include "popup/popup_placement.h"

#include <windows.h>

#include "base/host_window.h"
#include "popup/popup_scale.h"
#include "settings/settings.h"

namespace {

struct Measuring {
  Desktop desktop;
  HMONITOR hostMonitor;
};

PaintRect ToPaintRect(const RECT& r) {
  return PaintRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
  Measuring& m = *reinterpret_cast<Measuring*>(parameter);
  if (m.desktop.count >= kMaxMonitors) return FALSE;
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // A monitor that cannot be read is skipped without using up a slot; TRUE keeps the enumeration
  // going.
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  MonitorArea& area = m.desktop.monitors[m.desktop.count];
  area.whole = ToPaintRect(info.rcMonitor);
  area.work = ToPaintRect(info.rcWork);
  area.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  if (monitor == m.hostMonitor) m.desktop.hostMonitor = m.desktop.count;
  ++m.desktop.count;
  return TRUE;
}

}  // namespace

Desktop MeasureDesktop() {
  Measuring m = {};
  m.desktop.screen = PaintRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  m.desktop.hostMonitor = -1;
  HWND host = HostWindow();
  // Null without a host window or when it touches no monitor; no listed monitor equals null, so
  // the index stays -1.
  m.hostMonitor = host ? MonitorFromWindow(host, MONITOR_DEFAULTTONULL) : nullptr;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&m));
  return m.desktop;
}

PlacementSettings PopupPlacementSettings() {
  const PopupSettings& s = Settings();
  return PlacementSettings{s.popupTop, s.popupLeft, s.monitor, s.placeWithin};
}

WindowPlace PopupPlaceNow() {
  ScaleFactor scale = PopupScale();
  PlacementSettings place = PopupPlacementSettings();
  place.top = ScaleValue(place.top, scale);
  place.left = ScaleValue(place.left, scale);
  return PopupPlace(place, ScaleValue(Settings().popupWidth, scale),
                    ScaleValue(Settings().popupHeight, scale), MeasureDesktop());
}

CornerPlace PlaceOfPopupWindow(const RECT& window) {
  CornerPlace place = PlaceOfWindow(ToPaintRect(window),
                                    PlacementArea(PopupPlacementSettings(), MeasureDesktop()));
  // The area is in screen pixels, so the distances are measured there first and unscaled
  // afterwards.
  place.across = UnscaleValue(place.across, PopupScale());
  place.upDown = UnscaleValue(place.upDown, PopupScale());
  return place;
}
