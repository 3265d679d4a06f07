/*
 * Converts between the position settings and a place on the desktop, in both directions.
 * PopupPlace goes forward: it picks the area through PlacementArea and ChosenMonitor, limits the
 * size to it, then runs Place once per axis. PlaceOfWindow and PlaceFromPosition describe a window
 * or a pair of settings as a corner with distances, and PositionFromPlace turns that back into
 * signed settings. Sums are taken in 64 bits and clamped, as coordinates may lie anywhere in the
 * 32-bit range.
 */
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
    // The near edge is checked last so that it wins: a size of 1200 in an area from 0 to 1000
    // gives last = -200, which is then raised to 0.
    if (at > last) at = last;
    if (at < nearEdge) at = nearEdge;
  }
  return Clamp32(at);
}

// The monitor the setting names, or null for the primary screen by its metrics.
const MonitorArea* ChosenMonitor(int32_t setting, const Desktop& desktop) {
  int32_t chosen = -1;
  // Settings count monitors from 1, the array from 0: setting 2 is monitors[1]. A number past the
  // count leaves chosen at -1 and falls through to the primary monitor, as does a host monitor
  // that is not known.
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

int32_t Distance(int32_t value) {
  if (value >= 0) return value;
  // Negating INT32_MIN would overflow, so it becomes the largest distance instead.
  return value == INT32_MIN ? INT32_MAX : -value;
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
  // The size is settled before the position, because a place counted from the far edge depends on
  // it.
  width = PopupSizeSetting(width, area.right - area.left);
  height = PopupSizeSetting(height, area.bottom - area.top);
  WindowPlace place;
  place.x = Place(settings.left, area.left, area.right, width, keepInside);
  place.y = Place(settings.top, area.top, area.bottom, height, keepInside);
  place.width = width;
  place.height = height;
  return place;
}

CornerPlace PlaceFromPosition(int32_t left, int32_t top) {
  CornerPlace place;
  bool right = left < 0;
  bool bottom = top < 0;
  place.corner = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
  place.across = Distance(left);
  place.upDown = Distance(top);
  return place;
}

CornerPlace PlaceOfWindow(const PaintRect& window, const PaintRect& area) {
  // Doubled, so the halves compare without a rounding.
  bool right = int64_t(window.left) + window.right > int64_t(area.left) + area.right;
  bool bottom = int64_t(window.top) + window.bottom > int64_t(area.top) + area.bottom;
  auto gap = [](int32_t from, int32_t to) {
    int64_t d = int64_t(to) - from;
    return d < 0 ? 0 : d > INT32_MAX ? INT32_MAX : int32_t(d);
  };
  CornerPlace place;
  place.corner = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
  place.across = right ? gap(window.right, area.right) : gap(area.left, window.left);
  place.upDown = bottom ? gap(window.bottom, area.bottom) : gap(area.top, window.top);
  return place;
}

// Undoes PlaceFromPosition: left -10 and top 20 become top right, 10 and 20, and come back as -10
// and 20. Negative distances are taken as 0 first, so they can't flip the sign and with it the
// corner.
void PositionFromPlace(const CornerPlace& place, int32_t* left, int32_t* top) {
  bool right = place.corner == kBottomRight || place.corner == kTopRight;
  bool bottom = place.corner == kBottomRight || place.corner == kBottomLeft;
  int32_t across = place.across < 0 ? 0 : place.across;
  int32_t upDown = place.upDown < 0 ? 0 : place.upDown;
  *left = right ? -(across > 0 ? across : 1) : across;
  *top = bottom ? -(upDown > 0 ? upDown : 1) : upDown;
}
