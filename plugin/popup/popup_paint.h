// The popup's paint: it carries out the plan the pure rules make of one PopupFrame.
#pragma once
#include <windows.h>

#include "popup/paint_rules.h"

// The GDI objects the frame's steps draw with; owned by the popup, only selected here.
struct PopupPaintObjects {
  HBITMAP skin;
  HBITMAP cover;
  HFONT titleFont;
  HFONT textFont;
};

// With frame.measureLines it first measures the lines into frame.lineWidths, in the paint's
// own context, so the caller learns them too.
void PaintPopup(HWND window, PopupFrame& frame, const PopupPaintObjects& objects);
