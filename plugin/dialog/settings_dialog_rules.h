// What the settings dialog decides apart from any window: where the per-user settings file
// lies, the corner and distances that stand for PopupWindow.left and .top, the bounds on what
// the user typed, which values changed and the texts they are written as, and the dialog's
// layout in dialog units (which scale with the dialog's font and so with the monitor's DPI).
#pragma once
#include <cstddef>
#include <cstdint>

#include "popup/placement_rules.h"
#include "settings/settings_rules.h"

// The [General] values the dialog shows and may write, as the settings file holds them
// (PopupWindow.left and .top before the position rule).
struct GeneralValues {
  int32_t left;
  int32_t top;
  int32_t popupDuration;
  int32_t animationSteps;
  int32_t alphaBlendValue;
  int32_t stayVisible;
  int32_t keepWhileHovered;
  int32_t quietWhenFullScreen;
  int32_t textEllipsis;
  char skin[kSkinNameSize];
  int32_t monitor;          // as placement_rules.h reads it, kMonitorAbsent without the key
  PlaceWithin placeWithin;  // kPlaceWithinAbsent without the key
  char showHotkey[kSkinNameSize];  // as written; empty: none
};

// The monitor list: the main monitor, then each of `monitors` in Windows' order, then the
// one iTunes is on. A Monitor value that names no monitor there shows as the main monitor,
// which is where the popup then stands.
int32_t MonitorChoiceCount(int32_t monitors);
int32_t ChoiceOfMonitor(int32_t monitor, int32_t monitors);
int32_t MonitorOfChoice(int32_t choice, int32_t monitors);

// What the user typed, within the bounds LoadSettings puts the file's values in: the display
// time and the fade steps as settings_rules.h bounds them, the opacity 0 to 255, the switches
// 0 or 1, the distances at least 0.
GeneralValues BoundedValues(const GeneralValues& typed);

constexpr int kGeneralKeyCount = 13;
// The keys whose values differ between the two, in the order of the guide's table; switches
// compare as on or off. Returns how many entries it filled.
int ChangedEntries(const GeneralValues& before, const GeneralValues& after,
                   SettingEntry (&entries)[kGeneralKeyCount]);

// Identifiers of the dialog's controls; IDOK and IDCANCEL are the system's 1 and 2.
enum SettingsControlId {
  kIdOk = 1,
  kIdCancel = 2,
  kIdCorner = 100,
  kIdAcross,
  kIdAcrossArrows,
  kIdUpDown,
  kIdUpDownArrows,
  kIdMonitor,
  kIdWorkArea,
  kIdDuration,
  kIdDurationArrows,
  kIdSteps,
  kIdStepsArrows,
  kIdOpacity,
  kIdOpacityValue,
  kIdStayVisible,
  kIdKeepWhileHovered,
  kIdQuietWhenFullScreen,
  kIdTextEllipsis,
  kIdSkin,
  kIdHotkey,
  kIdHotkeyClear,
  kIdOpenFile,
  kIdProblem,
  kIdStatic = -1,  // labels and group boxes, never looked up
};

enum DialogControlKind {
  kControlLabel,
  kControlGroup,
  kControlNumber,  // a number field of digits only
  kControlArrows,  // up and down arrows for the number field just before it
  kControlCheck,
  kControlDropList,
  kControlSlider,
  kControlKeyField,  // takes the key combination pressed in it
  kControlButton,
  kControlDefaultButton,
};

// One control, in tab order; `text` may hold an "&" before its mnemonic (a label's mnemonic
// moves the focus to the control after it). `startsGroup` starts a group of the arrow keys.
struct DialogControl {
  DialogControlKind kind;
  int32_t id;
  const char16_t* text;
  int16_t x, y, width, height;  // dialog units
  bool startsGroup;
};

constexpr int16_t kSettingsDialogWidth = 262;
constexpr int16_t kSettingsDialogHeight = 345;
extern const char16_t kSettingsDialogTitle[];
extern const DialogControl kSettingsDialogControls[];
extern const int kSettingsDialogControlCount;
extern const char16_t* const kCornerNames[kCornerCount];
