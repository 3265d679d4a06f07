/*
 * Reads and writes the per-user registry value that holds the app mode, treating a missing value
 * as a state of its own. SavedAppMode reads that state when constructed and writes it back when
 * destroyed, so a test should create it before its first SetAppModeValue.
 */
#include "app_mode_value.h"

#include <windows.h>

namespace hostdouble {
namespace {

constexpr wchar_t kPersonalize[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kValue[] = L"AppsUseLightTheme";

AppModeValue ReadAppModeValue() {
  HKEY key;
  // A missing key, a missing value and a failed read all come back as kAbsent.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return AppModeValue::kAbsent;
  DWORD value = 0, size = sizeof value;
  LONG status =
      RegQueryValueExW(key, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return AppModeValue::kAbsent;
  // Any number but 0 reads as light.
  return value ? AppModeValue::kLight : AppModeValue::kDark;
}

}  // namespace

const char* NameOf(AppModeValue value) {
  return value == AppModeValue::kLight  ? "light"
         : value == AppModeValue::kDark ? "dark"
                                        : "no value";
}

bool SetAppModeValue(AppModeValue mode) {
  HKEY key;
  // Creates the key if it is not there yet, even when the value is only to be deleted.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG status;
  if (mode == AppModeValue::kAbsent) {
    status = RegDeleteValueW(key, kValue);
    // A value that was already gone is the state asked for, so it counts as success.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    DWORD value = mode == AppModeValue::kLight ? 1 : 0;
    status = RegSetValueExW(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value);
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

SavedAppMode::SavedAppMode() : saved_(ReadAppModeValue()) {}
SavedAppMode::~SavedAppMode() { SetAppModeValue(saved_); }

}  // namespace hostdouble
