#include "popup/placement_rules.h"

#include "settings/settings_rules.h"  // PopupPosition

namespace {

int32_t Clamp32(int64_t value) {
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return int32_t(value);
}

// The position rule along one axis of the area, from its near edge; kept inside it when
// asked, and at its near edge when the popup is larger than the area.
int32_t Place(int32_t value, int32_t nearEdge, int32_t farEdge, int32_t size, bool keepInside) {
  int64_t extent = int64_t(farEdge) - nearEdge;
  int64_t at = int64_t(nearEdge) + PopupPosition(value, Clamp32(extent), size);
  if (keepInside) {
    int64_t last = int64_t(farEdge) - size;
    if (at > last) at = last;
    if (at < nearEdge) at = nearEdge;
  }
  return Clamp32(at);
}

// The monitor the setting names, or null for the primary screen by its metrics.
const MonitorArea* ChosenMonitor(int32_t setting, const Desktop& desktop) {
  int32_t chosen = -1;
  if (setting >= 1 && setting <= desktop.count) chosen = setting - 1;
  if (setting == kMonitorOfHost && desktop.hostMonitor >= 0 && desktop.hostMonitor < desktop.count)
    chosen = desktop.hostMonitor;
  if (chosen < 0)
    for (int32_t n = 0; n < desktop.count && chosen < 0; ++n)
      if (desktop.monitors[n].primary) chosen = n;
  // Windows always marks one monitor primary; a list without one is taken in its order.
  if (chosen < 0 && desktop.count > 0) chosen = 0;
  return chosen < 0 ? nullptr : &desktop.monitors[chosen];
}

}  // namespace

bool PlacesOnMonitor(const PlacementSettings& settings) {
  return settings.monitor != kMonitorAbsent || settings.placeWithin != kPlaceWithinAbsent;
}

PaintRect PlacementArea(const PlacementSettings& settings, const Desktop& desktop) {
  if (!PlacesOnMonitor(settings)) return desktop.screen;
  const MonitorArea* monitor = ChosenMonitor(settings.monitor, desktop);
  if (!monitor) return desktop.screen;
  return settings.placeWithin == kPlaceWithinWorkArea ? monitor->work : monitor->whole;
}

WindowPlace PopupPlace(const PlacementSettings& settings, int32_t width, int32_t height,
                       const Desktop& desktop) {
  const PaintRect area = PlacementArea(settings, desktop);
  const bool keepInside = PlacesOnMonitor(settings);
  width = PopupSizeSetting(width, area.right - area.left);
  height = PopupSizeSetting(height, area.bottom - area.top);
  WindowPlace place;
  place.x = Place(settings.left, area.left, area.right, width, keepInside);
  place.y = Place(settings.top, area.top, area.bottom, height, keepInside);
  place.width = width;
  place.height = height;
  return place;
}
