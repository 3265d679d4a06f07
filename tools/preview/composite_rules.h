// What a person would see on the desktop: the popup's own pixels laid over a desktop-like
// background (a wallpaper gradient, a few windows, a task bar), with the colour key
// transparent and the opacity of that moment applied. The popup's z-order counts: a sunk
// popup lies below the desktop's windows.
#pragma once
#include <cstdint>

#include "canvas.h"

namespace composite {

struct PopupView {
  const canvas::Canvas* pixels = nullptr;  // what the popup's paint drew, alpha ignored
  int x = 0;                               // its screen position
  int y = 0;
  uint32_t colourKey = 0;  // COLORREF: red in the low byte
  int alpha = 255;         // 0 to 255, from the layering of that moment
  bool visible = true;
  bool topMost = true;     // false: sunk to the bottom of the z-order
};

// The wallpaper of a desktop of this size; ComposeScreenshot adds its windows and task bar.
canvas::Canvas DrawDesktop(int width, int height);

// The desktop with the popup, cut to the popup's rectangle grown by `margin` on each side
// (kept inside the desktop).
canvas::Canvas ComposeScreenshot(const canvas::Canvas& desktop, const PopupView& popup,
                                 int margin);

// Where the screenshot's crop begins on the desktop (its top-left corner).
void CropOrigin(const canvas::Canvas& desktop, const PopupView& popup, int margin, int& left,
                int& top);

}  // namespace composite
