#include "default_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace {

using canvas::Rgba;

bool IsKey(const Rgba& p) { return p.r == 255 && p.g == 0 && p.b == 255; }

TEST(DefaultSkin, PassesTheSkinChecks) {
  for (const skin::Finding& f : skin::CheckSkin(defaultskin::Layout()))
    EXPECT_FALSE(f.problem) << f.text;
}

// The settings file read back as the plug-in's profile reading would: section, key, value.
std::map<std::string, std::string> ReadIni(const std::string& text, const std::string& section) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line, current;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      current = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t equals = line.find('=');
    if (current == section && equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

TEST(DefaultSkin, SettingsFileHoldsTheDefaultsAndEveryRectangle) {
  const skin::Description layout = defaultskin::Layout();
  const std::string text = defaultskin::SettingsText(layout);
  auto general = ReadIni(text, "General");
  const std::pair<const char*, const char*> defaults[] = {
      {"StayVisible", "1"},           {"PopupDuration", "3000"},  {"PopupWindow.top", "-50"},
      {"PopupWindow.left", "-25"},    {"OnOffAnimationSteps", "15"},
      {"AlphaBlendValue", "196"},
      // The skin follows Windows' app mode: the light look in light mode, the dark in dark.
      {"skin", "auto"},               {"LightSkin", "light"},     {"DarkSkin", "skin"},
      // The shipped file turns on what a 1.0 file, without these keys, leaves off.
      {"KeepWhileHovered", "1"},      {"QuietWhenFullScreen", "1"}, {"TextEllipsis", "1"},
      {"ShowOnPause", "1"},           {"DragToMove", "1"},            {"Announce", "1"},
      {"ScrollLongLines", "1"},
      {"Monitor", "0"},               {"PlaceWithin", "workarea"},
      {"ShowHotkey", "Ctrl+Alt+Shift+F8"},
      // Written although it is the default, so the key is there to be found.
      {"Scale", "auto"}};
  for (const auto& d : defaults) EXPECT_EQ(general[d.first], d.second) << d.first;
  EXPECT_EQ(general.size(), std::size(defaults)) << "General holds only the keys above";
  EXPECT_EQ(layout.popupWidth, 335);
  EXPECT_EQ(layout.popupHeight, 85);
  // Each look is a section of its own with its own pictures and the same layout.
  const struct {
    defaultskin::Look look;
    const char* section;
    const char* picture;
    const char* picture2x;
    const char* fontColour;
  } looks[] = {{defaultskin::kDark, "skin", "bg.bmp", "bg-2x.bmp", "255255255"},
               {defaultskin::kLight, "light", "light.bmp", "light-2x.bmp", "303440"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.section);
    EXPECT_EQ(defaultskin::SectionOf(look.look), std::string(look.section));
    EXPECT_EQ(defaultskin::PictureOf(look.look, 1), look.picture);
    EXPECT_EQ(defaultskin::PictureOf(look.look, 2), look.picture2x);
    auto s = ReadIni(text, look.section);
    EXPECT_EQ(s["PopupWindow.width"], std::to_string(layout.popupWidth));
    EXPECT_EQ(s["PopupWindow.height"], std::to_string(layout.popupHeight));
    EXPECT_EQ(s["BgImage"], look.picture);
    EXPECT_EQ(s["BgImage.2x"], look.picture2x);
    EXPECT_EQ(s["TransparentColor.R"] + s["TransparentColor.G"] + s["TransparentColor.B"],
              "2550255");
    EXPECT_EQ(s["FontColor.R"] + s["FontColor.G"] + s["FontColor.B"], look.fontColour);
    EXPECT_EQ(s["FontName"], "Tahoma");
    EXPECT_EQ(s["FontSize"], "0");
    for (int m = 0; m < skin::kMemberCount; ++m) {
      SCOPED_TRACE(skin::MemberName(skin::Member(m)));
      const skin::Box& b = layout.boxes[m];
      std::string prefix = skin::MemberName(skin::Member(m));
      EXPECT_EQ(atoi(s[prefix + ".left"].c_str()), b.left);
      EXPECT_EQ(atoi(s[prefix + ".top"].c_str()), b.top);
      EXPECT_EQ(atoi(s[prefix + ".right"].c_str()), b.right);
      EXPECT_EQ(atoi(s[prefix + ".bottom"].c_str()), b.bottom);
      EXPECT_GT(b.right - b.left, 0);
    }
  }
  EXPECT_EQ(layout.boxes[skin::kArtwork].Width(), skin::kCoverSize);
  EXPECT_EQ(layout.boxes[skin::kArtwork].Height(), skin::kCoverSize);
}

// The popup grew for its texts: the three text boxes share their edges and end where the
// repeat button ends; every button keeps its size, and so its glyph.
TEST(DefaultSkin, TextBoxesSpanThePopupAndButtonsKeepTheirSize) {
  const skin::Description layout = defaultskin::Layout();
  const skin::Box& title = layout.boxes[skin::kTitle];
  for (skin::Member text : {skin::kArtist, skin::kAlbum}) {
    EXPECT_EQ(layout.boxes[text].left, title.left) << skin::MemberName(text);
    EXPECT_EQ(layout.boxes[text].right, title.right) << skin::MemberName(text);
  }
  EXPECT_EQ(layout.boxes[skin::kRepeatBtn].right, title.right);
  for (skin::Member button : {skin::kPrevBtn, skin::kPlayPauseBtn, skin::kNextBtn,
                              skin::kRandomBtn, skin::kRepeatBtn}) {
    SCOPED_TRACE(skin::MemberName(button));
    EXPECT_EQ(layout.boxes[button].Width(), 22);
    EXPECT_EQ(layout.boxes[button].Height(), 20);
  }
}

struct Drawn {
  defaultskin::Look look;
  int scale;
  canvas::Canvas bitmap;
};

// Every look at every scale, as the skin tool writes them; drawn once for all the tests.
const std::vector<Drawn>& EveryBitmap() {
  static const std::vector<Drawn> all = [] {
    std::vector<Drawn> drawn;
    for (defaultskin::Look look : defaultskin::kLooks)
      for (int scale : defaultskin::kScales)
        drawn.push_back(
            {look, scale, defaultskin::DrawBitmap(defaultskin::Layout(), look, scale)});
    return drawn;
  }();
  return all;
}

std::string NameOf(const Drawn& d) { return defaultskin::PictureOf(d.look, d.scale); }

TEST(DefaultSkin, KeyOnlyInTheCornersAndBesideTheSprites) {
  const skin::Description layout = defaultskin::Layout();
  for (const Drawn& d : EveryBitmap()) {
    SCOPED_TRACE(NameOf(d));
    const canvas::Canvas& bitmap = d.bitmap;
    ASSERT_EQ(bitmap.width, layout.bitmapWidth * d.scale);
    ASSERT_EQ(bitmap.height, layout.bitmapHeight * d.scale);
    const int w = layout.popupWidth * d.scale, h = layout.popupHeight * d.scale;
    const int corner = 9 * d.scale;
    for (auto at : {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, h - 1),
                    std::make_pair(w - 1, h - 1), std::make_pair(d.scale, d.scale)})
      EXPECT_TRUE(IsKey(bitmap.At(at.first, at.second))) << at.first << ", " << at.second;
    // Inside the corner radius no pixel is the key, so nothing inside the popup turns
    // see-through.
    int keyed = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool inCorner = (x < corner || x >= w - corner) && (y < corner || y >= h - corner);
        if (!inCorner) keyed += IsKey(bitmap.At(x, y));
      }
    EXPECT_EQ(keyed, 0);
    // No pixel is nearly the key either: that would show as a pink fringe.
    int nearKey = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba& p = bitmap.At(x, y);
        nearKey += !IsKey(p) && p.r > 200 && p.g < 60 && p.b > 200;
      }
    EXPECT_EQ(nearKey, 0);
  }
}

