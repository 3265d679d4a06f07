// Where the popup stands on the desktop: on which monitor, measured against which of its
// areas, and whether it is kept on it.
//
// A settings file without Monitor and PlaceWithin (one written for 1.0) gets the 1.0 place
// exactly: the position rule against the primary screen as its metrics give it, nothing
// clamped, so a popup that the settings put partly or wholly off screen stays there. With
// either key present the position rule is measured from the chosen monitor's origin, against
// its whole area or its work area, and the popup is kept wholly inside that area; where it
// is larger than the area, its top-left corner goes to the area's top-left corner.
#pragma once
#include <cstddef>
#include <cstdint>

#include "paint_rules.h"  // PaintRect

// Monitor: 0 the primary monitor, 1..n a monitor in the order Windows enumerates them, -1 the
// one that holds the host's main window. Any other value, or a monitor that is not there,
// is the primary one. kMonitorAbsent is what the reading gives when the key is missing.
constexpr int32_t kMonitorAbsent = INT32_MIN;
constexpr int32_t kMonitorPrimary = 0;
constexpr int32_t kMonitorOfHost = -1;

// PlaceWithin: the position rule measured against the monitor's whole area or against its
// work area, which leaves out the taskbar and the desktop toolbars.
enum PlaceWithin : int32_t { kPlaceWithinAbsent, kPlaceWithinScreen, kPlaceWithinWorkArea };

// "screen" or "workarea", in any case; an empty value counts as a missing key, and any other
// value as "screen".
PlaceWithin PlaceWithinSetting(const char* value);

struct PlacementSettings {
  int32_t top;   // PopupWindow.top as read: negative counts from the bottom
  int32_t left;  // PopupWindow.left as read: negative counts from the right
  int32_t monitor;
  PlaceWithin placeWithin;
};

// Either key present: the popup goes on a chosen monitor, is kept on it, and is placed again
// when the desktop changes. Both absent: the 1.0 place, taken once.
bool PlacesOnMonitor(const PlacementSettings& settings);

// A monitor as Windows describes it, in virtual-screen pixels: a monitor left of or above the
// primary one has negative coordinates.
struct MonitorArea {
  PaintRect whole;
  PaintRect work;
  bool primary;
};

constexpr int32_t kMaxMonitors = 16;  // more than that are not offered

// The desktop at the moment of placing.
struct Desktop {
  PaintRect screen;                    // the primary screen by its metrics: 0, 0, width, height
  MonitorArea monitors[kMaxMonitors];  // in the order EnumDisplayMonitors gives them
  int32_t count;
  int32_t hostMonitor;  // index of the monitor that holds the host's window; -1 none
};

// The area the position rule measures against, and which bounds the popup's size: the
// primary screen for the 1.0 place, else the chosen monitor's whole or work area (the primary
// screen when Windows listed no monitor at all).
PaintRect PlacementArea(const PlacementSettings& settings, const Desktop& desktop);

// A window's place as SetWindowPos takes it; as origin and size it cannot overflow, however
// far off screen a 1.0 setting puts it.
struct WindowPlace {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// The popup of `width` x `height` placed by its settings on the desktop.
WindowPlace PopupPlace(const PlacementSettings& settings, int32_t width, int32_t height,
                       const Desktop& desktop);
