#include "default_skin.h"

#include <cmath>

namespace defaultskin {
namespace {

using canvas::Canvas;
using canvas::Opaque;
using canvas::Rgba;
using canvas::WithAlpha;

constexpr Rgba kKey = Opaque(0xFF00FF);  // the colour key: transparent on screen
constexpr float kCorner = 9;

// The colours of one look.
struct Palette {
  Rgba edge;                   // the rim, the panel's outermost pixel
  Rgba panelTop, panelBottom;  // the panel's gradient
  Rgba sheen;                  // the light along the top edge
  Rgba wellFrame, wellTop, wellBottom, note;  // the cover well and the note in it
  Rgba hairline;               // between the texts and the buttons
  Rgba glyph;                  // transport buttons
  Rgba glyphOff;               // shuffle and repeat while off
  Rgba accent;                 // shuffle and repeat while on
  uint32_t text;               // FontColor
};

constexpr Palette kDarkPalette = {
    Opaque(0x0A0B0D), Opaque(0x343944), Opaque(0x181A1F), WithAlpha(Opaque(0xFFFFFF), 34),
    Opaque(0x0E0F12), Opaque(0x2A2E35), Opaque(0x1E2126), Opaque(0x4C525D),
    WithAlpha(Opaque(0xFFFFFF), 22), Opaque(0xECEEF1), Opaque(0x8C929C), Opaque(0x58C4F6),
    0xFFFFFF};
// The light look's rim is a mid grey, so the popup stands out on a white desktop as the dark
// look's black rim does on a light one; its accent is deeper, to read on white.
constexpr Palette kLightPalette = {
    Opaque(0x9AA1AB), Opaque(0xFAFBFC), Opaque(0xE2E5EA), WithAlpha(Opaque(0xFFFFFF), 200),
    Opaque(0xB4BAC3), Opaque(0xEEF0F3), Opaque(0xDADEE4), Opaque(0xA9B0BA),
    WithAlpha(Opaque(0x000000), 30), Opaque(0x2A2F37), Opaque(0x7B828D), Opaque(0x1479C4),
    0x1E2228};

const Palette& PaletteOf(Look look) { return look == kLight ? kLightPalette : kDarkPalette; }

// Draws in the layout's pixels onto a canvas `scale` times as large. Shapes are tested at the
// canvas's own sub-samples, so at 2x their edges are twice as fine, not enlarged.
struct Painter {
  Canvas& c;
  int scale;

