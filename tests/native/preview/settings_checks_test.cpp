#include "settings_checks.h"

#include <gtest/gtest.h>

#include "default_skin.h"

namespace {

using skin::Finding;

std::string All(const std::vector<Finding>& findings) {
  std::string all;
  for (const Finding& f : findings) all += (f.problem ? "problem: " : "note: ") + f.text + "\n";
  return all;
}

struct FileCase {
  const char* name;
  const char* file;
  const char* skinSection;  // as the plug-in read skin= in [General]
  bool problem;
  const char* says;  // the whole finding; the file has no other
};

TEST(SettingsFile, EachMistakeNamesTheLineAndWhatToDo) {
  const FileCase cases[] = {
      {"a word for a number", "[skin]\r\nTitle.left=ninety\r\n", "skin", true,
       "Lyrafen.ini line 2: Title.left=ninety is not a number, so Lyrafen reads it as 0. Write "
       "the number in digits."},
      {"a number with a unit", "[skin]\nTitle.top=5\nTitle.left=90px\n", "skin", true,
       "Lyrafen.ini line 3: Title.left=90px is not a whole number: Lyrafen reads only the 90 at "
       "its start. Write Title.left=90 if that is what you mean."},
      {"a fraction", "[skin]\nFontSize=12.5\n", "skin", true,
       "Lyrafen.ini line 2: FontSize=12.5 is not a whole number: Lyrafen reads only the 12 at "
       "its start. Write FontSize=12 if that is what you mean."},
      {"too large", "[General]\nPopupDuration=4294967297\n[skin]\n", "skin", true,
       "Lyrafen.ini line 2: PopupDuration=4294967297 is too large: Lyrafen takes numbers from "
       "-2147483648 to 2147483647 and reads this one as 1."},
      {"no value", "[skin]\nArtwork.right=\n", "skin", false,
       "Lyrafen.ini line 2: Artwork.right has no value, so Lyrafen uses the setting's default. "
       "Write a number after the = sign, or take the line out."},
      {"a misspelt key", "[skin]\nNextBtn.rigth=156\n", "skin", true,
       "Lyrafen.ini line 2: NextBtn.rigth is not a setting Lyrafen knows, so it is ignored. Did "
       "you mean NextBtn.right?"},
      {"a misspelt key in [General]", "[General]\nPopupDurration=5000\n[skin]\n", "skin", true,
       "Lyrafen.ini line 2: PopupDurration is not a setting Lyrafen knows, so it is ignored. "
       "Did you mean PopupDuration?"},
      {"a General key in the skin", "[General]\nskin=Dark\n[Dark]\nAlphaBlendValue=255\n",
       "Dark", true,
       "Lyrafen.ini line 4: AlphaBlendValue belongs in [General], not in [Dark], so Lyrafen "
       "does not read it here. Move the line into [General]."},
      {"a skin key in [General]", "[General]\nskin=Dark\nPopupWindow.width=300\n[Dark]\n",
       "Dark", true,
       "Lyrafen.ini line 3: PopupWindow.width belongs in [Dark], not in [General], so Lyrafen "
       "does not read it here. Move the line into [Dark]."},
      {"no = sign after a key", "[skin]\nTitle.left 90\n", "skin", true,
       "Lyrafen.ini line 2: \"Title.left 90\" has no = sign, so Lyrafen ignores the line. Write "
       "it as Title.left=90."},
      {"no = sign at all", "[skin]\nmy dark skin\n", "skin", true,
       "Lyrafen.ini line 2: \"my dark skin\" has no = sign, so Lyrafen ignores the line. Write "
       "each setting as name=value."},
      {"a key set twice", "[skin]\nTitle.left=88\nTitle.top=8\ntitle.left=90\n", "skin", true,
       "Lyrafen.ini line 4: title.left is set again: Lyrafen reads only the first one, on line "
       "2 (Title.left=88), and ignores this line. Keep one of the two."},
      {"a key set twice alike", "[skin]\nTitle.left=88\nTitle.left=88\n", "skin", false,
       "Lyrafen.ini line 3: Title.left is set again: Lyrafen reads only the first one, on line 2 "
       "(Title.left=88), and ignores this line, which says the same."},
      {"a second skin section", "[skin]\nTitle.left=88\n\n[Skin]\nTitle.right=218\n", "skin",
       true,
       "Lyrafen.ini line 4: a second [Skin] section: Lyrafen reads only the first one, on line "
       "1, and ignores every line of this one. Move them into the first."},
      {"a second General section", "[General]\nStayVisible=1\n[skin]\n[general]\nStayVisible=0\n",
       "skin", true,
       "Lyrafen.ini line 4: a second [general] section: Lyrafen reads only the first one, on "
       "line 1, and ignores every line of this one."},
      {"the skin section named wrong",
       "[General]\nskin=Dark Glass\n[DarkGlass]\nTitle.left=88\n[Spare]\n", "Dark Glass", true,
       "Lyrafen.ini has no [Dark Glass] section, which skin=Dark Glass in [General] names (line "
       "2), so every skin setting takes its default: the popup shows no text and its buttons "
       "cannot be pressed. The file has a section [DarkGlass] on line 3: name it in [General] "
       "with skin=DarkGlass, or rename the section."},
      // skin=auto: each mode's section is checked, whichever mode the system is in.
      {"LightSkin names no section",
       "[General]\nskin=auto\nLightSkin=lihgt\nDarkSkin=skin\n[skin]\nTitle.left=88\n[light]\n",
       "skin", true,
       "Lyrafen.ini line 3: LightSkin=lihgt names no section, so in light mode Lyrafen shows the "
       "[skin] section. Name a section of the file, or add a [lihgt] section."},
      {"DarkSkin names no section and there is no [skin]",
       "[General]\nskin=auto\nLightSkin=light\nDarkSkin=dark\n[light]\nTitle.left=8\n", "light",
       true,
       "Lyrafen.ini line 4: DarkSkin=dark names no section, so in dark mode Lyrafen shows the "
       "[skin] section, which the file does not have either: every box is empty"},
      {"no DarkSkin", "[General]\nskin=Auto\nLightSkin=light\n[skin]\n[light]\nTitle.left=8\n",
       "light", false,
       "Lyrafen.ini line 2: skin=auto with no DarkSkin= in [General], so in dark mode Lyrafen "
       "shows the [skin] section."},
      {"a mistake in the other mode's section",
       "[General]\nskin=auto\nLightSkin=light\nDarkSkin=skin\n[skin]\nTitle.left=88\n"
       "[light]\nTitle.rigth=9\n",
       "skin", true,
       "Lyrafen.ini line 8: Title.rigth is not a setting Lyrafen knows, so it is ignored. Did you "
       "mean Title.right?"},
      {"no skin section and no skin= line", "[General]\nStayVisible=1\n", "skin", true,
       "Lyrafen.ini has no [skin] section, which Lyrafen reads when [General] has no skin= "
       "line, so every skin setting takes its default: the popup shows no text and its buttons "
       "cannot be pressed."},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Finding> findings = settingscheck::CheckSettingsFile(c.file, c.skinSection);
    ASSERT_EQ(findings.size(), 1u) << All(findings);
    EXPECT_EQ(findings[0].problem, c.problem);
    EXPECT_EQ(findings[0].text.rfind(c.says, 0), 0u) << findings[0].text;
  }
}

// What Lyrafen reads as it is meant, or never reads at all, is not reported.
TEST(SettingsFile, WhatIsReadAsWrittenIsNotReported) {
  const struct {
    const char* name;
    const char* file;
    const char* skinSection;
  } cases[] = {
      {"the shipped file", nullptr, "skin"},
      {"the shipped file in light mode", nullptr, "light"},
      {"a section named [auto] is a named skin", "[General]\nskin=auto\n[auto]\nTitle.left=8\n",
       "auto"},
      {"any case, spaces and quotes",
       "[GENERAL]\n  popupwindow.TOP = -50 \nskin = \"Dark\"\n[dark]\ntitle.left=\"88\"\n", "Dark"},
      {"text settings are not numbers", "[skin]\nFontName=12px Sans\nBgImage=skins\\bg2.bmp\n",
       "skin"},
      {"numbers of other bases", "[skin]\nFontColor.R=0xFF\nFontColor.G=+0\n", "skin"},
      {"other skins in the same file", "[skin]\nTitle.left=88\n[Spare]\nTitle.rigth=9\nFoo\n",
       "skin"},
      {"comments, blank lines, lines before any section",
       "; Lyrafen\r\nStray=1\r\n\r\n[skin]\r\n; Title.left=ninety\r\n# NextBtn.rigth=1\r\n",
       "skin"},
      {"an empty second section", "[skin]\nTitle.left=88\n[skin]\n", "skin"},
      {"no [General] at all", "[skin]\nTitle.left=88\n", "skin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        c.file ? c.file : defaultskin::SettingsText(defaultskin::Layout());
    EXPECT_EQ(All(settingscheck::CheckSettingsFile(file, c.skinSection)), "");
  }
}

TEST(SettingsFile, EveryMistakeIsReportedInFileOrder) {
  const std::vector<Finding> findings = settingscheck::CheckSettingsFile(
      "[General]\nAlphaBlendValue=high\nFontName=Arial\n[skin]\nTitle.left=ninety\n"
      "NextBtn.rigth=1\n",
      "skin");
  ASSERT_EQ(findings.size(), 4u) << All(findings);
  const char* lines[] = {"line 2: AlphaBlendValue=high", "line 3: FontName belongs in [skin]",
                         "line 5: Title.left=ninety", "line 6: NextBtn.rigth"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NE(findings[i].text.find(lines[i]), std::string::npos) << findings[i].text;
}

TEST(SettingsFile, MissingOrSavedByNotepadAsText) {
  Finding none = settingscheck::MissingSettingsFile("C:\\MySkin\\", false);
  EXPECT_FALSE(none.problem);
  EXPECT_EQ(none.text,
            "There is no Lyrafen.ini in C:\\MySkin\\, so Lyrafen uses its defaults, in which "
            "every box is empty: the popup shows no text and its buttons cannot be pressed.");
  Finding text = settingscheck::MissingSettingsFile("C:\\MySkin\\", true);
  EXPECT_TRUE(text.problem);
  EXPECT_EQ(text.text,
            "There is no Lyrafen.ini in C:\\MySkin\\, but there is a Lyrafen.ini.txt: Notepad "
            "added .txt to the name when it saved the file, and Windows hides that ending, so "
            "the file looks like Lyrafen.ini. Rename it to Lyrafen.ini (in File Explorer, turn "
            "on View > File name extensions to see the whole name). Until then Lyrafen uses its "
            "defaults, in which every box is empty: the popup shows no text and its buttons "
            "cannot be pressed.");
}

// Lyrafen passes over a settings file larger than 1 MiB as if it were not there; the finding
// says so with the file's size, however large.
TEST(SettingsFile, LargerThan1MiBIsNotRead) {
  const struct {
    uint64_t size;
    bool read;
  } cases[] = {
      {0, true},
      {4096, true},
      {1048575, true},
      {1048576, true},
      {1048577, false},
      {50331648, false},           // the 48 MB file that held the host's start-up
      {uint64_t(1) << 32, false},  // past 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(settingscheck::SettingsFileRead(c.size), c.read);
    if (c.read) continue;
    const Finding f = settingscheck::TooLargeSettingsFile("C:\\MySkin\\", c.size);
    EXPECT_TRUE(f.problem);
    const std::string start = "C:\\MySkin\\Lyrafen.ini is " + std::to_string(c.size) + " bytes,";
    EXPECT_EQ(f.text.rfind(start, 0), 0u) << f.text;
  }
  EXPECT_EQ(settingscheck::TooLargeSettingsFile("C:\\MySkin\\", 1048577).text,
            "C:\\MySkin\\Lyrafen.ini is 1048577 bytes, and Lyrafen does not read a settings file "
            "larger than 1 MiB (1048576 bytes): it passes this one over as if it were not there, "
            "so every setting takes its default and every box is empty: the popup shows no text "
            "and its buttons cannot be pressed. A settings file is a few kilobytes: remove "
            "what made this one so large (lines pasted in again and again, or something that is "
            "not settings at all), or start again from the Lyrafen.ini that comes with Lyrafen.");
}

TEST(FontName, AFaceTheSystemLacksIsNamedWithItsStandIn) {
  const struct {
    const char* name;
    settingscheck::FontFacts font;
    const char* says;  // null: nothing to say
  } cases[] = {
      {"there", {"Segoe UI", 40, true, "Segoe UI"}, nullptr},
      {"a stand-in of the same name", {"MS Shell Dlg", 40, false, "MS Shell Dlg"}, nullptr},
      {"missing",
       {"Helvetica Neue", 71, false, "Arial"},
       "Lyrafen.ini line 71: FontName=Helvetica Neue names a font this system does not have: "
       "the text is drawn in Arial instead. Install the font, or name one that every Windows "
       "has, such as Tahoma, Arial or Segoe UI."},
      {"the default face missing where the preview runs",
       {"Tahoma", 0, false, "DejaVu Sans"},
       "[Dark] has no FontName, so Lyrafen asks for Tahoma, a font that Windows has but this "
       "system does not: these pictures show the text in DejaVu Sans, the popup on Windows in "
       "Tahoma."},
      {"a Windows face missing where the preview runs",
       {"segoe ui", 12, false, "DejaVu Sans"},
       "Lyrafen.ini line 12: FontName=segoe ui names a font that Windows has but this system "
       "does not: these pictures show the text in DejaVu Sans, the popup on Windows in segoe "
       "ui."},
      {"no face reported", {"Nowhere", 5, false, ""}, "the text is drawn in another face instead"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Finding> findings = settingscheck::CheckFont(c.font, "Dark");
    if (!c.says) {
      EXPECT_EQ(All(findings), "");
      continue;
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(findings[0].problem) << "the popup still shows its lines";
    EXPECT_NE(findings[0].text.find(c.says), std::string::npos) << findings[0].text;
  }
}

}  // namespace
