// The popup's place on the desktop as it is now: the monitors Windows lists with their work
// areas, and the monitor of the host's window, handed to the rule in placement_rules.h.
#pragma once
#include "popup/placement_rules.h"

Desktop MeasureDesktop();

// The placement part of the module's settings.
PlacementSettings PopupPlacementSettings();

// Where the popup belongs now, in its size.
WindowPlace PopupPlaceNow();