  void Shape(float left, float top, float right, float bottom, const canvas::Shape& shape,
             Rgba colour) const {
    const float s = float(scale);
    canvas::Fill(c, left * s, top * s, right * s, bottom * s,
                 [&shape, s](float x, float y) { return shape(x / s, y / s); }, colour);
  }
  void Gradient(int left, int top, int right, int bottom, Rgba topColour,
                Rgba bottomColour) const {
    canvas::FillGradient(c, left * scale, top * scale, right * scale, bottom * scale,
                         topColour, bottomColour);
  }
  void Rect(int left, int top, int right, int bottom, Rgba colour) const {
    Gradient(left, top, right, bottom, colour, colour);
  }
};

struct Centre {
  float x, y;
};
Centre CentreOf(const skin::Box& b) { return {(b.left + b.right) / 2.0f, (b.top + b.bottom) / 2.0f}; }

void DrawPlay(const Painter& p, Centre m, Rgba colour) {
  p.Shape(m.x - 6, m.y - 8, m.x + 8, m.y + 8, [m](float x, float y) {
    return canvas::InTriangle(x, y, m.x - 4, m.y - 6.5f, m.x - 4, m.y + 6.5f, m.x + 6.5f, m.y);
  }, colour);
}

void DrawPause(const Painter& p, Centre m, Rgba colour) {
  p.Shape(m.x - 6, m.y - 8, m.x + 6, m.y + 8, [m](float x, float y) {
    return canvas::InRoundedRect(x, y, m.x - 5, m.y - 6.5f, m.x - 1.5f, m.y + 6.5f, 1) ||
           canvas::InRoundedRect(x, y, m.x + 1.5f, m.y - 6.5f, m.x + 5, m.y + 6.5f, 1);
  }, colour);
}

// Previous (direction -1) and next (+1): a bar and two triangles pointing the same way.
void DrawSkip(const Painter& p, Centre m, float direction, Rgba colour) {
  p.Shape(m.x - 9, m.y - 8, m.x + 9, m.y + 8, [m, direction](float x, float y) {
    float u = (x - m.x) * direction;  // mirrored for previous
    return canvas::InRoundedRect(u, y, 5.2f, m.y - 5.5f, 7.2f, m.y + 5.5f, 0.6f) ||
           canvas::InTriangle(u, y, -7, m.y - 5.5f, -7, m.y + 5.5f, -0.5f, m.y) ||
           canvas::InTriangle(u, y, -1, m.y - 5.5f, -1, m.y + 5.5f, 5.5f, m.y);
  }, colour);
}

void DrawShuffle(const Painter& p, Centre m, Rgba colour) {
  const float w = 0.85f;
  p.Shape(m.x - 10, m.y - 9, m.x + 10, m.y + 9, [m, w](float x, float y) {
    float l = m.x - 7.5f, a = m.x - 3.5f, b = m.x + 1.5f, r = m.x + 4.5f;
    float up = m.y - 4, down = m.y + 4;
    return canvas::NearSegment(x, y, l, down, a, down, w) ||
           canvas::NearSegment(x, y, a, down, b, up, w) ||
           canvas::NearSegment(x, y, b, up, r, up, w) ||
           canvas::NearSegment(x, y, l, up, a, up, w) ||
           canvas::NearSegment(x, y, a, up, b, down, w) ||
           canvas::NearSegment(x, y, b, down, r, down, w) ||
           canvas::InTriangle(x, y, r - 0.5f, up - 3.2f, r - 0.5f, up + 3.2f, r + 3.5f, up) ||
           canvas::InTriangle(x, y, r - 0.5f, down - 3.2f, r - 0.5f, down + 3.2f, r + 3.5f, down);
  }, colour);
}

// A loop with an arrow at its top right and its bottom left; with `one`, a 1 inside it.
void DrawRepeat(const Painter& p, Centre m, bool one, Rgba colour) {
  p.Shape(m.x - 10, m.y - 10, m.x + 10, m.y + 10, [m, one](float x, float y) {
    float l = m.x - 7.5f, t = m.y - 5.5f, r = m.x + 7.5f, b = m.y + 5.5f, s = 1.7f;
    bool ring = canvas::InRoundedRect(x, y, l, t, r, b, 4) &&
                !canvas::InRoundedRect(x, y, l + s, t + s, r - s, b - s, 4 - s);
    bool gap = (x > m.x + 0.5f && x < m.x + 4.5f && y < m.y - 2) ||
               (x > m.x - 4.5f && x < m.x - 0.5f && y > m.y + 2);
    bool arrows =
        canvas::InTriangle(x, y, m.x + 0.5f, t - 2.6f, m.x + 0.5f, t + s + 2.6f, m.x + 4.5f,
                           t + s / 2) ||
        canvas::InTriangle(x, y, m.x - 0.5f, b - s - 2.6f, m.x - 0.5f, b + 2.6f, m.x - 4.5f,
                           b - s / 2);
    bool digit = one && (canvas::InRoundedRect(x, y, m.x - 0.5f, m.y - 3.2f, m.x + 1.5f,
                                               m.y + 3.3f, 0.3f) ||
                         canvas::NearSegment(x, y, m.x - 2.2f, m.y - 1.4f, m.x + 0.4f,
                                             m.y - 3.0f, 0.75f));
    return (ring && !gap) || arrows || digit;
  }, colour);
}

// A small dot under a shuffle or repeat glyph that is on, as lit buttons show it.
void DrawOnDot(const Painter& p, const skin::Box& button, Rgba colour) {
  Centre m = CentreOf(button);
  float y = button.bottom - 1.5f;
  p.Shape(m.x - 2, y - 2, m.x + 2, y + 2,
          [m, y](float px, float py) { return canvas::InDisc(px, py, m.x, y, 1.2f); }, colour);
}

// The note shown in the cover box while there is no cover.
void DrawNote(const Painter& p, const skin::Box& box, Rgba colour) {
  float ox = box.left, oy = box.top, s = box.Width() / 75.0f;
  p.Shape(box.left, box.top, box.right, box.bottom, [=](float x, float y) {
    float u = (x - ox) / s, v = (y - oy) / s;
    auto head = [u, v](float cx, float cy) {
      float du = (u - cx) / 6.2f, dv = (v - cy) / 4.6f;
      float ru = du * 0.94f + dv * 0.34f, rv = -du * 0.34f + dv * 0.94f;
      return ru * ru + rv * rv <= 1;
    };
    bool heads = head(27, 52) || head(50, 47);
    bool stems = canvas::InRoundedRect(u, v, 31.5f, 22, 34, 51, 0.5f) ||
                 canvas::InRoundedRect(u, v, 54.5f, 17, 57, 46, 0.5f);
    bool beam = canvas::InTriangle(u, v, 31.5f, 22, 57, 17, 57, 23.5f) ||
                canvas::InTriangle(u, v, 31.5f, 22, 57, 23.5f, 31.5f, 28.5f);
    return heads || stems || beam;
  }, colour);
}

// The popup without its button glyphs: panel, rim, cover well, hairline; the colour key
// outside the rounded outline. A pixel the outline covers by half or more belongs to the
// panel, so no pixel is a blend of the key and the panel.
Canvas DrawBase(const skin::Description& d, const Palette& colours, int scale) {
  const float w = float(d.popupWidth), h = float(d.popupHeight);
  Canvas panel(d.popupWidth * scale, d.popupHeight * scale, colours.edge);
  const Painter p = {panel, scale};
  p.Gradient(1, 1, d.popupWidth - 1, d.popupHeight - 1, colours.panelTop, colours.panelBottom);
  // A faint light along the top edge, as if lit from above.
  p.Shape(1, 1, w - 1, 3, [w](float x, float y) {
    return y < 2 && canvas::InRoundedRect(x, y, 1, 1, w - 1, 40, kCorner - 1);
  }, colours.sheen);
  // The rim: the panel's outermost pixel is darker, so it stands out on a light desktop.
  p.Shape(0, 0, w, h, [w, h](float x, float y) {
    return !canvas::InRoundedRect(x, y, 1, 1, w - 1, h - 1, kCorner - 1);
  }, colours.edge);

  // The cover well: a frame one pixel around the cover box, the note inside.
  const skin::Box& art = d.boxes[skin::kArtwork];
  p.Rect(art.left - 1, art.top - 1, art.right + 1, art.bottom + 1, colours.wellFrame);
  p.Gradient(art.left, art.top, art.right, art.bottom, colours.wellTop, colours.wellBottom);
  DrawNote(p, art, colours.note);

  // A hairline between the texts and the buttons.
  const skin::Box& album = d.boxes[skin::kAlbum];
  int line = (album.bottom + d.boxes[skin::kPrevBtn].top) / 2;
  p.Rect(album.left, line, album.right, line + 1, colours.hairline);

  const float s = float(scale);
  const canvas::Shape outline = [w, h, s](float px, float py) {
    return canvas::InRoundedRect(px / s, py / s, 0, 0, w, h, kCorner);
  };
  for (int y = 0; y < panel.height; ++y)
    for (int x = 0; x < panel.width; ++x)
      if (canvas::Coverage(outline, x, y) < 0.5f) panel.At(x, y) = kKey;
  return panel;
}

// The look of one button, drawn onto a piece of the base as large as the button.
Canvas DrawLook(const Canvas& base, const skin::Box& place, skin::Member look,
                const Palette& colours, int scale) {
  Canvas piece(place.Width() * scale, place.Height() * scale, kKey);
  canvas::Copy(base, place.left * scale, place.top * scale, piece.width, piece.height, piece, 0,
               0);
  const Painter p = {piece, scale};
  Centre m = {place.Width() / 2.0f, place.Height() / 2.0f};
  skin::Box local = {0, 0, place.Width(), place.Height()};
  switch (look) {
    case skin::kPrevBtn: DrawSkip(p, m, -1, colours.glyph); break;
    case skin::kPlayPauseBtn: DrawPlay(p, m, colours.glyph); break;
    case skin::kNextBtn: DrawSkip(p, m, 1, colours.glyph); break;
    case skin::kRandomBtn: DrawShuffle(p, m, colours.glyphOff); break;
    case skin::kRepeatBtn: DrawRepeat(p, m, false, colours.glyphOff); break;
    case skin::kPlayPausePause: DrawPause(p, m, colours.glyph); break;
    case skin::kRandomOn:
      DrawShuffle(p, m, colours.accent);
      DrawOnDot(p, local, colours.accent);
      break;
    case skin::kRepeatAll:
      DrawRepeat(p, m, false, colours.accent);
      DrawOnDot(p, local, colours.accent);
      break;
    default:
      DrawRepeat(p, m, true, colours.accent);
      DrawOnDot(p, local, colours.accent);
      break;
  }
  return piece;
}

}  // namespace

const char* SectionOf(Look look) { return look == kLight ? "light" : "skin"; }

std::string PictureOf(Look look, int scale) {
  return std::string(look == kLight ? "light" : "bg") + (scale == 1 ? "" : "-2x") + ".bmp";
}

uint32_t TextColourOf(Look look) { return PaletteOf(look).text; }

skin::Description Layout() {
  skin::Description d;
  // Room for 28 characters of a typical title in bold Tahoma beside the cover (measured by
  // the default_skin_fit Wine test).
  d.popupWidth = 335;
  d.popupHeight = 85;
  d.bgImage = PictureOf(kDark, 1);
  const int textLeft = 88, textRight = d.popupWidth - 7;
  d.boxes[skin::kArtwork] = {5, 5, 80, 80};
  d.boxes[skin::kTitle] = {textLeft, 8, textRight, 26};
  d.boxes[skin::kArtist] = {textLeft, 26, textRight, 42};
  d.boxes[skin::kAlbum] = {textLeft, 42, textRight, 58};
  // Previous, play and next start under the texts; shuffle and repeat end with them.
  const int top = 61, bottom = 81, width = 22;
  const int lefts[] = {86, 110, 134, textRight - 2 * width - 2, textRight - width};
  const skin::Member buttons[] = {skin::kPrevBtn, skin::kPlayPauseBtn, skin::kNextBtn,
                                  skin::kRandomBtn, skin::kRepeatBtn};
  for (int i = 0; i < 5; ++i) d.boxes[buttons[i]] = {lefts[i], top, lefts[i] + width, bottom};
  // The sprites stand in a row to the right of the background, at the buttons' height; their
  // right and bottom are written too, though only left and top count.
  const skin::Member sprites[] = {skin::kPlayPausePause, skin::kRandomOn, skin::kRepeatAll,
                                  skin::kRepeatOne};
  for (int i = 0; i < 4; ++i) {
    int left = d.popupWidth + 4 + i * (width + 2);
    d.boxes[sprites[i]] = {left, top, left + width, bottom};
  }
  d.bitmapFound = true;
  d.bitmapWidth = d.popupWidth + 4 + 4 * (width + 2);
  d.bitmapHeight = d.popupHeight;
  return d;
}

std::string SettingsText(const skin::Description& d) {
  std::string s;
  s += "; Lyrafen settings. Lyrafen reads this file, then your own\r\n"
       "; %APPDATA%\\Lyrafen\\Lyrafen.ini (a setting there wins), each time iTunes\r\n"
       "; starts Lyrafen, as it does when iTunes starts, and when you press OK in\r\n"
       "; Lyrafen's settings dialog. Lyrafen never writes this file. The user guide\r\n"
       "; tells what each setting does.\r\n"
       "[General]\r\n"
       "StayVisible=1\r\n"
       "PopupDuration=3000\r\n"
       "PopupWindow.top=-50\r\n"
       "PopupWindow.left=-25\r\n"
       "OnOffAnimationSteps=15\r\n"
       "AlphaBlendValue=196\r\n"
       "KeepWhileHovered=1\r\n"
       "QuietWhenFullScreen=1\r\n"
       "TextEllipsis=1\r\n"
       "ShowOnPause=1\r\n"
       "DragToMove=1\r\n"
       "Announce=1\r\n"
       "ScrollLongLines=1\r\n"
       "Monitor=0\r\n"
       "PlaceWithin=workarea\r\n"
       "ShowHotkey=Ctrl+Alt+Shift+F8\r\n"
       "Scale=auto\r\n"
       "skin=auto\r\n"
       "LightSkin=" + std::string(SectionOf(kLight)) + "\r\n"
       "DarkSkin=" + std::string(SectionOf(kDark)) + "\r\n";
  for (Look look : kLooks) {
    s += "\r\n[" + std::string(SectionOf(look)) + "]\r\n";
    s += "PopupWindow.height=" + std::to_string(d.popupHeight) + "\r\n";
    s += "PopupWindow.width=" + std::to_string(d.popupWidth) + "\r\n";
    s += "BgImage=" + PictureOf(look, 1) + "\r\n";
    s += "BgImage.2x=" + PictureOf(look, 2) + "\r\n";
    for (int m = 0; m < skin::kMemberCount; ++m) {
      const skin::Box& b = d.boxes[m];
      std::string name = skin::MemberName(skin::Member(m));
      s += name + ".top=" + std::to_string(b.top) + "\r\n";
      s += name + ".left=" + std::to_string(b.left) + "\r\n";
      s += name + ".bottom=" + std::to_string(b.bottom) + "\r\n";
      s += name + ".right=" + std::to_string(b.right) + "\r\n";
    }
    const uint32_t text = TextColourOf(look);
    s += "FontColor.R=" + std::to_string(text >> 16 & 0xFF) + "\r\n";
    s += "FontColor.G=" + std::to_string(text >> 8 & 0xFF) + "\r\n";
    s += "FontColor.B=" + std::to_string(text & 0xFF) + "\r\n";
    s += "FontSize=0\r\n"
         "FontName=Tahoma\r\n"
         "TransparentColor.R=255\r\nTransparentColor.G=0\r\nTransparentColor.B=255\r\n";
  }
  return s;
}

Canvas DrawBitmap(const skin::Description& d, Look look, int scale) {
  const Palette& colours = PaletteOf(look);
  Canvas c(d.bitmapWidth * scale, d.bitmapHeight * scale, kKey);
  Canvas base = DrawBase(d, colours, scale);
  canvas::Copy(base, 0, 0, base.width, base.height, c, 0, 0);
  // The buttons' own looks go on the background; each sprite is its button's place on the
  // base with the other look, so copying it over the button changes only the glyph.
  for (int m = 0; m < skin::kMemberCount; ++m) {
    skin::Member member = skin::Member(m);
    if (member < skin::kPrevBtn) continue;
    bool sprite = skin::IsSpriteOrigin(member);
    const skin::Box& place = d.boxes[sprite ? skin::ButtonOfSprite(member) : member];
    Canvas piece = DrawLook(base, place, member, colours, scale);
    const skin::Box& at = d.boxes[member];
    canvas::Copy(piece, 0, 0, piece.width, piece.height, c, at.left * scale, at.top * scale);
  }
  return c;
}

Canvas DrawGuide(const skin::Description& d, const Canvas& bitmap) {
  const int zoom = 4, margin = 24, legendTop = bitmap.height * zoom + 2 * margin;
  const Rgba colours[skin::kMemberCount] = {
      Opaque(0xFFD54F), Opaque(0xFFB74D), Opaque(0xFF8A65), Opaque(0x81C784),
      Opaque(0x4FC3F7), Opaque(0xBA68C8), Opaque(0xBA68C8), Opaque(0x4DD0E1),
      Opaque(0xF06292), Opaque(0xF06292), Opaque(0xAED581), Opaque(0xAED581), Opaque(0xAED581)};
  Canvas guide(bitmap.width * zoom + 2 * margin, legendTop + 7 * 16 * 2 + margin,
               Opaque(0xF4F5F7));
  Canvas big = canvas::Enlarge(bitmap, zoom);
  canvas::Copy(big, 0, 0, big.width, big.height, guide, margin, margin);
  auto outline = [&](const skin::Box& b, Rgba colour, bool dashed) {
    int l = margin + b.left * zoom, t = margin + b.top * zoom;
    int r = margin + b.right * zoom - 1, btm = margin + b.bottom * zoom - 1;
    for (int x = l; x <= r; ++x)
      for (int k = 0; k < 2; ++k)
        if (!dashed || (x - l) / 6 % 2 == 0) {
          canvas::Blend(guide, x, t + k, colour, 1);
          canvas::Blend(guide, x, btm - k, colour, 1);
        }
    for (int y = t; y <= btm; ++y)
      for (int k = 0; k < 2; ++k)
        if (!dashed || (y - t) / 6 % 2 == 0) {
          canvas::Blend(guide, l + k, y, colour, 1);
          canvas::Blend(guide, r - k, y, colour, 1);
        }
  };
  // The popup's own area, then each rectangle with its number in a tag at its corner.
  outline({0, 0, d.popupWidth, d.popupHeight}, Opaque(0x222222), true);
  for (int m = 0; m < skin::kMemberCount; ++m) {
    skin::Box b = d.boxes[m];
    bool sprite = skin::IsSpriteOrigin(skin::Member(m));
    if (sprite) {  // its size is its button's
      const skin::Box& button = d.boxes[skin::ButtonOfSprite(skin::Member(m))];
      b.right = b.left + button.Width();
      b.bottom = b.top + button.Height();
    }
    outline(b, colours[m], sprite);
    std::string tag = std::to_string(m + 1);
    int x = margin + b.left * zoom + 2, y = margin + b.top * zoom + 2;
    canvas::FillRect(guide, x, y, x + canvas::LabelWidth(tag, 2) + 2, y + 18, colours[m]);
    canvas::DrawLabel(guide, x + 2, y + 2, tag, Opaque(0x111111), 2);
  }
  int keyX = margin + d.popupWidth * zoom + 12, keyY = margin + 12;
  canvas::DrawLabel(guide, keyX, keyY, "Colour key 255, 0, 255:", Opaque(0xFFFFFF), 2);
  canvas::DrawLabel(guide, keyX, keyY + 22, "transparent on screen", Opaque(0xFFFFFF), 2);
  canvas::DrawLabel(guide, keyX, keyY + 60, "Sprites, each as large", Opaque(0xFFFFFF), 2);
  canvas::DrawLabel(guide, keyX, keyY + 82, "as its button:", Opaque(0xFFFFFF), 2);
  // The legend: number, key prefix and values, in two columns.
  for (int m = 0; m < skin::kMemberCount; ++m) {
    const skin::Box& b = d.boxes[m];
    int column = m < 7 ? 0 : 1, row = m < 7 ? m : m - 7;
    int x = margin + column * (guide.width / 2), y = legendTop + row * 32;
    canvas::FillRect(guide, x, y, x + 28, y + 20, colours[m]);
    canvas::DrawLabel(guide, x + 3, y + 3, std::to_string(m + 1), Opaque(0x111111), 2);
    std::string text = std::string(skin::MemberName(skin::Member(m)));
    if (skin::IsSpriteOrigin(skin::Member(m)))
      text += "  sprite: left " + std::to_string(b.left) + ", top " + std::to_string(b.top);
    else
      text += "  left " + std::to_string(b.left) + ", top " + std::to_string(b.top) +
              ", right " + std::to_string(b.right) + ", bottom " + std::to_string(b.bottom);
    canvas::DrawLabel(guide, x + 36, y + 3, text, Opaque(0x222222), 2);
  }
  return guide;
}

}  // namespace defaultskin
