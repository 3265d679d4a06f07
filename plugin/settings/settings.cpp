// Reads "Lyrafen.ini" from the plug-ins folder into the module's settings and skin layout.
// The folder comes from the host's command line (the part before "\iTunes.exe"); when the
// host was started under another name it is the folder of this DLL, which iTunes loads from
// its plug-ins folder. A path that does not fit its buffer stays empty: that file counts as
// missing, never as a cut name of another file. A per-user "Lyrafen.ini" in
// "%APPDATA%\Lyrafen" is read after it: a key there wins over the same key in the plug-ins
// folder, which the settings dialog never writes to.
#include "settings/settings.h"

#include <cstring>

#include "base/plugin_module.h"
#include "settings/app_mode.h"
#include "settings/settings_rules.h"

static_assert(kPathSize == kSettingsPathSize, "one path size");

namespace {

char pluginsFolder[kPathSize];
char settingsPath[kPathSize];
char skinImagePath[kPathSize];
char skinImage2xPath[kPathSize];
char bridgePath[kPathSize];
wchar_t userSettingsFolder[kUserPathSize];
wchar_t userSettingsPath[kUserPathSize];
char skinSection[kSkinNameSize];
char lightSkin[kSkinNameSize];  // LightSkin and DarkSkin, empty when absent
char darkSkin[kSkinNameSize];
char skinInUse[kSkinNameSize];  // the section the skin keys were read from
bool skinFollowsAppMode;
PopupSettings popupSettings;
SkinLayout skinLayout;
// With skin=auto, both modes' skins as LoadSettings read them, so that a switch of the mode
// reads no file on the host's thread: the whole records, [General]'s values alike in both.
struct ModeSkin {
  PopupSettings settings;
  SkinLayout layout;
  char imagePath[kPathSize];
  char image2xPath[kPathSize];
  char section[kSkinNameSize];
};
ModeSkin modeSkins[2];  // by AppMode
bool userSettingsReadable;
SettingsFileState shippedState;
SettingsFileState userState;
char shippedFile[kPathSize];

constexpr DWORD kTextSize = 64;  // a text value is cut to 63 characters

void Widen(const char* text, wchar_t (&wide)[kTextSize]) {
  if (!MultiByteToWideChar(CP_ACP, 0, text, -1, wide, int(kTextSize))) wide[0] = L'\0';
}

// Without a settings file every value is its default; an empty path is never handed to the
// profile functions, which would look for it in the Windows folder. The per-user file's value,
// when it has the key, replaces the shipped file's (its path is wide: a user's folder may
// hold any character).
int32_t ReadInt(const char* section, const char* key, int32_t fallback) {
  int32_t value =
      settingsPath[0] ? int32_t(GetPrivateProfileIntA(section, key, fallback, settingsPath))
                      : fallback;
  if (!userSettingsReadable) return value;
  wchar_t wideSection[kTextSize], wideKey[kTextSize];
  Widen(section, wideSection);
  Widen(key, wideKey);
  return int32_t(GetPrivateProfileIntW(wideSection, wideKey, value, userSettingsPath));
}

void ReadText(const char* section, const char* key, const char* fallback,
              char (&value)[kTextSize]) {
  if (settingsPath[0])
    GetPrivateProfileStringA(section, key, fallback, value, kTextSize, settingsPath);
  else
    strcpy(value, fallback);
  if (!userSettingsReadable) return;
  wchar_t wideSection[kTextSize], wideKey[kTextSize], shipped[kTextSize], wide[kTextSize];
  Widen(section, wideSection);
  Widen(key, wideKey);
  Widen(value, shipped);
  GetPrivateProfileStringW(wideSection, wideKey, shipped, wide, kTextSize, userSettingsPath);
  char narrow[2 * kTextSize];
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr))
    lstrcpynA(value, narrow, int(kTextSize));
}

