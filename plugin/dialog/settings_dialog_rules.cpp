/*
 * Converts between stored settings and what the dialog's controls show, and supplies the dialog's
 * captions and layout as constant tables. A Monitor value goes to a list index through
 * ChoiceOfMonitor and comes back through MonitorOfChoice. BoundedValues corrects a copy of the
 * typed values, and ChangedEntries compares two sets and gives the differences as key and text
 * pairs. ChangedEntries corrects no numbers itself, so a set has to be bounded before it is
 * compared. The functions keep no state between calls and touch no window or file.
 */
#include "dialog/settings_dialog_rules.h"

#include <cstdio>
#include <cstring>

#include "settings/settings_rules.h"

namespace {


// Any nonzero value counts as on, so a file that holds 5 and a ticked box that gives 1 compare as
// equal.
int32_t Switch(int32_t value) { return value != 0 ? 1 : 0; }

void PutNumber(SettingEntry& entry, const char* key, int32_t value) {
  entry.key = key;
  snprintf(entry.text, sizeof entry.text, "%d", int(value));
}

}  // namespace

// The two extra choices are the main monitor at index 0 and the host's monitor at the last index.
// Two monitors give 4 choices, 0 to 3; a negative count is taken as none and gives 2.
int32_t MonitorChoiceCount(int32_t monitors) { return (monitors > 0 ? monitors : 0) + 2; }

// The host's monitor is tested first because its constant is a marker, not a position in the list.
// With two monitors it gives 3, monitor 2 gives 2, and monitor 5 falls back to 0.
int32_t ChoiceOfMonitor(int32_t monitor, int32_t monitors) {
  if (monitor == kMonitorOfHost) return MonitorChoiceCount(monitors) - 1;
  return monitor >= 1 && monitor <= monitors ? monitor : 0;
}

// Undoes ChoiceOfMonitor only when given the same monitor count, since the last index moves with
// it: choice 3 is the host's monitor when there are two, but monitor 3 when there are three. An
// index outside the list, such as -1 for no selection, gives the main monitor. A number too high
// for the list does not survive the round trip: 5 of 2 shows as 0 and comes back as
// kMonitorPrimary.
int32_t MonitorOfChoice(int32_t choice, int32_t monitors) {
  if (choice == MonitorChoiceCount(monitors) - 1) return kMonitorOfHost;
  return choice >= 1 && choice <= monitors ? choice : kMonitorPrimary;
}

GeneralValues BoundedValues(const GeneralValues& typed) {
  GeneralValues v = typed;
  v.popupDuration = PopupDurationSetting(typed.popupDuration);
  v.animationSteps = FadeStepsSetting(typed.animationSteps);
  // Clamped at both ends: -5 becomes 0, 300 becomes 255, and 200 stays.
  v.alphaBlendValue = typed.alphaBlendValue < 0     ? 0
                      : typed.alphaBlendValue > 255 ? 255
                                                    : typed.alphaBlendValue;
  v.stayVisible = Switch(typed.stayVisible);
  v.keepWhileHovered = Switch(typed.keepWhileHovered);
  v.quietWhenFullScreen = Switch(typed.quietWhenFullScreen);
  v.textEllipsis = Switch(typed.textEllipsis);
  // Ends both texts inside their arrays whatever the caller filled them with, because
  // ChangedEntries prints them with "%s", which reads up to a zero.
  v.skin[kSkinNameSize - 1] = '\0';
  v.showHotkey[kSkinNameSize - 1] = '\0';
  return v;
}

// Each key is tested once and adds at most one entry, so the 13 tests cannot overrun the array. A
// new key needs kGeneralKeyCount raised with it. Entries from the returned count on are left as
// they were.
int ChangedEntries(const GeneralValues& before, const GeneralValues& after,
                   SettingEntry (&entries)[kGeneralKeyCount]) {
  int n = 0;
  // Takes the next free entry only when the values differ, which keeps the filled entries together
  // at the front. It shares n with the text keys below, so the order of the calls is the order of
  // the entries.
  auto number = [&](const char* key, int32_t was, int32_t is) {
    if (was != is) PutNumber(entries[n++], key, is);
  };
  number("StayVisible", Switch(before.stayVisible), Switch(after.stayVisible));
  number("PopupDuration", before.popupDuration, after.popupDuration);
  number("PopupWindow.top", before.top, after.top);
  number("PopupWindow.left", before.left, after.left);
  number("OnOffAnimationSteps", before.animationSteps, after.animationSteps);
  number("AlphaBlendValue", before.alphaBlendValue, after.alphaBlendValue);
  // Compared byte by byte, so a change of case alone counts as a change.
  if (strncmp(before.skin, after.skin, kSkinNameSize) != 0) {
    entries[n].key = "skin";
    snprintf(entries[n].text, sizeof entries[n].text, "%s", after.skin);
    ++n;
  }
  number("KeepWhileHovered", Switch(before.keepWhileHovered), Switch(after.keepWhileHovered));
  number("QuietWhenFullScreen", Switch(before.quietWhenFullScreen),
         Switch(after.quietWhenFullScreen));
  number("TextEllipsis", Switch(before.textEllipsis), Switch(after.textEllipsis));
  number("Monitor", before.monitor, after.monitor);
  // There is no text for an absent value, so a change to kPlaceWithinAbsent gives no entry. A
  // change from absent to either of the other two does.
  if (before.placeWithin != after.placeWithin && after.placeWithin != kPlaceWithinAbsent) {
    entries[n].key = "PlaceWithin";
    snprintf(entries[n].text, sizeof entries[n].text, "%s",
             after.placeWithin == kPlaceWithinWorkArea ? "workarea" : "screen");
    ++n;
  }
  // Written even when empty: an empty value here turns off the shipped file's hotkey.
  if (strncmp(before.showHotkey, after.showHotkey, kSkinNameSize) != 0) {
    entries[n].key = "ShowHotkey";
    snprintf(entries[n].text, sizeof entries[n].text, "%s", after.showHotkey);
    ++n;
  }
  return n;
}

