#include "composite_rules.h"

#include <gtest/gtest.h>

namespace {

using canvas::Canvas;
using canvas::Opaque;
using canvas::Rgba;

constexpr uint32_t kMagenta = 0x00FF00FF;  // COLORREF
constexpr int kScreenW = 1280, kScreenH = 1024, kMargin = 10;

// A 20 x 10 popup: its top-left pixel is the colour key, the rest pure red.
Canvas SmallPopup() {
  Canvas p(20, 10, Opaque(0xFF0000));
  p.At(0, 0) = Opaque(0xFF00FF);
  return p;
}

std::string Show(const Rgba& c) {
  char text[32];
  snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

struct Fixture {
  Canvas desktop = composite::DrawDesktop(kScreenW, kScreenH);
  Canvas pixels = SmallPopup();
  composite::PopupView View(int x, int y) {
    composite::PopupView v;
    v.pixels = &pixels;
    v.x = x;
    v.y = y;
    v.colourKey = kMagenta;
    return v;
  }
  // The same crop with no popup on it.
  Canvas Empty(composite::PopupView v) {
    v.visible = false;
    return composite::ComposeScreenshot(desktop, v, kMargin);
  }
};

TEST(Screenshot, KeyIsTransparentAndAlphaBlends) {
  Fixture f;
  struct Case {
    const char* name;
    int alpha;
    int expectedRed;  // at a popup pixel over the wallpaper, the red the screenshot shows
  };
  const Case cases[] = {{"opaque", 255, 255}, {"half", 128, -1}, {"invisible", 0, -2}};
  composite::PopupView v = f.View(100, 100);  // on open wallpaper, far from every window
  Canvas empty = f.Empty(v);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.alpha = c.alpha;
    Canvas shot = composite::ComposeScreenshot(f.desktop, v, kMargin);
    ASSERT_EQ(shot.width, 20 + 2 * kMargin);
    ASSERT_EQ(shot.height, 10 + 2 * kMargin);
    const Rgba key = shot.At(kMargin, kMargin), under = empty.At(kMargin, kMargin);
    EXPECT_EQ(Show(key), Show(under)) << "a colour-key pixel shows the desktop";
    const Rgba p = shot.At(kMargin + 5, kMargin + 5), bg = empty.At(kMargin + 5, kMargin + 5);
    if (c.expectedRed == 255) {
      EXPECT_EQ(Show(p), "(255, 0, 0)");
    } else if (c.expectedRed == -2) {
      EXPECT_EQ(Show(p), Show(bg));
    } else {
      EXPECT_NEAR(p.r, (255 + bg.r) / 2, 1);
      EXPECT_NEAR(p.g, bg.g / 2, 1);
      EXPECT_NEAR(p.b, bg.b / 2, 1);
    }
    EXPECT_EQ(Show(shot.At(2, 2)), Show(empty.At(2, 2))) << "the margin is desktop";
  }
}

TEST(Screenshot, HiddenPopupIsNotDrawn) {
  Fixture f;
  composite::PopupView v = f.View(100, 100);
  Canvas empty = f.Empty(v);
  v.visible = false;
  Canvas shot = composite::ComposeScreenshot(f.desktop, v, kMargin);
  EXPECT_EQ(Show(shot.At(kMargin + 5, kMargin + 5)), Show(empty.At(kMargin + 5, kMargin + 5)));
}

// The desktop's lower-right window covers x 860 to 1130, y 694 to 924 on a 1280 x 1024
// screen, where the popup stands by default (x 1030, y 889 for a 225 x 85 popup).
TEST(Screenshot, SunkPopupLiesBelowTheWindows) {
  Fixture f;
  composite::PopupView v = f.View(1120, 900);  // x 1120 to 1140: its left part under it
  Canvas empty = f.Empty(v);
  v.topMost = false;
  Canvas sunk = composite::ComposeScreenshot(f.desktop, v, kMargin);
  v.topMost = true;
  Canvas up = composite::ComposeScreenshot(f.desktop, v, kMargin);
  const int underX = kMargin + 5, clearX = kMargin + 15, y = kMargin + 5;  // x 1125 and 1135
  EXPECT_EQ(Show(sunk.At(underX, y)), Show(empty.At(underX, y))) << "covered by the window";
  EXPECT_EQ(Show(up.At(underX, y)), "(255, 0, 0)") << "top-most: above the window";
  EXPECT_EQ(Show(sunk.At(clearX, y)), "(255, 0, 0)")
      << "right of the window the sunk popup still shows";
}

TEST(Screenshot, CropStaysOnTheDesktop) {
  Fixture f;
  struct Case {
    const char* name;
    int x, y, left, top;
  };
  const Case cases[] = {
      {"inside", 500, 400, 490, 390},
      {"at the top-left corner", 0, 0, 0, 0},
      {"off the left and top", -50, -30, 0, 0},
      {"bottom-right corner", 1260, 1014, 1280 - 40, 1024 - 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int left = -1, top = -1;
    composite::CropOrigin(f.desktop, f.View(c.x, c.y), kMargin, left, top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

}  // namespace
