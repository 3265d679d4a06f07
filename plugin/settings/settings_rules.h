// What LoadSettings decides apart from reading the file: the plug-ins folder from the host's
// command line, the paths built on it, the bounds on values that could freeze the host or
// cover the screen, the position rule and the colour packing.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kSettingsPathSize = 256;  // every path buffer, terminator included
typedef char SettingsPath[kSettingsPathSize];

// The folder before the first "\iTunes.exe" (compared byte for byte) followed by
// "\Plug-ins\". When that contains a double quote anywhere, its first character is dropped,
// once: it strips the opening quote of a quoted program path. Otherwise `folder` is left
// empty, and the result tells whether the name was missing or the folder would not fit.
enum FolderResult { kFolderFound, kFolderNoProgramName, kFolderTooLong };
FolderResult PluginsFolderFromCommandLine(const char* commandLine, SettingsPath& folder);

// The folder of a module's full path, up to and including its last backslash. False, with
// `folder` empty, when the path has no backslash or the folder would not fit.
bool FolderOfModulePath(const char* modulePath, SettingsPath& folder);

// `folder` followed by `name`. False, with `path` empty, when `folder` is empty or the whole
// would not fit: a cut path would name another file.
bool JoinPath(const char* folder, const char* name, SettingsPath& path);

// Bounds on values a downloaded skin's settings file may carry. A fade step lasts 15 ms, so
// 100000 steps made one fade last 25 minutes; a popup larger than the screen is a top-most
// window over all of it; a display time of a few milliseconds hides the popup before it can
// be read, and a negative one, taken as a huge unsigned time, never hid it.
constexpr int32_t kMaxFadeSteps = 64;
constexpr int32_t kMinPopupDuration = 100;       // milliseconds
constexpr int32_t kDefaultPopupDuration = 3000;  // milliseconds

// OnOffAnimationSteps within 0..kMaxFadeSteps; a negative count is 0, no fade, as it always
// meant.
int32_t FadeStepsSetting(int32_t value);

// PopupWindow.width or .height no larger than the screen's size in that direction (the
// primary monitor, as the position rule measures it). Smaller values stay as they are; a
// screen that could not be measured (0 or less) bounds nothing.
int32_t PopupSizeSetting(int32_t value, int32_t screen);

// PopupDuration in milliseconds: a negative one takes the default, anything below
// kMinPopupDuration becomes kMinPopupDuration.
int32_t PopupDurationSetting(int32_t value);

// A negative setting counts from the far edge of the screen: screen - size + value; any
// other value is used as it is. Computed in 64 bits and clamped to the 32-bit range, so
// extreme settings cannot overflow.
int32_t PopupPosition(int32_t value, int32_t screen, int32_t size);

// Packs a colour like the Win32 RGB macro, red in the low byte, each component cut to its
// low 8 bits.
uint32_t PackColor(int32_t red, int32_t green, int32_t blue);

// Monitor: 0 the primary monitor, 1..n a monitor in the order Windows enumerates them, -1 the
// one that holds the host's main window. Any other value, or a monitor that is not there,
// is the primary one. kMonitorAbsent is what the reading gives when the key is missing.
constexpr int32_t kMonitorAbsent = INT32_MIN;
constexpr int32_t kMonitorPrimary = 0;
constexpr int32_t kMonitorOfHost = -1;

// PlaceWithin: the position rule measured against the monitor's whole area or against its
// work area, which leaves out the taskbar and the desktop toolbars.
enum PlaceWithin : int32_t { kPlaceWithinAbsent, kPlaceWithinScreen, kPlaceWithinWorkArea };

// "screen" or "workarea", in any case; an empty value counts as a missing key, and any other
// value as "screen".
PlaceWithin PlaceWithinSetting(const char* value);

// Scale: how large the popup is drawn. kScaleAuto (the key absent, empty or "auto" in any
// case) is the scale Windows reports for the popup; a whole number of percent, with or without
// a "%" after it, is that scale. A number below kMinScale or above kMaxScale is the nearer end
// of the range: the user asked for a fixed size, and that is the closest one drawn. Anything
// else ("large", "1.5") is a mistake that must not make the popup unreadable: auto.
constexpr int32_t kScaleAuto = 0;
constexpr int32_t kMinScale = 100;
constexpr int32_t kMaxScale = 300;
int32_t ScaleSetting(const char* value);

// The per-user file, "<APPDATA>\Lyrafen\Lyrafen.ini", and its folder. False, with both empty,
// when there is no APPDATA folder or the path would not fit.
constexpr size_t kUserPathSize = 260;
bool UserSettingsPaths(const char16_t* appData, char16_t (&folder)[kUserPathSize],
                       char16_t (&file)[kUserPathSize]);

// General's skin value, the name of the section the skin keys come from, terminator included.
constexpr size_t kSkinNameSize = 64;

// One key of [General] and the text it is written as.
struct SettingEntry {
  const char* key;
  char text[kSkinNameSize];
};