// %APPDATA% as the user's environment has it; without it there is no per-user file.
void FindUserSettings() {
  wchar_t appData[kUserPathSize];
  DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, kUserPathSize);
  if (length == 0 || length >= kUserPathSize) appData[0] = L'\0';
  UserSettingsPaths(reinterpret_cast<const char16_t*>(appData),
                    reinterpret_cast<char16_t(&)[kUserPathSize]>(userSettingsFolder),
                    reinterpret_cast<char16_t(&)[kUserPathSize]>(userSettingsPath));
}

void ReadRect(const char* section, const char* prefix, RECT& rect) {
  char key[kTextSize];
  const char* sides[] = {"top", "left", "bottom", "right"};
  LONG* fields[] = {&rect.top, &rect.left, &rect.bottom, &rect.right};
  for (int n = 0; n < 4; ++n) {
    wsprintfA(key, "%s.%s", prefix, sides[n]);
    *fields[n] = ReadInt(section, key, 0);
  }
}

uint32_t ReadColor(const char* section, const char* prefix, int32_t red, int32_t green,
                   int32_t blue) {
  char key[kTextSize];
  wsprintfA(key, "%s.R", prefix);
  red = ReadInt(section, key, red);
  wsprintfA(key, "%s.G", prefix);
  green = ReadInt(section, key, green);
  wsprintfA(key, "%s.B", prefix);
  blue = ReadInt(section, key, blue);
  return PackColor(red, green, blue);
}

