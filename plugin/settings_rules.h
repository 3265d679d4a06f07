// What LoadSettings decides apart from reading the file: the plug-ins folder from the host's
// command line, the paths built on it, the position rule and the colour packing.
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

// A negative setting counts from the far edge of the screen: screen - size + value; any
// other value is used as it is. Computed in 64 bits and clamped to the 32-bit range, so
// extreme settings cannot overflow.
int32_t PopupPosition(int32_t value, int32_t screen, int32_t size);

// Packs a colour like the Win32 RGB macro, red in the low byte, each component cut to its
// low 8 bits.
uint32_t PackColor(int32_t red, int32_t green, int32_t blue);