TEST(DefaultSkin, EachSpriteChangesOnlyItsGlyph) {
  const skin::Description layout = defaultskin::Layout();
  for (const Drawn& d : EveryBitmap()) {
    SCOPED_TRACE(NameOf(d));
    const canvas::Canvas& bitmap = d.bitmap;
    const int s = d.scale;
    for (skin::Member sprite :
         {skin::kPlayPausePause, skin::kRandomOn, skin::kRepeatAll, skin::kRepeatOne}) {
      SCOPED_TRACE(skin::MemberName(sprite));
      const skin::Box& place = layout.boxes[skin::ButtonOfSprite(sprite)];
      const skin::Box& origin = layout.boxes[sprite];
      const int width = place.Width() * s, height = place.Height() * s;
      int differ = 0, edgeDiffer = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const Rgba a = bitmap.At(place.left * s + x, place.top * s + y);
          const Rgba b = bitmap.At(origin.left * s + x, origin.top * s + y);
          bool same = a.r == b.r && a.g == b.g && a.b == b.b;
          differ += !same;
          if (x == 0 || y == 0 || x == width - 1) edgeDiffer += !same;
        }
      EXPECT_GT(differ, 20 * s * s) << "the sprite shows another look";
      EXPECT_EQ(edgeDiffer, 0) << "its edges match the background, so no seam shows";
    }
    // The two repeat looks differ from each other too.
    const skin::Box& all = layout.boxes[skin::kRepeatAll];
    const skin::Box& one = layout.boxes[skin::kRepeatOne];
    const skin::Box& repeat = layout.boxes[skin::kRepeatBtn];
    int differ = 0;
    for (int y = 0; y < repeat.Height() * s; ++y)
      for (int x = 0; x < repeat.Width() * s; ++x) {
        const Rgba a = bitmap.At(all.left * s + x, all.top * s + y);
        const Rgba b = bitmap.At(one.left * s + x, one.top * s + y);
        differ += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_GT(differ, 5 * s * s);
  }
}