// A folder too long for its buffer leaves it empty: then no file of ours is used at all.
void FindPluginsFolder() {
  if (PluginsFolderFromCommandLine(GetCommandLineA(), pluginsFolder) != kFolderNoProgramName)
    return;
  char modulePath[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(PluginModule(), modulePath, sizeof modulePath);
  if (length == 0 || length >= sizeof modulePath) {
    pluginsFolder[0] = '\0';
    return;
  }
  FolderOfModulePath(modulePath, pluginsFolder);
}

// A file too large to be a settings file is passed over as if it were not there.
bool TooLarge(BOOL found, const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return found && (uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow) > kMaxSettingsFileSize;
}

SettingsFileState StateOfFile(bool hasPath, BOOL found, const WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (!hasPath) return kSettingsFileNoPath;
  if (!found) return kSettingsFileAbsent;
  return TooLarge(found, data) ? kSettingsFileTooLarge : kSettingsFileRead;
}

// Every key of the skin section, over what the last section gave.
void ReadSkinSection(const char* skin) {
  lstrcpynA(skinInUse, skin, int(kSkinNameSize));
  memset(&skinLayout, 0, sizeof skinLayout);
  PopupSettings& s = popupSettings;

  // As read: the popup bounds its size by the area it is placed in at each placement.
  s.popupHeight = ReadInt(skin, "PopupWindow.height", 85);
  s.popupWidth = ReadInt(skin, "PopupWindow.width", 225);

  char image[kTextSize];
  ReadText(skin, "BgImage", "bg.bmp", image);
  JoinPath(pluginsFolder, image, skinImagePath);
  // The picture for 175 % and above, with the same coordinates; without it the 1x one is
  // resampled.
  ReadText(skin, "BgImage.2x", "", image);
  if (image[0])
    JoinPath(pluginsFolder, image, skinImage2xPath);
  else
    skinImage2xPath[0] = '\0';

  SkinLayout& l = skinLayout;
  ReadRect(skin, "Title", l.Title);
  ReadRect(skin, "Artist", l.Artist);
  ReadRect(skin, "Album", l.Album);
  ReadRect(skin, "Artwork", l.Artwork);
  ReadRect(skin, "PrevBtn", l.PrevBtn);
  ReadRect(skin, "PlayPauseBtn", l.PlayPauseBtn);
  ReadRect(skin, "PlayPausePause", l.PlayPausePause);
  ReadRect(skin, "NextBtn", l.NextBtn);
  ReadRect(skin, "RandomBtn", l.RandomBtn);
  ReadRect(skin, "RandomOn", l.RandomOn);
  ReadRect(skin, "RepeatBtn", l.RepeatBtn);
  ReadRect(skin, "RepeatAll", l.RepeatAll);
  ReadRect(skin, "RepeatOne", l.RepeatOne);

  s.fontColor = ReadColor(skin, "FontColor", 255, 255, 255);
  s.fontSize = ReadInt(skin, "FontSize", 0);
  char font[kTextSize];
  ReadText(skin, "FontName", "Tahoma", font);
  strcpy(s.fontName, font);
  s.transparentColor = ReadColor(skin, "TransparentColor", 255, 0, 255);
}

// Whether either settings file has a section of this name, in any case. Static: the lists of
// names are too large for the host's stack.
bool HasSection(const char* name) {
  if (!name[0]) return false;
  static char narrow[8192];
  if (settingsPath[0]) {
    DWORD n = GetPrivateProfileSectionNamesA(narrow, sizeof narrow, settingsPath);
    for (const char* at = narrow; n > 0 && *at; at += lstrlenA(at) + 1)
      if (lstrcmpiA(at, name) == 0) return true;
  }
  if (!userSettingsReadable) return false;
  static wchar_t names[8192];
  wchar_t wide[kTextSize];
  Widen(name, wide);
  DWORD n = GetPrivateProfileSectionNamesW(names, ARRAYSIZE(names), userSettingsPath);
  for (const wchar_t* at = names; n > 0 && *at; at += lstrlenW(at) + 1)
    if (lstrcmpiW(at, wide) == 0) return true;
  return false;
}

void KeepSkinOf(AppMode mode) {
  ModeSkin& m = modeSkins[mode];
  m.settings = popupSettings;
  m.layout = skinLayout;
  strcpy(m.imagePath, skinImagePath);
  strcpy(m.image2xPath, skinImage2xPath);
  strcpy(m.section, skinInUse);
}

void UseSkinOf(AppMode mode) {
  const ModeSkin& m = modeSkins[mode];
  popupSettings = m.settings;
  skinLayout = m.layout;
  strcpy(skinImagePath, m.imagePath);
  strcpy(skinImage2xPath, m.image2xPath);
  strcpy(skinInUse, m.section);
}

// Reads the skin section, or with skin=auto both modes' sections, and takes the one of `mode`.
void ReadSkin(AppMode mode) {
  SkinChoiceInput input = {skinSection,           lightSkin,
                           darkSkin,              HasSection("auto"),
                           HasSection(lightSkin), HasSection(darkSkin),
                           mode};
  SkinChoice choice = ChooseSkinSection(input);
  skinFollowsAppMode = choice.followsAppMode;
  ReadSkinSection(choice.section);
  if (!skinFollowsAppMode) return;
  KeepSkinOf(mode);
  input.mode = mode == kAppModeLight ? kAppModeDark : kAppModeLight;
  const char* other = ChooseSkinSection(input).section;
  if (lstrcmpiA(other, choice.section) != 0) ReadSkinSection(other);
  KeepSkinOf(input.mode);
  UseSkinOf(mode);
}

}  // namespace

const PopupSettings& Settings() { return popupSettings; }
const SkinLayout& Skin() { return skinLayout; }
const char* ShippedSettingsPath() { return settingsPath; }
const char* SkinImagePath() { return skinImagePath; }
const char* SkinImage2xPath() { return skinImage2xPath; }
const char* BridgePath() { return bridgePath; }
const char* SkinSection() { return skinSection; }
const wchar_t* UserSettingsFolder() { return userSettingsFolder; }
const wchar_t* UserSettingsPath() { return userSettingsPath; }
bool UserSettingsReadable() { return userSettingsReadable; }
SettingsFileState ShippedSettingsState() { return shippedState; }
SettingsFileState UserSettingsState() { return userState; }
const char* ShippedSettingsFile() { return shippedFile; }

