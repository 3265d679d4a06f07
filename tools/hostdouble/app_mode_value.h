// Windows' app mode in this prefix's user registry, where the plug-in reads it
// (HKCU\...\Themes\Personalize, AppsUseLightTheme): set by a test, and put back after it.
#pragma once

namespace hostdouble {

enum class AppModeValue { kLight, kDark, kAbsent };  // 1, 0, or no value at all
const char* NameOf(AppModeValue value);

bool SetAppModeValue(AppModeValue value);

// The value there was when it was made, put back when it ends.
class SavedAppMode {
 public:
  SavedAppMode();
  ~SavedAppMode();
  SavedAppMode(const SavedAppMode&) = delete;
  SavedAppMode& operator=(const SavedAppMode&) = delete;

 private:
  AppModeValue saved_;
};

}  // namespace hostdouble