// The 2x picture is the 1x one drawn again at twice the size: each 2 x 2 block averages to
// the 1x pixel at its place (so every sprite stands at twice its 1x position), yet its glyph
// edges are drawn at its own resolution, where an enlargement would repeat each pixel.
TEST(DefaultSkin, TwiceTheSizeIsDrawnAgainNotEnlarged) {
  const skin::Description layout = defaultskin::Layout();
  for (defaultskin::Look look : defaultskin::kLooks) {
    SCOPED_TRACE(defaultskin::SectionOf(look));
    const canvas::Canvas one = defaultskin::DrawBitmap(layout, look, 1);
    const canvas::Canvas two = defaultskin::DrawBitmap(layout, look, 2);
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    long compared = 0, difference = 0;
    int worst = 0;
    for (int y = 0; y < one.height; ++y)
      for (int x = 0; x < one.width; ++x) {
        const Rgba block[] = {two.At(2 * x, 2 * y), two.At(2 * x + 1, 2 * y),
                              two.At(2 * x, 2 * y + 1), two.At(2 * x + 1, 2 * y + 1)};
        bool keyed = IsKey(one.At(x, y));
        for (const Rgba& p : block) keyed |= IsKey(p);
        if (keyed) continue;  // the rounded corners' key falls on other pixels at 2x
        const Rgba& p = one.At(x, y);
        int d = 0;
        for (int c = 0; c < 3; ++c) {
          int sum = 0;
          for (const Rgba& q : block) sum += (&q.r)[c];
          d += std::abs(sum / 4 - (&p.r)[c]);
        }
        difference += d;
        worst = std::max(worst, d);
        ++compared;
      }
    ASSERT_GT(compared, long(one.width) * one.height / 2);
    EXPECT_LT(double(difference) / compared, 1.5) << "on average, of the three channels";
    EXPECT_LT(worst, 120) << "no pixel of the 1x picture is another colour at 2x";
    // In the buttons and sprites, 2 x 2 blocks whose pixels differ by more than a gradient's
    // step: the edges that only a picture drawn at 2x has.
    int edges = 0;
    for (int m = skin::kPrevBtn; m < skin::kMemberCount; ++m) {
      const skin::Member member = skin::Member(m);
      const skin::Box& at = layout.boxes[member];
      const skin::Box& size =
          layout.boxes[skin::IsSpriteOrigin(member) ? skin::ButtonOfSprite(member) : member];
      for (int y = at.top; y < at.top + size.Height(); ++y)
        for (int x = at.left; x < at.left + size.Width(); ++x) {
          int low = 3 * 255, high = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              const Rgba& q = two.At(2 * x + dx, 2 * y + dy);
              low = std::min(low, q.r + q.g + q.b);
              high = std::max(high, q.r + q.g + q.b);
            }
          edges += high - low > 24;
        }
    }
    EXPECT_GT(edges, 300);
  }
}

// sRGB's relative luminance and the contrast of two colours, as the readability guidelines
// for text measure them.
double Luminance(uint32_t rgb) {
  double l = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    double v = ((rgb >> (16 - 8 * c)) & 0xFF) / 255.0;
    l += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return l;
}
double Contrast(uint32_t a, uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each look's text colour reads on its own panel, wherever a text box lies.
TEST(DefaultSkin, TextColourReadsOnThePanelOfItsLook) {
  const skin::Description layout = defaultskin::Layout();
  for (const Drawn& d : EveryBitmap()) {
    SCOPED_TRACE(NameOf(d));
    const uint32_t text = defaultskin::TextColourOf(d.look);
    double least = 100;
    for (skin::Member member : {skin::kTitle, skin::kArtist, skin::kAlbum}) {
      const skin::Box& b = layout.boxes[member];
      for (int y = b.top * d.scale; y < b.bottom * d.scale; ++y)
        for (int x = b.left * d.scale; x < b.right * d.scale; ++x) {
          const Rgba& p = d.bitmap.At(x, y);
          least = std::min(least, Contrast(text, uint32_t(p.r) << 16 | p.g << 8 | p.b));
        }
    }
    EXPECT_GE(least, 7.0);
  }
}

TEST(DefaultSkin, BitmapFileIsBottomUp24Bit) {
  canvas::Canvas c(3, 2, canvas::Opaque(0x000000));
  c.At(0, 0) = canvas::Opaque(0x102030);  // top-left
  c.At(2, 1) = canvas::Opaque(0xA0B0C0);  // bottom-right
  std::vector<uint8_t> f = canvas::EncodeBmp(c);
  auto u32 = [&f](size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | f[at + 3] << 24; };
  ASSERT_EQ(f.size(), 54u + 2 * 12) << "rows padded to 4 bytes";
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(u32(2), f.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);
  EXPECT_EQ(f[28], 24);
  // The first stored row is the bottom one; pixels are blue, green, red.
  EXPECT_EQ(f[54 + 6], 0xC0);
  EXPECT_EQ(f[54 + 7], 0xB0);
  EXPECT_EQ(f[54 + 8], 0xA0);
  EXPECT_EQ(f[54 + 12], 0x30);
  EXPECT_EQ(f[54 + 13], 0x20);
  EXPECT_EQ(f[54 + 14], 0x10);
}

}  // namespace
