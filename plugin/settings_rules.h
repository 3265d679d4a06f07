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
