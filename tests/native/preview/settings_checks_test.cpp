/*
 * Runs the settings checker on small settings files written as string literals and compares the
 * findings it returns with the sentences a user would read. Most tests are tables: a row holds the
 * input and the expected text, and a loop checks the rows one by one under a SCOPED_TRACE that
 * names the row. A finding has a text and a problem flag, which separates mistakes from mere
 * notes, and the tables of faulty files check both. File text, file sizes, the number of monitors
 * and the facts about a font are passed in by the tests rather than taken from the machine.
 * Wording and line numbers are pinned here, so a changed message in the checker needs its row
 * changed too.
 */
#include "settings_checks.h"

#include <gtest/gtest.h>

#include "default_skin.h"

namespace {

using skin::Finding;

// Joins findings into one string, a line for each, for failure messages and for comparing whole
// results at once. No findings give an empty string, which is how the tests below state that
// nothing was reported.
std::string All(const std::vector<Finding>& findings) {
  std::string all;
  // The brackets around the choice are needed because + binds tighter than ?:, and without them
  // the text would not follow both prefixes.
  for (const Finding& f : findings) all += (f.problem ? "problem: " : "note: ") + f.text + "\n";
  return all;
}

// One faulty file and the single finding it must give. The section in use is handed over
// separately from the text, so a row has to keep it in step with its own skin= line: skin=Dark
// goes with "Dark", and skin=auto with the section of one of the two modes.
struct FileCase {
  const char* name;
  const char* file;
  const char* skinSection;  // as the plug-in read skin= in [General]
  // True where the line does not do what it says, false for a note. The two rows with a key set
  // twice show the difference: 88 then 90 loses a value and is a problem, 88 then 88 changes
  // nothing and is a note.
  bool problem;
  const char* says;  // the whole finding; the file has no other
};

// Covers mistakes that can be seen from the lines themselves: numbers that do not parse, unknown
// or misplaced keys, lines without =, repeated keys and sections, and section names that lead
// nowhere. Values that parse but fall outside their range have their own test further down.
TEST(SettingsFile, EachMistakeNamesTheLineAndWhatToDo) {
  // Each row holds exactly one mistake, so a file that sets a key in [General] still carries an
  // empty [skin], whose absence would be a second finding. Lines count from 1, and \r\n ends one
  // line just as \n does. In the row that is too large, 4294967297 is 2^32 + 1, so 32 bits keep
  // only the 1. Findings repeat keys and section names in the file's own spelling, as in
  // title.left or [general], although they are matched in any case.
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
      // Options... always opens the settings now: whatever the key says, and wherever.
      {"SettingsDialog=1, as files of the first dialog had it",
       "[General]\nStayVisible=1\nSettingsDialog=1\n[skin]\n", "skin", false,
       "Lyrafen.ini line 3: SettingsDialog is no longer read: iTunes' Options... for Lyrafen "
       "always opens the settings, whatever the line says. You can take the line out."},
      {"SettingsDialog=0", "[General]\nsettingsdialog=0\n[skin]\n", "skin", false,
       "Lyrafen.ini line 2: settingsdialog is no longer read: iTunes' Options... for Lyrafen "
       "always opens the settings, whatever the line says."},
      {"SettingsDialog in the skin section", "[skin]\nTitle.left=88\nSettingsDialog=1\n",
       "skin", false, "Lyrafen.ini line 3: SettingsDialog is no longer read:"},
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
  // A failed ASSERT returns from the whole test, so a row with the wrong number of findings also
  // keeps the later rows from running, while a failed EXPECT lets them go on.
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the number of monitors. No row in this table sets Monitor, so a plain 1
    // will do.
    const std::vector<Finding> findings =
        settingscheck::CheckSettingsFile(c.file, c.skinSection, 1);
    // Must come before findings[0] is read, since an empty vector has no such element. On failure
    // it prints every finding, which shows what was reported in place of the expected one.
    ASSERT_EQ(findings.size(), 1u) << All(findings);
    EXPECT_EQ(findings[0].problem, c.problem);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. A
    // row may therefore stop early, as the one that ends at "is no longer read:" does.
    EXPECT_EQ(findings[0].text.rfind(c.says, 0), 0u) << findings[0].text;
  }
}

