/*
 * Checks with tables of inputs and expected results how the light or dark setting of Windows picks
 * the section a skin is read from. A raw value becomes an AppMode, a broadcast's text tells
 * whether that mode may have changed, and the mode together with the skin names gives a section.
 * What the rules must know comes in as arguments, so no system setting has to be changed here.
 */
#include "settings/app_mode_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(AppModeFromValue, ZeroIsDarkAndAnythingElseOrNothingIsLight) {
  struct {
    // Presence is an input of its own because 0 is a real value: {true, 0} is dark while {false,
    // 0} must be light.
    bool present;
    uint32_t value;
    AppMode mode;
    const char* name;
  } cases[] = {
      {true, 0, kAppModeDark, "0: apps use the dark mode"},
      {true, 1, kAppModeLight, "1: apps use the light mode"},
      {true, 2, kAppModeLight, "another value counts as light"},
      {true, 0xFFFFFFFF, kAppModeLight, "all bits set"},
      {false, 0, kAppModeLight, "no value: a Windows from before the dark mode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AppModeFromValue(c.present, c.value), c.mode);
  }
}

TEST(IsAppModeChange, OnlyTheColourSetBroadcast) {
  struct {
    const char* area;
    bool change;
  } cases[] = {
      {"ImmersiveColorSet", true},
      {"immersivecolorset", true},  // matched as Windows matches its area names
      {"ImmersiveColorSetX", false},
      {"ImmersiveColor", false},
      {"Policy", false},
      {"intl", false},
      {"", false},
      {nullptr, false},  // a change of a system parameter carries no text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area ? c.area : "(null)");
    EXPECT_EQ(IsAppModeChange(c.area), c.change);
  }
}

// A name other than auto is returned as written. Auto gives way to a section really called [auto];
// only then does the mode pick LightSkin or DarkSkin, and [skin] steps in when the picked one is
// empty or its exists flag is false.
TEST(ChooseSkinSection, AutoFollowsTheModeAndFallsBackToTheSkinSection) {
  struct {
    const char* skin;
    const char* lightSkin;
    const char* darkSkin;
    bool autoExists, lightExists, darkExists;
    AppMode mode;
    const char* section;
    // Stays true when auto falls back to [skin], since another mode may still pick another
    // section.
    bool follows;
    const char* name;
  } cases[] = {
      {"skin", "light", "skin", false, true, true, kAppModeLight, "skin", false,
       "a named skin ignores the mode"},
      {"Blue Night", "light", "skin", false, true, true, kAppModeDark, "Blue Night", false,
       "a named skin ignores LightSkin and DarkSkin"},
      {"auto", "light", "skin", false, true, true, kAppModeLight, "light", true,
       "light mode: LightSkin"},
      {"auto", "light", "skin", false, true, true, kAppModeDark, "skin", true,
       "dark mode: DarkSkin"},
      {"AUTO", "light", "night", false, true, true, kAppModeDark, "night", true,
       "auto in any case"},
      {"auto", "", "night", false, false, true, kAppModeLight, "skin", true,
       "no LightSkin: [skin]"},
      {"auto", "light", "", false, true, false, kAppModeDark, "skin", true,
       "no DarkSkin: [skin]"},
      {"auto", "lihgt", "night", false, false, true, kAppModeLight, "skin", true,
       "LightSkin names no section: [skin]"},
      {"auto", "light", "nihgt", false, true, false, kAppModeDark, "skin", true,
       "DarkSkin names no section: [skin]"},
      {"auto", "light", "night", false, true, false, kAppModeLight, "light", true,
       "a missing DarkSkin section does not touch light mode"},
      {"auto", "light", "night", true, true, true, kAppModeLight, "auto", false,
       "a section named [auto] is read as 1.0 read it"},
      {"auto", "light", "night", true, true, true, kAppModeDark, "auto", false,
       "and in dark mode too"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinChoice choice = ChooseSkinSection(SkinChoiceInput{
        c.skin, c.lightSkin, c.darkSkin, c.autoExists, c.lightExists, c.darkExists, c.mode});
    // Made a std::string so that the characters are compared, not two pointers.
    EXPECT_EQ(std::string(choice.section), c.section);
    EXPECT_EQ(choice.followsAppMode, c.follows);
  }
}

}  // namespace