const char16_t kSettingsDialogTitle[] = u"Lyrafen settings";

// The array's size comes from kCornerCount, not from this list: a larger count without a new name
// here would leave null pointers at the end.
const char16_t* const kCornerNames[kCornerCount] = {u"Bottom right", u"Bottom left",
                                                    u"Top right", u"Top left"};

// Three groups one under the other, the skin, the show hotkey, the buttons, then the line for
// a problem; labels 70 units wide, fields at 90.
const DialogControl kSettingsDialogControls[] = {
    {kControlGroup, kIdStatic, u"Where the popup stands", 7, 7, 248, 94, false},
    {kControlLabel, kIdStatic, u"&Corner:", 14, 20, 70, 8, true},
    {kControlDropList, kIdCorner, nullptr, 90, 18, 90, 12, true},
    {kControlLabel, kIdStatic, u"&Across:", 14, 36, 70, 8, true},
    {kControlNumber, kIdAcross, nullptr, 90, 34, 44, 12, true},
    {kControlArrows, kIdAcrossArrows, nullptr, 134, 34, 10, 12, false},
    {kControlLabel, kIdStatic, u"pixels from the side", 150, 36, 100, 8, true},
    {kControlLabel, kIdStatic, u"&Up or down:", 14, 52, 70, 8, true},
    {kControlNumber, kIdUpDown, nullptr, 90, 50, 44, 12, true},
    {kControlArrows, kIdUpDownArrows, nullptr, 134, 50, 10, 12, false},
    {kControlLabel, kIdStatic, u"pixels from the top or bottom", 150, 52, 100, 8, true},
    {kControlLabel, kIdStatic, u"&Monitor:", 14, 68, 70, 8, true},
    {kControlDropList, kIdMonitor, nullptr, 90, 66, 130, 12, true},
    {kControlCheck, kIdWorkArea, u"Keep it off the task&bar", 14, 84, 234, 10, true},

    {kControlGroup, kIdStatic, u"When it shows", 7, 107, 248, 62, true},
    {kControlLabel, kIdStatic, u"&Display time:", 14, 120, 70, 8, true},
    {kControlNumber, kIdDuration, nullptr, 90, 118, 44, 12, true},
    {kControlArrows, kIdDurationArrows, nullptr, 134, 118, 10, 12, false},
    {kControlLabel, kIdStatic, u"milliseconds", 150, 120, 100, 8, true},
    {kControlLabel, kIdStatic, u"Fade s&teps:", 14, 136, 70, 8, true},
    {kControlNumber, kIdSteps, nullptr, 90, 134, 44, 12, true},
    {kControlArrows, kIdStepsArrows, nullptr, 134, 134, 10, 12, false},
    {kControlLabel, kIdStatic, u"of 15 ms each, 0 for none", 150, 136, 100, 8, true},
    {kControlLabel, kIdStatic, u"&Opacity:", 14, 152, 70, 8, true},
    {kControlSlider, kIdOpacity, nullptr, 86, 149, 130, 15, true},
    {kControlLabel, kIdOpacityValue, u"", 222, 152, 28, 8, true},

    {kControlGroup, kIdStatic, u"How it behaves", 7, 175, 248, 62, true},
    {kControlCheck, kIdStayVisible, u"&Stay on the screen, behind the windows, after its time",
     14, 187, 234, 10, true},
    {kControlCheck, kIdKeepWhileHovered, u"&Hold it while the pointer is on it", 14, 199, 234,
     10, true},
    {kControlCheck, kIdQuietWhenFullScreen,
     u"&Quiet while another program fills the screen", 14, 211, 234, 10, true},
    {kControlCheck, kIdTextEllipsis, u"&End a line that does not fit with \"...\"", 14, 223,
     234, 10, true},

    {kControlLabel, kIdStatic, u"S&kin:", 7, 247, 40, 8, true},
    {kControlDropList, kIdSkin, nullptr, 50, 245, 130, 12, true},

    // Pressed, not typed: the field shows the combination pressed in it.
    {kControlLabel, kIdStatic, u"Show a&gain:", 7, 265, 60, 8, true},
    {kControlKeyField, kIdHotkey, nullptr, 70, 263, 110, 12, true},
    {kControlButton, kIdHotkeyClear, u"C&lear", 186, 262, 50, 14, true},

    {kControlButton, kIdOpenFile, u"Open the settings &file", 7, 284, 96, 14, true},
    {kControlDefaultButton, kIdOk, u"OK", 149, 284, 50, 14, true},
    {kControlButton, kIdCancel, u"Cancel", 205, 284, 50, 14, false},
    // Where the dialog says what went wrong: a message box would run a loop of ours.
    {kControlLabel, kIdProblem, u"", 7, 304, 248, 34, true},
};
// Counted here because the header declares the table without a size, so sizeof works on it only
// where its rows are visible. Adding a row updates the count by itself.
const int kSettingsDialogControlCount =
    int(sizeof kSettingsDialogControls / sizeof kSettingsDialogControls[0]);
