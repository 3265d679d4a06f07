// Windows keeps the app mode the user chose in Settings > Personalisation > Colours in
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize, AppsUseLightTheme.
#include "settings/app_mode.h"

#include <windows.h>

AppMode ReadAppMode() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return AppModeFromValue(false, 0);
  DWORD value = 0, type = 0, size = sizeof value;
  bool present = RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type,
                                  reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                 type == REG_DWORD && size == sizeof value;
  RegCloseKey(key);
  return AppModeFromValue(present, value);
}
