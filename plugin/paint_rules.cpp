/*
 * Turns player state words, press coordinates and colours into plain values for the popup.
 */
#include "paint_rules.h"

PopupLooks LooksForState(int32_t state, bool playing) {
  PopupLooks looks = {};
  looks.pause = playing;
  int32_t half = state / 2;
  // State 6 halves to 3: odd, so shuffle is on, and 3 / 2 = 1 gives repeat all.
  looks.shuffleOn = half % 2 == 1;
  int32_t code = half / 2;
  looks.repeat = code == 1 ? kRepeatLookAll : code == 2 ? kRepeatLookOne : kRepeatLookNone;
  return looks;
}

bool PointInPaintRect(const PaintRect& rect, int32_t x, int32_t y) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

PopupButton HitButton(const PaintRect (&buttons)[kButtonCount], int32_t x, int32_t y) {
  for (int i = 0; i < kButtonCount; ++i)
    if (PointInPaintRect(buttons[i], x, y)) return PopupButton(i);
  return kNoButton;
}

// Each half is sign-extended, so 0xFFFF becomes -1, a point left of or above the window.
void PressPoint(uint32_t lParam, int32_t* x, int32_t* y) {
  *x = int16_t(uint16_t(lParam & 0xFFFF));
  *y = int16_t(uint16_t(lParam >> 16));
}

uint32_t PlainBackgroundColor(uint32_t colorKey) {
  const uint32_t dark = 0x00242020;  // RGB(32, 32, 36)
  const uint32_t other = 0x00202024;  // RGB(36, 32, 32)
  return colorKey == dark ? other : dark;
}
