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

#include "popup/paint_rules.h"  // PaintRect
#include "settings/settings_rules.h"  // Monitor and PlaceWithin as read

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

// The popup of `width` x `height` placed by its settings on the desktop, no larger than the
// area it is measured against: a popup larger than its screen would be a top-most window over
// all of it, and the screen may have become smaller since the last placement.
WindowPlace PopupPlace(const PlacementSettings& settings, int32_t width, int32_t height,
                       const Desktop& desktop);

// A negative position counts from the far edge (right, bottom), so the sign of each value is
// the corner and its size the distance from that corner's edges.
enum Corner { kBottomRight, kBottomLeft, kTopRight, kTopLeft, kCornerCount };
struct CornerPlace {
  Corner corner;
  int32_t across;  // pixels from the left or right edge
  int32_t upDown;  // pixels from the top or bottom edge
};
CornerPlace PlaceFromPosition(int32_t left, int32_t top);
// Where a popup dragged to `window` stands in `area` (the area the position rule measures
// against): the corner nearest its centre and its distances from that corner's edges, 0 for a
// popup dragged past them.
CornerPlace PlaceOfWindow(const PaintRect& window, const PaintRect& area);
// The far edges cannot be met exactly: -0 is 0, the near edge. A distance of 0 from the right
// or the bottom becomes 1.
void PositionFromPlace(const CornerPlace& place, int32_t* left, int32_t* top);