// What Lyrafen reads as it is meant, or never reads at all, is not reported.
TEST(SettingsFile, WhatIsReadAsWrittenIsNotReported) {
  // These rows guard against false alarms, and several sit just beside a mistake tested above. A
  // second [skin] is reported when it has lines that get lost, but not when it is empty.
  // Title.rigth is reported in the section in use, but not in [Spare]. The range row uses the
  // outermost values accepted without a finding: 0 and 255 for a byte, -1 for Monitor and 100 for
  // PopupDuration.
  const struct {
    const char* name;
    // Null stands for the default settings text, which the loop generates. It is checked once for
    // each of its sections "skin" and "light".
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
      {"values at the ends of their ranges",
       "[General]\nAlphaBlendValue=0\nMonitor=-1\nPopupDuration=100\nPlaceWithin=WorkArea\n"
       "[skin]\nFontColor.R=255\nFontColor.G=0\nTransparentColor.B=255\n",
       "skin"},
      {"the main monitor and the one there is",
       "[General]\nMonitor=0\nPlaceWithin=screen\n[skin]\n[Other]\n[General]\n", "skin"},
      {"monitor 1 of 1", "[General]\nMonitor=1\nPlaceWithin=\n[skin]\n", "skin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is built from a default Layout rather than copied here, so a change to the
    // generated settings that the checker would object to fails this test.
    const std::string file =
        c.file ? c.file : defaultskin::SettingsText(defaultskin::Layout());
    // Comparing the joined text with an empty string, instead of counting findings, makes a
    // failure print the unwanted messages.
    EXPECT_EQ(All(settingscheck::CheckSettingsFile(file, c.skinSection, 1)), "");
  }
}

// A number Lyrafen reads as written but takes otherwise: only its low byte, a display time
// bounded or in other units, a monitor that is not there; and a place it does not know.
TEST(SettingsFile, ValuesThatWrapOrAreOutOfRange) {
  // Keeping the low byte means value modulo 256: 300 - 256 = 44, 256 gives 0, -1 gives 255 and -2
  // gives 254. A display time is read from its leading digits and then raised to at least 100 ms:
  // 3s is read as 3 and shown for 100 ms, whereas 120 sec is read as 120 and stays 120 ms. A
  // negative time is not raised to 100 but takes the default of 3000. The advice multiplies
  // seconds by 1000, so 2.5 Seconds becomes 2500.
  const struct {
    const char* name;
    const char* file;
    // How many monitors the checker is told there are. It decides what a positive Monitor means: 3
    // of 2 is only a note, because the same file may suit another system, while -2 fits no system
    // and is a problem.
    int monitors;
    bool problem;
    const char* says;  // the whole finding; the file has no other
  } cases[] = {
      {"opacity past 255", "[General]\nStayVisible=1\nAlphaBlendValue=300\n[skin]\n", 1, true,
       "Lyrafen.ini line 3: AlphaBlendValue=300 is outside 0 to 255: Lyrafen keeps only its low "
       "byte and reads it as 44, an opacity of 44 out of 255. Write a value from 0 (invisible) "
       "to 255 (opaque)."},
      {"opacity of 256", "[General]\nAlphaBlendValue=256\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: AlphaBlendValue=256 is outside 0 to 255: Lyrafen keeps only its low "
       "byte and reads it as 0, an opacity of 0 out of 255."},
      {"negative opacity", "[General]\nAlphaBlendValue=-1\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: AlphaBlendValue=-1 is outside 0 to 255: Lyrafen keeps only its low "
       "byte and reads it as 255,"},
      {"colour past 255", "[skin]\nFontColor.R=300\n", 1, true,
       "Lyrafen.ini line 2: FontColor.R=300 is outside 0 to 255: Lyrafen keeps only its low byte "
       "and reads it as 44. Write a value from 0 to 255."},
      {"negative colour key, in any case", "[General]\n[SKIN]\ntransparentcolor.b=-2\n", 1, true,
       "Lyrafen.ini line 3: transparentcolor.b=-2 is outside 0 to 255: Lyrafen keeps only its "
       "low byte and reads it as 254."},
      {"a place it does not know", "[General]\nPlaceWithin=work area\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PlaceWithin=work area is neither screen nor workarea, so Lyrafen "
       "measures the popup's place from the edges of the whole screen. Write "
       "PlaceWithin=workarea to keep the taskbar free, or PlaceWithin=screen."},
      {"a monitor beyond those here", "[General]\nMonitor=3\n[skin]\n", 2, false,
       "Lyrafen.ini line 2: Monitor=3, but this system has 2 monitors (counted with "
       "EnumDisplayMonitors where the checker runs), so here Lyrafen puts the popup on the main "
       "monitor; on a system with 3 monitors or more it goes on monitor 3. Write 0 for the main "
       "monitor, 1 to 2 for one of them, or -1 for the one iTunes' window is on."},
      {"monitor 2 of 1", "[General]\nMonitor=2\n[skin]\n", 1, false,
       "Lyrafen.ini line 2: Monitor=2, but this system has 1 monitor (counted with"},
      {"no monitor at all", "[General]\nMonitor=-2\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: Monitor=-2 is not a monitor, so Lyrafen puts the popup on the main "
       "monitor. Write 0 for the main monitor, 1 to 1 for one of them, or -1 for the one "
       "iTunes' window is on."},
      {"seconds", "[General]\nPopupDuration=3s\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=3s has a unit, but Lyrafen reads only the 3 at its "
       "start, as milliseconds, so it shows the popup for 100 ms. PopupDuration is in "
       "milliseconds: write PopupDuration=3000."},
      {"seconds in words, a fraction", "[General]\nPopupDuration=2.5 Seconds\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=2.5 Seconds has a unit, but Lyrafen reads only the 2 "
       "at its start, as milliseconds, so it shows the popup for 100 ms. PopupDuration is in "
       "milliseconds: write PopupDuration=2500."},
      {"many seconds", "[General]\nPopupDuration=120 sec\n[skin]\n", 1, true,
       "so it shows the popup for 120 ms. PopupDuration is in milliseconds: write "
       "PopupDuration=120000."},
      {"milliseconds", "[General]\nPopupDuration=3000ms\n[skin]\n", 1, false,
       "Lyrafen.ini line 2: PopupDuration=3000ms has a unit: Lyrafen reads only the 3000 at its "
       "start, as milliseconds, which is what it says. PopupDuration is always in "
       "milliseconds: write PopupDuration=3000."},
      {"a unit it does not know", "[General]\nPopupDuration=3min\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=3min is not a whole number: Lyrafen reads only the 3 "
       "at its start. Write PopupDuration=3 if that is what you mean."},
      {"seconds without a unit", "[General]\nPopupDuration=5\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=5 is shorter than 100 ms, so Lyrafen shows the popup "
       "for 100 ms, too short to read. PopupDuration is in milliseconds: for 5 seconds write "
       "PopupDuration=5000."},
      {"one second", "[General]\nPopupDuration=1\n[skin]\n", 1, true,
       "for 1 second write PopupDuration=1000."},
      {"no time", "[General]\nPopupDuration=0\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=0 is shorter than 100 ms, so Lyrafen shows the popup "
       "for 100 ms, too short to read. PopupDuration is in milliseconds: write "
       "PopupDuration=3000 for three seconds."},
      {"a negative time", "[General]\nPopupDuration=-5\n[skin]\n", 1, true,
       "Lyrafen.ini line 2: PopupDuration=-5 is below 0, so Lyrafen shows the popup for 3000 "
       "ms, its default. PopupDuration is in milliseconds: write PopupDuration=3000 for three "
       "seconds."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The section is "skin" for all rows, including the one whose file spells it [SKIN], so that
    // row also relies on section names matching in any case.
    const std::vector<Finding> findings =
        settingscheck::CheckSettingsFile(c.file, "skin", c.monitors);
    ASSERT_EQ(findings.size(), 1u) << All(findings);
    EXPECT_EQ(findings[0].problem, c.problem);
    const std::string says = c.says;
    // An expectation that opens with the file and line must stand at the start of the finding. The
    // rows for many seconds and for one second give only the part that differs from their
    // neighbours, and that may stand anywhere in the text.
    if (says.rfind("Lyrafen.ini line", 0) == 0)
      EXPECT_EQ(findings[0].text.rfind(says, 0), 0u) << findings[0].text;
    else
      EXPECT_NE(findings[0].text.find(says), std::string::npos) << findings[0].text;
  }
}

// A UTF-16 file with its mark is checked as the plug-in reads it, line for line as the 8-bit
// one; without the mark the plug-in reads none of it, and that is the one finding.
TEST(SettingsFile, Utf16IsCheckedAsThePluginReadsIt) {
  const std::string text = "[General]\r\nAlphaBlendValue=300\r\n[skin]\r\nTitle.left=ninety\r\n";
  // Widens each character to two bytes by adding a zero byte, which is correct UTF-16 for ASCII.
  // The letter A, 0x41, becomes 00 41 in big-endian order and 41 00 in little-endian.
  auto utf16 = [&text](bool bigEndian, bool mark) {
    // Building the string from a literal works because neither mark contains a zero byte, at which
    // the copy would stop. The zero bytes of the text are appended as single characters for the
    // same reason.
    std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) {
      bytes += bigEndian ? '\0' : c;
      bytes += bigEndian ? c : '\0';
    }
    return bytes;
  };
  const std::string eightBit = All(settingscheck::CheckSettingsFile(text, "skin", 1));
  // Makes sure the 8-bit result really holds both findings. Without these two checks, the
  // comparison below would also pass if the checker found nothing in either encoding.
  ASSERT_NE(eightBit.find("line 2: AlphaBlendValue=300"), std::string::npos) << eightBit;
  ASSERT_NE(eightBit.find("line 4: Title.left=ninety"), std::string::npos) << eightBit;
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // Equality of the whole joined text covers wording, line numbers, order and flags in one step.
    EXPECT_EQ(All(settingscheck::CheckSettingsFile(utf16(bigEndian, true), "skin", 1)), eightBit);
    const std::vector<Finding> unmarked =
        settingscheck::CheckSettingsFile(utf16(bigEndian, false), "skin", 1);
    ASSERT_EQ(unmarked.size(), 1u) << All(unmarked);
    EXPECT_TRUE(unmarked[0].problem);
    EXPECT_EQ(unmarked[0].text,
              "Lyrafen.ini is UTF-16 text without the byte-order mark that tells Windows so, and "
              "Windows does not read such a file as settings: every setting takes its default, "
              "and every box is empty: the popup shows no text and its buttons cannot be "
              "pressed. Save it again as ANSI, UTF-8, or Unicode (UTF-16 with its mark).");
  }
}

