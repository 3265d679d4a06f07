/*
 * Checks the rules behind the settings dialog without opening a window: where the user's file
 * lies, how stored values become what the dialog shows and back, and which keys are written.
 * Values typed go through BoundedValues, and ChangedEntries compares two sets of them and lists
 * the differences as key and text. Corners and monitors are tested in both directions, because a
 * value read and written back must keep its meaning. The last tests walk the table of controls,
 * whose order and identifiers the dialog depends on.
 */
#include "dialog/settings_dialog_rules.h"

#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "settings/settings_rules.h"

namespace {

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// The longest case fills the buffer exactly: 239 units, 8 for the folder and 12 for the file make
// 259. With 240 the folder alone would still fit, but both paths are refused together, so a caller
// never gets a folder without its file.
TEST(UserSettingsPaths, TheLyrafenFolderInAppData) {
  struct {
    std::u16string appData;
    bool found;
    std::u16string folder;
    const char* name;
  } cases[] = {
      {u"C:\\Users\\me\\AppData\\Roaming", true, u"C:\\Users\\me\\AppData\\Roaming\\Lyrafen",
       "as Windows sets it"},
      {u"C:\\Users\\me\\AppData\\Roaming\\\\", true, u"C:\\Users\\me\\AppData\\Roaming\\Lyrafen",
       "trailing backslashes are not doubled"},
      {u"D:\\\u65E5\u672C", true, u"D:\\\u65E5\u672C\\Lyrafen", "any character"},
      {u"", false, u"", "no APPDATA"},
      {u"\\", false, u"", "only a backslash"},
      // "\Lyrafen" and "\Lyrafen.ini" add 20 units; the buffer holds 259 and the terminator.
      {Repeat(u'a', 239), true, Repeat(u'a', 239) + u"\\Lyrafen", "the longest that fits"},
      {Repeat(u'a', 240), false, u"", "one more does not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t folder[kUserPathSize], file[kUserPathSize];
    // Both buffers start with a stray character, so the checks below show that a refusal empties
    // them and does not leave old text behind.
    folder[0] = u'x';
    file[0] = u'x';
    EXPECT_EQ(UserSettingsPaths(c.appData.c_str(), folder, file), c.found);
    EXPECT_EQ(std::u16string(folder), c.folder);
    EXPECT_EQ(std::u16string(file), c.found ? c.folder + u"\\Lyrafen.ini" : u"");
  }
  char16_t folder[kUserPathSize], file[kUserPathSize];
  EXPECT_FALSE(UserSettingsPaths(nullptr, folder, file));
}

// The sign of a position picks the edge: negative counts from the right or the bottom, and zero or
// more from the left or the top. So -25, -50 is the bottom right corner at distances 25 and 50.
// INT32_MIN has no positive counterpart, so its distance stops at INT32_MAX and it comes back as
// -INT32_MAX.
TEST(CornerPlace, ThePositionSettingsAsACornerAndDistances) {
  struct {
    int32_t left, top;
    Corner corner;
    int32_t across, upDown;
    int32_t leftAgain, topAgain;  // what the place is written back as
  } cases[] = {
      {-25, -50, kBottomRight, 25, 50, -25, -50},
      {0, 0, kTopLeft, 0, 0, 0, 0},
      {10, -1, kBottomLeft, 10, 1, 10, -1},
      {-1, 7, kTopRight, 1, 7, -1, 7},
      {5000, 20, kTopLeft, 5000, 20, 5000, 20},
      {INT32_MIN, INT32_MIN, kBottomRight, INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
    CornerPlace place = PlaceFromPosition(c.left, c.top);
    EXPECT_EQ(place.corner, c.corner);
    EXPECT_EQ(place.across, c.across);
    EXPECT_EQ(place.upDown, c.upDown);
    int32_t left = 0, top = 0;
    PositionFromPlace(place, &left, &top);
    EXPECT_EQ(left, c.leftAgain);
    EXPECT_EQ(top, c.topAgain);
  }
}

// A distance of 0 from the right or bottom has no stored form of its own, since 0 means the near
// edge, so it is written as -1. Negative distances are raised to 0 first: bottom right with -5
// across and 3 up gives -1 and -3.
TEST(CornerPlace, AFarEdgeIsAtLeastOnePixelAwayAndNothingIsNegative) {
  struct {
    CornerPlace place;
    int32_t left, top;
  } cases[] = {
      {{kBottomRight, 0, 0}, -1, -1},  // -0 would be the near edge
      {{kTopRight, 0, 0}, -1, 0},
      {{kBottomLeft, 0, 0}, 0, -1},
      {{kTopLeft, -5, -9}, 0, 0},
      {{kBottomRight, -5, 3}, -1, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.corner << ": " << c.place.across << ", "
                                    << c.place.upDown);
    // 99 is a result of none of the cases, so an output that was not written shows up.
    int32_t left = 99, top = 99;
    PositionFromPlace(c.place, &left, &top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

// Distances run between the window's edges and those of the given area, not from the desktop's
// origin. On the second monitor a window ending at 3180, 860 is 20 from the right edge 3200 and 20
// from the bottom edge 880. A window hanging over an edge gets distance 0 there: -30 on the left
// becomes 0, not a negative number that would later mean the other side.
TEST(CornerPlace, ADraggedPopupTakesTheNearestCorner) {
  const PaintRect screen = {0, 0, 1280, 1024};
  const PaintRect second = {1280, -200, 3200, 880};  // a monitor right of the main one
  struct {
    PaintRect window, area;
    Corner corner;
    int32_t across, upDown;
    const char* name;
  } cases[] = {
      {{1030, 889, 1255, 974}, screen, kBottomRight, 25, 50, "where the defaults put it"},
      {{40, 30, 265, 115}, screen, kTopLeft, 40, 30, "near the top left"},
      {{1000, 10, 1225, 95}, screen, kTopRight, 55, 10, "near the top right"},
      {{5, 900, 230, 985}, screen, kBottomLeft, 5, 39, "near the bottom left"},
      {{527, 469, 752, 554}, screen, kTopLeft, 527, 469, "the exact middle counts as top left"},
      {{-30, -10, 195, 75}, screen, kTopLeft, 0, 0, "dragged past the edges"},
      {{1100, 1000, 1325, 1085}, screen, kBottomRight, 0, 0, "past the far edges"},
      {{3000, 700, 3180, 860}, second, kBottomRight, 20, 20, "on another monitor"},
      {{1300, -190, 1500, -100}, second, kTopLeft, 20, 10, "its top left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CornerPlace place = PlaceOfWindow(c.window, c.area);
    EXPECT_EQ(place.corner, c.corner);
    EXPECT_EQ(place.across, c.across);
    EXPECT_EQ(place.upDown, c.upDown);
  }
}

// The baseline for the tests below. Clearing the struct first leaves the remaining switches at 0
// and the hotkey empty, so a case only has to name what it changes.
GeneralValues Defaults() {
  GeneralValues v = {};
  v.left = -25;
  v.top = -50;
  v.popupDuration = 3000;
  v.animationSteps = 15;
  v.alphaBlendValue = 196;
  v.stayVisible = 1;
  strcpy(v.skin, "skin");
  v.monitor = kMonitorAbsent;
  v.placeWithin = kPlaceWithinAbsent;
  return v;
}

// Each row edits two copies of the baseline: one as the user typed it, the other as it should come
// out. Numbers outside their range move to the nearer bound, so 300 for the opacity gives 255 and
// -4 gives 0. For a switch any value other than 0 means on, which is why -1 becomes 1.
TEST(BoundedValues, WhatWasTypedWithinTheBoundsOfTheSettings) {
  struct {
    const char* name;
    void (*type)(GeneralValues&);
    void (*expect)(GeneralValues&);
  } cases[] = {
      {"sane values stay", [](GeneralValues&) {}, [](GeneralValues&) {}},
      {"a display time below 100 ms", [](GeneralValues& v) { v.popupDuration = 20; },
       [](GeneralValues& v) { v.popupDuration = kMinPopupDuration; }},
      {"more fade steps than 64", [](GeneralValues& v) { v.animationSteps = 500; },
       [](GeneralValues& v) { v.animationSteps = kMaxFadeSteps; }},
      {"an opacity above 255", [](GeneralValues& v) { v.alphaBlendValue = 300; },
       [](GeneralValues& v) { v.alphaBlendValue = 255; }},
      {"an opacity below 0", [](GeneralValues& v) { v.alphaBlendValue = -4; },
       [](GeneralValues& v) { v.alphaBlendValue = 0; }},
      {"switches are 0 or 1",
       [](GeneralValues& v) {
         v.stayVisible = 7;
         v.keepWhileHovered = -1;
         v.quietWhenFullScreen = 2;
         v.textEllipsis = 0;
       },
       [](GeneralValues& v) {
         v.stayVisible = 1;
         v.keepWhileHovered = 1;
         v.quietWhenFullScreen = 1;
         v.textEllipsis = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralValues typed = Defaults(), expected = Defaults();
    c.type(typed);
    c.expect(expected);
    // The fields a row does not touch are compared as well, so bounding one value must not disturb
    // another. The position has no bounds here and passes through unchanged.
    GeneralValues bounded = BoundedValues(typed);
    EXPECT_EQ(bounded.popupDuration, expected.popupDuration);
    EXPECT_EQ(bounded.animationSteps, expected.animationSteps);
    EXPECT_EQ(bounded.alphaBlendValue, expected.alphaBlendValue);
    EXPECT_EQ(bounded.stayVisible, expected.stayVisible);
    EXPECT_EQ(bounded.keepWhileHovered, expected.keepWhileHovered);
    EXPECT_EQ(bounded.quietWhenFullScreen, expected.quietWhenFullScreen);
    EXPECT_EQ(bounded.textEllipsis, expected.textEllipsis);
    EXPECT_EQ(bounded.left, expected.left);
    EXPECT_EQ(bounded.top, expected.top);
  }
}

// Runs ChangedEntries and gathers its output in a map, so that a case can be compared without
// regard to order. The array has room for one entry per key, the most that can come back.
std::map<std::string, std::string> Entries(const GeneralValues& before,
                                           const GeneralValues& after) {
  SettingEntry entries[kGeneralKeyCount];
  int count = ChangedEntries(before, after, entries);
  std::map<std::string, std::string> written;
  for (int n = 0; n < count; ++n) written[entries[n].key] = entries[n].text;
  // A repeated key would overwrite its earlier text in the map and make it smaller than the count.
  EXPECT_EQ(written.size(), size_t(count)) << "no key twice";
  return written;
}

// Only differences are returned, so keys the user left alone stay out of the file. Switches are
// compared as on or off: 1 against 5 is no change and writes nothing. Special monitors and areas
// have their own spellings, such as -1 and workarea.
TEST(ChangedEntries, OnlyTheKeysThatChangedWithTheirTexts) {
  typedef std::map<std::string, std::string> Written;
  struct {
    const char* name;
    void (*change)(GeneralValues&);
    Written written;
  } cases[] = {
      {"nothing changed", [](GeneralValues&) {}, {}},
      {"the corner", [](GeneralValues& v) { v.left = 40; v.top = 30; },
       {{"PopupWindow.left", "40"}, {"PopupWindow.top", "30"}}},
      {"a negative position", [](GeneralValues& v) { v.top = -2147483647; },
       {{"PopupWindow.top", "-2147483647"}}},
      {"timing and opacity",
       [](GeneralValues& v) {
         v.popupDuration = 5000;
         v.animationSteps = 0;
         v.alphaBlendValue = 255;
       },
       {{"PopupDuration", "5000"}, {"OnOffAnimationSteps", "0"}, {"AlphaBlendValue", "255"}}},
      {"every switch",
       [](GeneralValues& v) {
         v.stayVisible = 0;
         v.keepWhileHovered = 1;
         v.quietWhenFullScreen = 1;
         v.textEllipsis = 1;
       },
       {{"StayVisible", "0"},
        {"KeepWhileHovered", "1"},
        {"QuietWhenFullScreen", "1"},
        {"TextEllipsis", "1"}}},
      {"a switch that is on either way", [](GeneralValues& v) { v.stayVisible = 5; }, {}},
      {"the skin section, as it is spelt", [](GeneralValues& v) { strcpy(v.skin, "Blue Night"); },
       {{"skin", "Blue Night"}}},
      {"a monitor and the work area",
       [](GeneralValues& v) {
         v.monitor = 2;
         v.placeWithin = kPlaceWithinWorkArea;
       },
       {{"Monitor", "2"}, {"PlaceWithin", "workarea"}}},
      {"iTunes' monitor and the whole screen",
       [](GeneralValues& v) {
         v.monitor = kMonitorOfHost;
         v.placeWithin = kPlaceWithinScreen;
       },
       {{"Monitor", "-1"}, {"PlaceWithin", "screen"}}},
      {"a hotkey pressed", [](GeneralValues& v) { strcpy(v.showHotkey, "Win+Shift+F8"); },
       {{"ShowHotkey", "Win+Shift+F8"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralValues after = Defaults();
    // The change is applied to a fresh baseline, so no case sees the edits of the one before it.
    c.change(after);
    EXPECT_EQ(Entries(Defaults(), after), c.written);
  }
  // Cleared, it is written empty: that turns off the shipped file's combination.
  GeneralValues shipped = Defaults();
  strcpy(shipped.showHotkey, "Ctrl+Alt+Shift+F8");
  EXPECT_EQ(Entries(shipped, Defaults()), (Written{{"ShowHotkey", ""}}));
}

// Every field differs from the baseline, so all the keys must come back and fill the array to its
// last place. Adding a key means extending both this initializer, which goes by the order of the
// fields, and the list of names below.
TEST(ChangedEntries, EveryKeyAtOnceFitsAndComesInTheGuidesOrder) {
  GeneralValues after = {1, 2, 3, 4, 5, 0, 1, 1, 1, "other", 0, kPlaceWithinScreen, "Ctrl+Alt+F8"};
  SettingEntry entries[kGeneralKeyCount];
  // A shorter result has to stop the test, because the loop below reads all the entries and those
  // past the count would not be filled.
  ASSERT_EQ(ChangedEntries(Defaults(), after, entries), kGeneralKeyCount);
  const char* order[] = {"StayVisible",     "PopupDuration",       "PopupWindow.top",
                         "PopupWindow.left", "OnOffAnimationSteps", "AlphaBlendValue",
                         "skin",             "KeepWhileHovered",    "QuietWhenFullScreen",
                         "TextEllipsis",     "Monitor",             "PlaceWithin",
                         "ShowHotkey"};
  for (int n = 0; n < kGeneralKeyCount; ++n) EXPECT_STREQ(entries[n].key, order[n]);
}

// The list holds the main monitor at 0, the numbered monitors at their own numbers, and iTunes'
// monitor last, at the count plus 1. With two monitors that last choice is 3, so a stored monitor
// number 3 must not be taken for it: it falls back to 0, as do an absent and an unknown negative
// value.
TEST(MonitorChoice, TheMainMonitorEachMonitorThenITunesOne) {
  struct {
    int32_t monitors;
    int32_t monitor;
    int32_t choice;
    int32_t monitorAgain;  // what that choice is written as
  } cases[] = {
      {2, kMonitorPrimary, 0, kMonitorPrimary},
      {2, 1, 1, 1},
      {2, 2, 2, 2},
      {2, kMonitorOfHost, 3, kMonitorOfHost},
      {2, 3, 0, kMonitorPrimary},  // a monitor that is not there: the main one
      {2, kMonitorAbsent, 0, kMonitorPrimary},
      {2, -7, 0, kMonitorPrimary},
      {1, 1, 1, 1},
      {1, kMonitorOfHost, 2, kMonitorOfHost},
      {0, kMonitorOfHost, 1, kMonitorOfHost},  // Windows listed none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monitors << " monitors, Monitor=" << c.monitor);
    // The two extra choices are there even when no monitor is listed.
    EXPECT_EQ(MonitorChoiceCount(c.monitors), (c.monitors > 0 ? c.monitors : 0) + 2);
    EXPECT_EQ(ChoiceOfMonitor(c.monitor, c.monitors), c.choice);
    EXPECT_EQ(MonitorOfChoice(c.choice, c.monitors), c.monitorAgain);
  }
}

// The layout: what a reviewer of a dialog looks for and easily misses.
bool TakesInput(DialogControlKind kind) {
  // Arrows are left out because they serve the number field before them and are not a stop of
  // their own.
  return kind != kControlLabel && kind != kControlGroup && kind != kControlArrows;
}

// Each control keeps a margin of 7 units to the dialog's edges. Group boxes must keep it too, but
// they are left out of the overlap check, since they are drawn around other controls.
TEST(SettingsDialogLayout, EveryControlLiesInsideTheDialogAndNoneOverlaps) {
  for (int a = 0; a < kSettingsDialogControlCount; ++a) {
    const DialogControl& c = kSettingsDialogControls[a];
    if (c.kind == kControlArrows) continue;  // placed by the system on its field's edge
    SCOPED_TRACE(testing::Message() << "control " << a);
    EXPECT_GE(c.x, 7);
    EXPECT_GE(c.y, 7);
    EXPECT_LE(c.x + c.width, kSettingsDialogWidth - 7);
    EXPECT_LE(c.y + c.height, kSettingsDialogHeight - 7);
    if (c.kind == kControlGroup) continue;
    // Starting after the first control of the pair compares each pair once and no control with
    // itself.
    for (int b = a + 1; b < kSettingsDialogControlCount; ++b) {
      const DialogControl& d = kSettingsDialogControls[b];
      if (d.kind == kControlGroup || d.kind == kControlArrows) continue;
      // Two boxes are apart if one ends at or before the start of the other in either direction,
      // so touching edges are allowed.
      bool apart = c.x + c.width <= d.x || d.x + d.width <= c.x || c.y + c.height <= d.y ||
                   d.y + d.height <= c.y;
      EXPECT_TRUE(apart) << "overlaps control " << b;
    }
  }
}

// Mnemonics are the characters after an ampersand, gathered over the whole table because they
// share one dialog. A label cannot take the focus, so its key passes on to the next control, which
// makes the order of the table part of the behaviour: putting a control between a label and its
// field breaks the shortcut.
TEST(SettingsDialogLayout, MnemonicsAreUniqueAndEachLabelLeadsToAField) {
  std::set<char16_t> seen;
  for (int n = 0; n < kSettingsDialogControlCount; ++n) {
    const DialogControl& c = kSettingsDialogControls[n];
    if (!c.text) continue;
    for (const char16_t* p = c.text; *p; ++p) {
      if (*p != u'&') continue;
      // Capitals are folded to small letters, because the keyboard shortcut does not tell them
      // apart: S and s would clash.
      char16_t key = p[1] >= u'A' && p[1] <= u'Z' ? char16_t(p[1] - u'A' + u'a') : p[1];
      SCOPED_TRACE(testing::Message() << "control " << n << " key " << char(key));
      EXPECT_TRUE(seen.insert(key).second) << "a second control with this mnemonic";
      if (c.kind == kControlLabel) {
        // Guards the read of the next control, which a label at the end of the table would not
        // have.
        ASSERT_LT(n + 1, kSettingsDialogControlCount);
        EXPECT_TRUE(TakesInput(kSettingsDialogControls[n + 1].kind))
            << "the label's mnemonic moves the focus to the control after it";
      }
    }
  }
  // Keeps the test from passing on a table whose texts have lost their mnemonics.
  EXPECT_GE(seen.size(), 10u);
}

// Controls that are never looked up may share kIdStatic; the others need an identifier of their
// own, or a lookup by identifier could reach the wrong one.
TEST(SettingsDialogLayout, OneDefaultButtonAndEveryFieldHasItsIdentifier) {
  int defaults = 0;
  std::set<int32_t> ids;
  for (int n = 0; n < kSettingsDialogControlCount; ++n) {
    const DialogControl& c = kSettingsDialogControls[n];
    if (c.kind == kControlDefaultButton) {
      ++defaults;
      EXPECT_EQ(c.id, kIdOk);
    }
    if (c.id == kIdStatic) {
      EXPECT_FALSE(TakesInput(c.kind)) << "control " << n << " cannot be found";
      continue;
    }
    EXPECT_TRUE(ids.insert(c.id).second) << "identifier " << c.id << " twice";
    if (c.kind == kControlArrows) {
      // Arrows cannot come first, since the next check reads the control before them.
      ASSERT_GT(n, 0);
      EXPECT_EQ(kSettingsDialogControls[n - 1].kind, kControlNumber)
          << "arrows take the control before them as their field";
    }
  }
  EXPECT_EQ(defaults, 1);
  EXPECT_TRUE(ids.count(kIdCancel));
}

}  // namespace
