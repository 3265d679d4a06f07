/*
 * Reports what the start-up found as lines handed to LogLine: the version and protocol, the two
 * settings files, a missing skin section, then the skin's picture. It reads the paths and states
 * the settings code holds, so the settings have to be loaded first. Narrow paths and names are
 * widened before they go into a line.
 */
#include "host/start_account.h"

#include <windows.h>

#include "base/project_info.h"
#include "base/start_log.h"
#include "popup/skin_file.h"
#include "settings/settings.h"

namespace {

// Comes to 720 characters, for a path and the words around it. wsprintfW and lstrcatW are not told
// the buffer's size, so longer messages need this raised.
constexpr int kLineSize = 2 * MAX_PATH + 200;

// The length of -1 converts the closing zero too. A text that does not fit comes out empty, not
// cut short.
void Widen(const char* text, wchar_t* wide, int size) {
  if (!MultiByteToWideChar(CP_ACP, 0, text, -1, wide, size)) wide[0] = L'\0';
}

const wchar_t* SkinVerdictWords(SkinBitmapVerdict verdict) {
  switch (verdict) {
    case kSkinBitmapOk:
      return L"read";
    case kSkinBitmapUnreadable:
      return L"not there or not readable";
    case kSkinNotABitmap:
      return L"refused: not a BMP file";
    case kSkinHeaderCutOff:
      return L"refused: the file ends inside its headers";
    case kSkinPixelsCutOff:
      return L"refused: the file ends before the pixels its header promises";
    case kSkinSizeOutOfRange:
      return L"refused: its width or height is 0, negative or too large";
    case kSkinUnsupportedFormat:
      return L"refused: a BMP format Lyrafen does not read";
  }
  // Gives a verdict without a case of its own some words as well.
  return L"refused";
}

void LogFile(const wchar_t* which, const wchar_t* path, SettingsFileState state) {
  wchar_t line[kLineSize];
  switch (state) {
    case kSettingsFileRead:
      wsprintfW(line, L"%s settings read: %s", which, path);
      break;
    case kSettingsFileAbsent:
      wsprintfW(line, L"%s settings not there: %s", which, path);
      break;
    case kSettingsFileTooLarge:
      wsprintfW(line, L"%s settings refused: %s is larger than %d KB", which, path,
                int(kMaxSettingsFileSize / 1024));
      break;
    case kSettingsFileNoPath:
      wsprintfW(line, L"%s settings: no path for them (no folder, or one too long)", which);
      break;
  }
  LogLine(line);
}

// The skin section in neither file: every skin key takes its default.
bool SkinSectionFound() {
  // A null key asks for the names of the section's keys. Only whether there are any matters, so a
  // list cut to fit these few characters still answers.
  char keys[8];
  wchar_t wideKeys[8], section[kSkinNameSize];
  if (ShippedSettingsPath()[0] &&
      GetPrivateProfileStringA(SkinSection(), nullptr, "", keys, sizeof keys,
                               ShippedSettingsPath()) > 0)
    return true;
  Widen(SkinSection(), section, kSkinNameSize);
  return UserSettingsReadable() && GetPrivateProfileStringW(section, nullptr, L"", wideKeys, 8,
                                                            UserSettingsPath()) > 0;
}

}  // namespace

void LogStartAccount(bool classicProtocol) {
  wchar_t line[kLineSize], path[MAX_PATH], section[kSkinNameSize];
  // The version and build are 8-bit texts, hence "%hs" in a wide format.
  wsprintfW(line, L"Lyrafen %hs (%hs) started; the host took the %s", kPluginVersion,
            kPluginBuild,
            classicProtocol ? L"classic registration \"rvis\""
                                         : L"current registration 'regv'");
  LogLine(line);
  Widen(ShippedSettingsFile(), path, MAX_PATH);
  LogFile(L"Shipped", path, ShippedSettingsState());
  LogFile(L"Your", UserSettingsPath(), UserSettingsState());
  Widen(SkinSection(), section, kSkinNameSize);
  if (!SkinSectionFound()) {
    wsprintfW(line, L"Skin section [%s] is in neither settings file: the skin's defaults apply",
              section);
    LogLine(line);
  }
  Widen(SkinImagePath(), path, MAX_PATH);
  if (path[0])
    wsprintfW(line, L"Skin [%s] picture %s", section, path);
  else
    wsprintfW(line, L"Skin [%s] picture: its path is too long", section);
  // An empty path already has its full message, so the picture is checked only when there is a
  // path to follow with a verdict.
  if (path[0]) {
    lstrcatW(line, L" ");
    lstrcatW(line, SkinVerdictWords(CheckSkinFile(SkinImagePath()).verdict));
  }
  LogLine(line);
}