// Where each skin value stands, for the skin checks' line numbers, and the boxes a misspelt
// key leaves without the key it was meant to be.
TEST(SkinLines, EachValueItsLineAndTheBoxesAMisspeltKeyWasMeantFor) {
  // The numbers beside the lines are the expected results below, so a line added or removed here
  // shifts all that follow it.
  const std::string file =
      "[General]\n"                 // 1
      "skin=Dark\n"                 // 2
      "NextBtn.rigth=9\n"           // 3: in [General], not the skin's
      "[Dark]\n"                    // 4
      "PopupWindow.width=225\n"     // 5
      "bgimage=dark.bmp\n"          // 6
      "BgImage.2x=dark-2x.bmp\n"    // 7
      "Title.top=5\n"               // 8
      "Title.left=88\n"             // 9
      "Title.bottom=20\n"           // 10
      "Title.rigth=218\n"           // 11: Title.right meant, and missing
      "Album.lfet=88\n"             // 12: Album.left meant, but the section has it
      "Album.left=88\n"             // 13
      "PrevBtn.top=61\n"            // 14
      "PrevBtn.top=62\n"            // 15: again; the first is read
      "Color=1\n"                   // 16: nearest to no box key
      "[Spare]\n"
      "Artist.rigth=1\n";           // not the skin section
  skin::Description d;
  settingscheck::FindSkinLines(file, "Dark", d);
  EXPECT_EQ(d.lines.popupWidth, 5);
  // The section has no PopupWindow.height, and 0 stands for a value without a line. Real lines
  // count from 1, so the two cannot be confused.
  EXPECT_EQ(d.lines.popupHeight, 0);
  EXPECT_EQ(d.lines.bgImage, 6);
  EXPECT_EQ(d.lines.bgImage2x, 7);
  const int title[] = {8, 9, 10, 0};
  for (int side = 0; side < skin::kSideCount; ++side)
    EXPECT_EQ(d.lines.boxes[skin::kTitle][side], title[side]) << side;
  EXPECT_EQ(d.lines.boxes[skin::kAlbum][skin::kLeftSide], 13);
  EXPECT_EQ(d.lines.boxes[skin::kPrevBtn][skin::kTopSide], 14);
  // Title alone may be marked. NextBtn.rigth stands in [General], Album.lfet has a correct
  // Album.left beside it, Color resembles no box key, and Artist.rigth belongs to a section not
  // asked for. Going through all members also catches a mark set on the wrong box.
  for (int m = 0; m < skin::kMemberCount; ++m) {
    SCOPED_TRACE(skin::MemberName(skin::Member(m)));
    EXPECT_EQ(d.misspelt[m], m == skin::kTitle);
  }
  // Read again for another section, nothing of the first stays.
  settingscheck::FindSkinLines(file, "Spare", d);
  // The same description is passed in again on purpose. [Spare] holds nothing but Artist.rigth, so
  // any line number or mark left over from [Dark] would show here, and the artist box is now the
  // one marked.
  EXPECT_EQ(d.lines.bgImage, 0);
  EXPECT_EQ(d.lines.boxes[skin::kTitle][skin::kTopSide], 0);
  EXPECT_FALSE(d.misspelt[skin::kTitle]);
  EXPECT_TRUE(d.misspelt[skin::kArtist]);
}

