/*
 * Paints a crop of an imitation desktop with the popup on it. ComposeScreenshot copies the
 * matching part of the wallpaper made by DrawDesktop, then draws the windows and the task bar at
 * their screen positions shifted by the crop's origin. The popup goes in before them when it is
 * sunk and after them when it is topmost, so paint order alone stands for the z-order.
 */
#include "composite_rules.h"

#include <algorithm>

namespace composite {
namespace {

using canvas::Canvas;
using canvas::Opaque;
using canvas::Rgba;

struct Window {
  int left, top, right, bottom;  // in screen pixels
  Rgba title;
};

// A few application windows, placed from the screen's size so that one of them covers part
// of the popup's usual place near the bottom-right corner.
int Windows(int w, int h, Window (&out)[3]) {
  // On a 1920 x 1080 desktop the three windows are (160, 108)-(928, 594), (960, 180)-(1760, 540)
  // and (1500, 750)-(1770, 980).
  out[0] = {w / 12, h / 10, w / 12 + w * 2 / 5, h / 10 + h * 9 / 20, Opaque(0x3B6EA5)};
  out[1] = {w / 2, h / 6, w - w / 12, h / 2, Opaque(0x5A6B7D)};
  out[2] = {w - 420, h - 330, w - 150, h - 100, Opaque(0x2F7D6D)};
  return 3;
}

// Draws on a crop of the desktop whose top-left corner is at (dx, dy) on the screen.
void DrawWindow(Canvas& c, Window win, int dx, int dy) {
  win.left -= dx;
  win.right -= dx;
  win.top -= dy;
  win.bottom -= dy;
  canvas::FillRect(c, win.left + 3, win.top + 4, win.right + 3, win.bottom + 5,
                   canvas::WithAlpha(Opaque(0x000000), 60));  // its shadow
  canvas::FillRect(c, win.left, win.top, win.right, win.bottom, Opaque(0xF3F4F6));
  canvas::FillRect(c, win.left, win.top, win.right, win.top + 24, win.title);
  canvas::FillRect(c, win.left, win.top, win.right, win.top + 1, Opaque(0x1C1F24));
  // A few lines of "text" in the window.
  for (int line = 0, y = win.top + 40; y + 6 < win.bottom - 12; ++line, y += 18) {
    // The factor runs through 5, 7, 9, 6 and 8 ninths of the usable width and then repeats, which
    // gives a ragged right edge that is the same in each run.
    int length = (win.right - win.left - 40) * (5 + (line * 7) % 5) / 9;
    canvas::FillRect(c, win.left + 20, y, win.left + 20 + length, y + 6, Opaque(0xC9CDD3));
  }
}

constexpr int kTaskBar = 40;

void DrawTaskBar(Canvas& c, int screenHeight, int dx, int dy) {
  int top = screenHeight - kTaskBar - dy, bottom = screenHeight - dy;
  // The bar spans the whole crop, so dx matters only for the button below.
  canvas::FillGradient(c, 0, top, c.width, bottom, Opaque(0x20242B), Opaque(0x15181C));
  canvas::FillRect(c, 8 - dx, top + 8, 56 - dx, bottom - 8, Opaque(0x3B6EA5));
}

bool IsKey(const Rgba& p, uint32_t key) {
  // The key has red in its low byte, unlike the 0xRRGGBB numbers given to Opaque: key 0x0000FF
  // matches pure red. The pixel's alpha plays no part.
  return p.r == (key & 0xFF) && p.g == ((key >> 8) & 0xFF) && p.b == ((key >> 16) & 0xFF);
}

void LayPopup(Canvas& desktop, const PopupView& popup) {
  if (!popup.visible || !popup.pixels) return;
  int alpha = std::clamp(popup.alpha, 0, 255);
  const Canvas& p = *popup.pixels;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Rgba& pixel = p.At(x, y);
      if (IsKey(pixel, popup.colourKey)) continue;
      // The pixel's own alpha is replaced by 255, so the popup's single opacity alone decides how
      // much of the desktop shows through.
      canvas::Blend(desktop, popup.x + x, popup.y + y, {pixel.r, pixel.g, pixel.b, 255},
                    alpha / 255.0f);
    }
}

}  // namespace

Canvas DrawDesktop(int width, int height) {
  Canvas c(width, height, Opaque(0));
  // The wallpaper: a soft diagonal blend from deep blue to dusk violet.
  const Rgba a = Opaque(0x1F4E79), b = Opaque(0x6A4C93), d = Opaque(0xC77DFF);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float t = (x / float(width) + y / float(height)) / 2;
      // The second blend divides by 0.8 although t ends near 1, so it stops about halfway to the
      // last colour: t = 0.8 gives 0.25 and the bottom-right corner nearly 0.5.
      c.At(x, y) = t < 0.6f ? canvas::Mix(a, b, t / 0.6f) : canvas::Mix(b, d, (t - 0.6f) / 0.8f);
    }
  return c;
}

void CropOrigin(const Canvas& desktop, const PopupView& popup, int margin, int& left, int& top) {
  int w = popup.pixels ? popup.pixels->width : 0, h = popup.pixels ? popup.pixels->height : 0;
  // Limiting the crop to the desktop also keeps the upper bounds of the clamps below from going
  // negative.
  int cropW = std::min(desktop.width, w + 2 * margin), cropH = std::min(desktop.height, h + 2 * margin);
  // With a 1920-wide desktop, a 200-wide popup at x = 1700 and a margin of 40, the crop is 280
  // wide and starts at 1640 instead of 1660.
  left = std::clamp(popup.x - margin, 0, desktop.width - cropW);
  top = std::clamp(popup.y - margin, 0, desktop.height - cropH);
}

Canvas ComposeScreenshot(const Canvas& desktop, const PopupView& popup, int margin) {
  int left, top;
  CropOrigin(desktop, popup, margin, left, top);
  int w = popup.pixels ? popup.pixels->width : 0, h = popup.pixels ? popup.pixels->height : 0;
  // The size must follow the same formula as in CropOrigin, or the copy could reach past the
  // desktop's edge.
  Canvas crop(std::min(desktop.width, w + 2 * margin), std::min(desktop.height, h + 2 * margin),
              Opaque(0));
  canvas::Copy(desktop, left, top, crop.width, crop.height, crop, 0, 0);
  PopupView local = popup;
  local.x -= left;
  local.y -= top;
  Window windows[3];
  // Placed from the desktop's size, not the crop's, so the windows stay put when the popup moves
  // between screenshots.
  int count = Windows(desktop.width, desktop.height, windows);
  if (!popup.topMost) LayPopup(crop, local);
  for (int i = 0; i < count; ++i) DrawWindow(crop, windows[i], left, top);
  DrawTaskBar(crop, desktop.height, left, top);
  if (popup.topMost) LayPopup(crop, local);
  return crop;
}

}  // namespace composite