void LoadSettings() {
  memset(&popupSettings, 0, sizeof popupSettings);
  FindPluginsFolder();
  FindUserSettings();
  JoinPath(pluginsFolder, "Lyrafen.ini", settingsPath);
  JoinPath(pluginsFolder, "Pictavo.dll", bridgePath);
  lstrcpynA(shippedFile, settingsPath, int(kPathSize));
  WIN32_FILE_ATTRIBUTE_DATA data;
  BOOL found = settingsPath[0] && GetFileAttributesExA(settingsPath, GetFileExInfoStandard, &data);
  shippedState = StateOfFile(settingsPath[0] != '\0', found, data);
  if (shippedState == kSettingsFileTooLarge) settingsPath[0] = '\0';
  // The dialog may still write the per-user file: only its reading is left out.
  found = userSettingsPath[0] && GetFileAttributesExW(userSettingsPath, GetFileExInfoStandard, &data);
  userState = StateOfFile(userSettingsPath[0] != L'\0', found, data);
  userSettingsReadable = userSettingsPath[0] && userState != kSettingsFileTooLarge;

  const char* general = "General";
  PopupSettings& s = popupSettings;
  s.stayVisible = ReadInt(general, "StayVisible", 1);
  s.popupDuration = PopupDurationSetting(ReadInt(general, "PopupDuration", kDefaultPopupDuration));
  s.popupTop = ReadInt(general, "PopupWindow.top", -50);
  s.popupLeft = ReadInt(general, "PopupWindow.left", -25);
  s.animationSteps = FadeStepsSetting(ReadInt(general, "OnOffAnimationSteps", 15));
  s.alphaBlendValue = uint8_t(ReadInt(general, "AlphaBlendValue", 196));
  s.keepWhileHovered = ReadInt(general, "KeepWhileHovered", 0) != 0;
  s.quietWhenFullScreen = ReadInt(general, "QuietWhenFullScreen", 0) != 0;
  s.textEllipsis = ReadInt(general, "TextEllipsis", 0) != 0;
  s.showOnPause = ReadInt(general, "ShowOnPause", 0) != 0;
  s.dragToMove = ReadInt(general, "DragToMove", 0) != 0;
  s.announce = ReadInt(general, "Announce", 0) != 0;
  s.scrollLongLines = ReadInt(general, "ScrollLongLines", 0) != 0;
  s.monitor = ReadInt(general, "Monitor", kMonitorAbsent);
  char within[kTextSize];
  ReadText(general, "PlaceWithin", "", within);
  s.placeWithin = PlaceWithinSetting(within);
  char hotkey[kTextSize];
  ReadText(general, "ShowHotkey", "", hotkey);
  lstrcpynA(s.showHotkey, hotkey, int(kSkinNameSize));
  char scale[kTextSize];
  ReadText(general, "Scale", "", scale);
  s.scale = ScaleSetting(scale);
  char skin[kTextSize];
  ReadText(general, "skin", "skin", skin);
  lstrcpynA(skinSection, skin, int(kSkinNameSize));
  ReadText(general, "LightSkin", "", skin);
  lstrcpynA(lightSkin, skin, int(kSkinNameSize));
  ReadText(general, "DarkSkin", "", skin);
  lstrcpynA(darkSkin, skin, int(kSkinNameSize));
  ReadSkin(ReadAppMode());
}

bool FollowAppMode(AppMode mode) {
  if (!skinFollowsAppMode || lstrcmpiA(modeSkins[mode].section, skinInUse) == 0) return false;
  UseSkinOf(mode);
  return true;
}

bool MakeUserSettingsFolder() {
  if (!userSettingsFolder[0]) return false;
  return CreateDirectoryW(userSettingsFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteUserGeneral(const SettingEntry* entries, int count) {
  if (count == 0) return true;
  if (!MakeUserSettingsFolder()) return false;
  for (int n = 0; n < count; ++n) {
    wchar_t key[kSkinNameSize], text[kSkinNameSize];
    if (!MultiByteToWideChar(CP_ACP, 0, entries[n].key, -1, key, kSkinNameSize) ||
        !MultiByteToWideChar(CP_ACP, 0, entries[n].text, -1, text, kSkinNameSize) ||
        !WritePrivateProfileStringW(L"General", key, text, userSettingsPath))
      return false;
  }
  // Out of the profile cache to the disk now (this call always answers FALSE).
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, userSettingsPath);
  return true;
}
