// The popup's place on the desktop as it is now: the monitors Windows lists with their work
// areas, and the monitor of the host's window, handed to the rule in placement_rules.h.
#pragma once
#include <windows.h>

#include "popup/placement_rules.h"

Desktop MeasureDesktop();

// The placement part of the module's settings.
PlacementSettings PopupPlacementSettings();

// Where the popup belongs now, in its size: both, and the distances from the edges, at the
// popup's scale.
WindowPlace PopupPlaceNow();

// The place of the popup's window on the screen as the settings write it: the corner it is
// nearest and its distances at 100 %, measured against the area the position rule uses.
CornerPlace PlaceOfPopupWindow(const RECT& window);