// The other tables allow one finding to a file, so this is where several must appear together. The
// file mixes two kinds of mistake in each section, and the findings must follow the lines (2, 3,
// 5, 6) rather than be grouped by kind.
TEST(SettingsFile, EveryMistakeIsReportedInFileOrder) {
  const std::vector<Finding> findings = settingscheck::CheckSettingsFile(
      "[General]\nAlphaBlendValue=high\nFontName=Arial\n[skin]\nTitle.left=ninety\n"
      "NextBtn.rigth=1\n",
      "skin", 1);
  ASSERT_EQ(findings.size(), 4u) << All(findings);
  // Just enough of each message to identify its line and mistake, as the full wording is checked
  // in the tables above.
  const char* lines[] = {"line 2: AlphaBlendValue=high", "line 3: FontName belongs in [skin]",
                         "line 5: Title.left=ninety", "line 6: NextBtn.rigth"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NE(findings[i].text.find(lines[i]), std::string::npos) << findings[i].text;
}

// The second argument tells whether a Lyrafen.ini.txt was found in the folder. Having no settings
// file is allowed and gives only a note, but a file saved under the wrong name means that settings
// someone wrote are ignored, which is a problem. The folder is passed with its closing backslash,
// and the message repeats it as given.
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
  // The limit is inclusive: 1 MiB is 1024 * 1024 = 1048576 bytes, which is still read, and one
  // byte more is not. The last row needs the 64-bit size: cut to 32 bits, 2^32 would become 0 and
  // pass for an empty file.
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
    // Sizes that are read have no message to check, so only the refused ones go on to
    // TooLargeSettingsFile.
    if (c.read) continue;
    const Finding f = settingscheck::TooLargeSettingsFile("C:\\MySkin\\", c.size);
    EXPECT_TRUE(f.problem);
    // The size must appear in full, in plain digits without separators, which for the last row
    // means 4294967296.
    const std::string start = "C:\\MySkin\\Lyrafen.ini is " + std::to_string(c.size) + " bytes,";
    EXPECT_EQ(f.text.rfind(start, 0), 0u) << f.text;
  }
  // The loop compares only the start of the message, so its full wording is checked once, at the
  // smallest size that is refused.
  EXPECT_EQ(settingscheck::TooLargeSettingsFile("C:\\MySkin\\", 1048577).text,
            "C:\\MySkin\\Lyrafen.ini is 1048577 bytes, and Lyrafen does not read a settings file "
            "larger than 1 MiB (1048576 bytes): it passes this one over as if it were not there, "
            "so every setting takes its default and every box is empty: the popup shows no text "
            "and its buttons cannot be pressed. A settings file is a few kilobytes: remove "
            "what made this one so large (lines pasted in again and again, or something that is "
            "not settings at all), or start again from the Lyrafen.ini that comes with Lyrafen.");
}

// What is said depends on who lacks the font. A face that Windows itself has, such as Tahoma, is
// missing only where the preview runs, so the message concerns the pictures. For another face, the
// message tells the user to install it or name a different one.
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
    // Handled before the count below, which expects exactly one finding and would fail for a row
    // that should be silent.
    if (!c.says) {
      EXPECT_EQ(All(findings), "");
      continue;
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(findings[0].problem) << "the popup still shows its lines";
    // Searches the whole message rather than its start, because the row with an empty drawn face
    // gives only the middle of the sentence, where "another face" replaces the missing name.
    EXPECT_NE(findings[0].text.find(c.says), std::string::npos) << findings[0].text;
  }
}

}  // namespace
