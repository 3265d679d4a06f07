// The popup's scale: its Scale setting and the DPI Windows reports for its window. The DPI is
// taken from the window when it is made and from WM_DPICHANGED after, and kept through
// desktop changes, which leave it as it is.
#pragma once
#include <windows.h>

#include "popup/scale_rules.h"

ScaleFactor PopupScale();

// The DPI Windows reports for the popup's window: GetDpiForWindow (Windows 10 1607 and
// later), else its monitor's (GetDpiForMonitor, Windows 8.1), else the system DPI. Looked up
// at run time, since older Windows lack them; a host that is not DPI aware gets 96 from each,
// and Windows scales its windows itself.
void TakeDpiOfWindow(HWND window);
// WM_DPICHANGED's DPI. True when the popup's scale changed with it.
bool SetPopupDpi(uint32_t dpi);

// The height a popup font of this face and weight is created at: the skin's FontSize at the
// popup's scale (scale_rules.h), with FontSize 0 measured as the font mapper draws it.
int32_t PopupFontHeight(const wchar_t* face, int weight);
