// Settings and skin layout, read on every start-up from "Lyrafen.ini" in the plug-ins folder,
// which is never written, and from the per-user file that the settings dialog writes. Owned
// by settings.cpp and read-only once loaded: the rest of the plug-in reads them through the
// functions below, and only LoadSettings changes them (and FollowAppMode the skin part, when
// the skin follows Windows' app mode).
#pragma once
#include <windows.h>

#include <cstdint>

#include "settings/app_mode_rules.h"
#include "settings/settings_rules.h"
#include "settings_limits.h"  // kMaxSettingsFileSize: a larger file is never read

constexpr size_t kPathSize = 256;

struct PopupSettings {
  int32_t stayVisible;
  int32_t popupDuration;
  // PopupWindow.top and .left as read; the popup's place comes from them by PopupPlace.
  int32_t popupTop;
  int32_t popupLeft;
  int32_t animationSteps;
  uint8_t alphaBlendValue;
  int32_t popupHeight;
  int32_t popupWidth;
  COLORREF fontColor;
  int32_t fontSize;
  char fontName[128];
  COLORREF transparentColor;
  // Desktop manners; each is off when its key is absent, as a 1.0 settings file has it.
  int32_t keepWhileHovered;     // the pointer over the popup holds it shown
  int32_t quietWhenFullScreen;  // a track during another program's full screen stays quiet
  int32_t textEllipsis;         // a line too long for its box ends in "..."
  int32_t showOnPause;          // a pause and a resume show the popup too
  int32_t dragToMove;           // a left drag away from the buttons moves the popup
  int32_t announce;             // screen readers hear each show: the lines as its name
  int32_t scrollLongLines;      // under the pointer, lines too long for their boxes scroll
  // Placement; with both keys absent the popup takes the 1.0 place once and never moves.
  int32_t monitor;          // Monitor: kMonitorAbsent, 0 primary, 1..n, -1 the host's monitor
  PlaceWithin placeWithin;  // PlaceWithin: the monitor's whole area or its work area
  // ShowHotkey as written (settings/hotkey_rules.h reads it); empty: no hotkey.
  char showHotkey[kSkinNameSize];
  // Scale: kScaleAuto, the scale Windows reports for the popup, or a percent, 100..300.
  int32_t scale;
};

// Thirteen rectangles in popup client pixels; of the four sprite origins only left and top
// count (the top-left corner of the sprite in the skin bitmap).
struct SkinLayout {
  RECT Title;
  RECT Artist;
  RECT Album;
  RECT Artwork;
  RECT PrevBtn;
  RECT PlayPauseBtn;
  RECT PlayPausePause;
  RECT NextBtn;
  RECT RandomBtn;
  RECT RandomOn;
  RECT RepeatBtn;
  RECT RepeatAll;
  RECT RepeatOne;
};

void LoadSettings();
// With skin=auto, the skin of `mode` as LoadSettings read it, in place of the one in use; no
// file is read. True when the skin changed; false for a named skin, or when both modes read
// the same section.
bool FollowAppMode(AppMode mode);

const PopupSettings& Settings();
const SkinLayout& Skin();
const char* ShippedSettingsPath();   // the shipped file; empty when absent from the reading
const char* SkinImagePath();  // empty when the path would not fit: no skin
const char* SkinImage2xPath();  // BgImage.2x; empty when absent or the path would not fit
const char* BridgePath();     // empty when the path would not fit: no bridge
const char* SkinSection();    // General's skin value: the section, or "auto"
// The per-user file "%APPDATA%\Lyrafen\Lyrafen.ini" and its folder; empty without APPDATA.
const wchar_t* UserSettingsFolder();
const wchar_t* UserSettingsPath();
bool UserSettingsReadable();  // there, and not too large to be read

// What became of each settings file at the last reading, for the log.
enum SettingsFileState {
  kSettingsFileRead,
  kSettingsFileAbsent,    // not there (or not readable)
  kSettingsFileTooLarge,  // larger than kMaxSettingsFileSize: passed over
  kSettingsFileNoPath,    // no folder for it, or its path would not fit
};
SettingsFileState ShippedSettingsState();
SettingsFileState UserSettingsState();
// The shipped file's path as it was looked for, even when it was not read.
const char* ShippedSettingsFile();

// The per-user file's folder, made when it is not there yet; false when it cannot be.
bool MakeUserSettingsFolder();
// Writes these [General] entries to the per-user file (never the plug-ins folder) and out of
// the profile cache to the disk; false when the folder or a key could not be written.
bool WriteUserGeneral(const SettingEntry* entries, int count);
