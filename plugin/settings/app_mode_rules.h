// What Windows' app mode decides: light or dark from the registry's value, which broadcast
// says it changed, and which skin section `skin=auto` reads in each mode.
#pragma once
#include <cstdint>

enum AppMode { kAppModeLight, kAppModeDark };

// AppsUseLightTheme: 0 is dark, any other value light; a Windows from before the dark mode
// has no such value, and is light.
AppMode AppModeFromValue(bool present, uint32_t value);

// WM_SETTINGCHANGE's text: "ImmersiveColorSet" when the user switched the app mode (or the
// accent colour). Null or another text is some other change.
bool IsAppModeChange(const char* area);

// The section the skin keys come from. `skin` is General's skin value ("skin" when absent);
// the three flags say whether either settings file has a section of that name.
struct SkinChoiceInput {
  const char* skin;
  const char* lightSkin;  // LightSkin, empty when absent
  const char* darkSkin;   // DarkSkin, empty when absent
  bool autoSectionExists;
  bool lightSkinExists;
  bool darkSkinExists;
  AppMode mode;
};
struct SkinChoice {
  const char* section;  // one of the input's names, or "skin"
  bool followsAppMode;
};
// Any name but "auto" is the section, as in 1.0. "auto" follows the app mode: LightSkin's
// section in light mode, DarkSkin's in dark; one that is absent or names no section falls
// back to [skin], the skin a file without skin= has. A file that has a section literally named
// [auto] keeps it, as 1.0 read it: then nothing follows the app mode. Names match without
// regard to case, as the profile functions match them.
SkinChoice ChooseSkinSection(const SkinChoiceInput& input);
