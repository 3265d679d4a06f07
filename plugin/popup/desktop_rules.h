// What the popup's desktop manners decide apart from any Win32 call: when another program is
// full screen or presenting.
#pragma once
#include <cstdint>

#include "popup/paint_rules.h"  // PaintRect

// The shell's answer to "may a notification show now?": busy, a Direct3D program full
// screen, or presentation mode say no (2, 3 and 4).
bool NotificationStateIsBusy(int32_t state);

// A window that covers its whole monitor is one full screen; a maximized one leaves the
// taskbar uncovered and is not.
bool WindowCoversMonitor(const PaintRect& window, const PaintRect& monitor);
