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

void PaintPopup(HWND window, const PopupFrame& frame, const PopupPaintObjects& objects);
