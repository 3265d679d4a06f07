/*
 * Holds the skin checker's table of known keys to the plug-in's own source, and tests the lookups
 * that go with the table. KeysThePluginReads pulls key names out of the text of settings.cpp at
 * run time, and the first test compares that set with KnownKeys in both directions, so neither
 * side can gain a key alone. The later tests feed fixed cases to FindKey, EditDistance and
 * NearestKey and read no file.
 */
#include "settings_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using settingskeys::kGeneral;
using settingskeys::kSkin;

// The keys plugin/settings/settings.cpp reads, from its ReadInt, ReadText, ReadRect and ReadColor
// calls: a rectangle is its four sides, a colour its three parts.
std::set<std::pair<int, std::string>> KeysThePluginReads(int& calls) {
  // If the file cannot be opened, source stays empty and no call matches, so the count handed back
  // through calls is what shows the caller that nothing was read.
  std::ifstream file(LYRAFEN_SOURCE_DIR "/plugin/settings/settings.cpp");
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  const std::regex call(R"re(Read(Int|Text|Rect|Color)\(\s*(general|skin)\s*,\s*"([^"]+)")re");
  std::set<std::pair<int, std::string>> keys;
  calls = 0;
  // Counts matches, not keys: a ReadRect call adds one to calls but four names to the set, and a
  // key read twice is kept once. The iterators point into source and call, so both must outlive
  // the loop.
  for (std::sregex_iterator m(source.begin(), source.end(), call), end; m != end; ++m, ++calls) {
    const std::string kind = (*m)[1], name = (*m)[3];
    const int section = (*m)[2] == "general" ? kGeneral : kSkin;
    if (kind == "Rect")
      for (const char* side : {".top", ".left", ".bottom", ".right"})
        keys.insert({section, name + side});
    else if (kind == "Color")
      for (const char* part : {".R", ".G", ".B"}) keys.insert({section, name + part});
    else
      keys.insert({section, name});
  }
  return keys;
}

// The checker knows exactly the keys the plug-in reads: a key added to the plug-in and not
// here would be reported to skin authors as unknown.
TEST(KnownKeys, AreTheKeysThePluginReads) {
  int calls = 0;
  const std::set<std::pair<int, std::string>> read = KeysThePluginReads(calls);
  // Without this floor an empty set would pass the first loop below having checked nothing.
  ASSERT_GT(calls, 25) << "plugin/settings/settings.cpp no longer reads its keys as this test expects";
  // Indexed by the section's value, so the order must follow kGeneral and kSkin.
  const char* names[] = {"[General]", "the skin section"};
  // FindKey ignores case, so the name it returns is also compared letter for letter with the
  // plug-in's spelling. The lookup is tested for null first, because a failed one has no name to
  // read.
  for (const auto& key : read)
    EXPECT_TRUE(settingskeys::FindKey(settingskeys::Section(key.first), key.second) &&
                settingskeys::FindKey(settingskeys::Section(key.first), key.second)->name ==
                    key.second)
        << "plugin/settings/settings.cpp reads " << key.second << " in " << names[key.first]
        << ", which the skin checker does not know: add it to tools/preview/settings_keys.cpp";
  // A key marked as not read yet is one the plug-in does not read; once it does, the mark goes.
  for (int section : {kGeneral, kSkin})
    for (const settingskeys::Key& key : settingskeys::KnownKeys(settingskeys::Section(section)))
      if (key.readByPlugin)
        EXPECT_TRUE(read.count({section, key.name}))
            << "the skin checker knows " << key.name << " in " << names[section]
            << ", which plugin/settings/settings.cpp does not read";
      else
        EXPECT_FALSE(read.count({section, key.name}))
            << "plugin/settings/settings.cpp reads " << key.name << " now: take its mark as "
            << "not read yet out of tools/preview/settings_keys.cpp";
}

TEST(KnownKeys, FoundWithoutRegardToCaseAndOnlyInTheirSection) {
  ASSERT_NE(settingskeys::FindKey(kSkin, "nextbtn.RIGHT"), nullptr);
  EXPECT_EQ(settingskeys::FindKey(kSkin, "nextbtn.RIGHT")->name, "NextBtn.right");
  EXPECT_EQ(settingskeys::FindKey(kSkin, "FontName")->kind, settingskeys::kText);
  EXPECT_EQ(settingskeys::FindKey(kSkin, "TransparentColor.G")->kind, settingskeys::kNumber);
  EXPECT_EQ(settingskeys::FindKey(kSkin, "AlphaBlendValue"), nullptr);
  EXPECT_EQ(settingskeys::FindKey(kGeneral, "Title.left"), nullptr);
  EXPECT_EQ(settingskeys::FindKey(kGeneral, "PopupWindow.width"), nullptr)
      << "the popup's size is the skin's";
  EXPECT_NE(settingskeys::FindKey(kGeneral, "PopupWindow.top"), nullptr);
}

TEST(EditDistance, CountsOneEditEach) {
  // Swapping two neighbours is one edit (rigth) and case costs nothing (RIGHT). The last case pins
  // a limit: going from ca to ac to abc would take 2 edits, but a swapped pair may not be split by
  // a later insertion, so 3 is expected.
  const struct {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"right", "right", 0}, {"rigth", "right", 1}, {"RIGHT", "right", 0},
      {"rght", "right", 1},  {"rieght", "right", 1}, {"left", "right", 4},
      {"", "top", 3},        {"ab", "ba", 1},       {"abc", "ca", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(settingskeys::EditDistance(c.a, c.b), c.distance);
    EXPECT_EQ(settingskeys::EditDistance(c.b, c.a), c.distance);
  }
}

TEST(NearestKey, IsWhatTheAuthorMeant) {
  // The smallest edit distance alone does not explain these answers: BGImage.bmp is 3 edits from
  // BgImage.2x and 4 from BgImage, yet BgImage is expected.
  const struct {
    settingskeys::Section section;
    const char* typed;
    const char* meant;
  } cases[] = {
      {kSkin, "NextBtn.rigth", "NextBtn.right"},
      {kSkin, "Title.Lft", "Title.left"},
      {kSkin, "Artist.botom", "Artist.bottom"},
      {kSkin, "FontColour.R", "FontColor.R"},
      {kSkin, "TransparentColor.Red", "TransparentColor.R"},
      {kSkin, "BGImage.bmp", "BgImage"},
      {kSkin, "BgImage.3x", "BgImage.2x"},
      {kSkin, "PlayPauseButton.top", "PlayPauseBtn.top"},
      {kSkin, "FontFace", "FontName"},
      {kGeneral, "PopupDurration", "PopupDuration"},
      {kGeneral, "AlphaBlend", "AlphaBlendValue"},
      {kGeneral, "Skin.Name", "skin"},
      {kGeneral, "StayVisable", "StayVisible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(settingskeys::NearestKey(c.section, c.typed).name, c.meant);
  }
}

}  // namespace
