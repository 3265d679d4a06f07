#include "default_skin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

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
      {"AlphaBlendValue", "196"},     {"skin", "skin"},
      // The shipped file turns on what a 1.0 file, without these keys, leaves off.
      {"KeepWhileHovered", "1"},      {"QuietWhenFullScreen", "1"}, {"TextEllipsis", "1"},
      {"SettingsDialog", "1"},        {"ShowOnPause", "1"},       {"DragToMove", "1"},
      {"Monitor", "0"},               {"PlaceWithin", "workarea"}};
  for (const auto& d : defaults) EXPECT_EQ(general[d.first], d.second) << d.first;
  auto s = ReadIni(text, general["skin"]);
  EXPECT_EQ(s["PopupWindow.width"], "225");
  EXPECT_EQ(s["PopupWindow.height"], "85");
  EXPECT_EQ(s["BgImage"], "bg.bmp");
  EXPECT_EQ(s["TransparentColor.R"] + s["TransparentColor.G"] + s["TransparentColor.B"],
            "2550255");
  EXPECT_EQ(s["FontColor.R"] + s["FontColor.G"] + s["FontColor.B"], "255255255");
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
  EXPECT_EQ(layout.boxes[skin::kArtwork].Width(), skin::kCoverSize);
  EXPECT_EQ(layout.boxes[skin::kArtwork].Height(), skin::kCoverSize);
}

TEST(DefaultSkin, KeyOnlyInTheCornersAndBesideTheSprites) {
  const skin::Description layout = defaultskin::Layout();
  const canvas::Canvas bitmap = defaultskin::DrawBitmap(layout);
  ASSERT_EQ(bitmap.width, layout.bitmapWidth);
  ASSERT_EQ(bitmap.height, layout.bitmapHeight);
  const int w = layout.popupWidth, h = layout.popupHeight;
  for (auto corner : {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, h - 1),
                      std::make_pair(w - 1, h - 1), std::make_pair(1, 1)})
    EXPECT_TRUE(IsKey(bitmap.At(corner.first, corner.second)))
        << corner.first << ", " << corner.second;
  // Inside the corner radius no pixel is the key, so nothing inside the popup turns see-through.
  int keyed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inCorner = (x < 9 || x >= w - 9) && (y < 9 || y >= h - 9);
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

TEST(DefaultSkin, EachSpriteChangesOnlyItsGlyph) {
  const skin::Description layout = defaultskin::Layout();
  const canvas::Canvas bitmap = defaultskin::DrawBitmap(layout);
  for (skin::Member sprite :
       {skin::kPlayPausePause, skin::kRandomOn, skin::kRepeatAll, skin::kRepeatOne}) {
    SCOPED_TRACE(skin::MemberName(sprite));
    const skin::Box& place = layout.boxes[skin::ButtonOfSprite(sprite)];
    const skin::Box& origin = layout.boxes[sprite];
    int differ = 0, edgeDiffer = 0;
    for (int y = 0; y < place.Height(); ++y)
      for (int x = 0; x < place.Width(); ++x) {
        const Rgba a = bitmap.At(place.left + x, place.top + y);
        const Rgba b = bitmap.At(origin.left + x, origin.top + y);
        bool same = a.r == b.r && a.g == b.g && a.b == b.b;
        differ += !same;
        if (x == 0 || y == 0 || x == place.Width() - 1) edgeDiffer += !same;
      }
    EXPECT_GT(differ, 20) << "the sprite shows another look";
    EXPECT_EQ(edgeDiffer, 0) << "its edges match the background, so no seam shows";
  }
  // The two repeat looks differ from each other too.
  const skin::Box& all = layout.boxes[skin::kRepeatAll];
  const skin::Box& one = layout.boxes[skin::kRepeatOne];
  int differ = 0;
  for (int y = 0; y < layout.boxes[skin::kRepeatBtn].Height(); ++y)
    for (int x = 0; x < layout.boxes[skin::kRepeatBtn].Width(); ++x) {
      const Rgba a = bitmap.At(all.left + x, all.top + y), b = bitmap.At(one.left + x, one.top + y);
      differ += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_GT(differ, 5);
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
