// Reads a plug-ins folder's "Lyrafen.ini" and skin bitmap the way the plug-in reads them
// (Win32 profile functions, LoadImageA), for the skin checks and the screenshots; and what
// the checks need to know of this system: its fonts and its window colour.
#pragma once
#include <windows.h>

#include <string>

#include "settings_checks.h"
#include "skin_rules.h"

namespace preview {

struct SkinSettings {
  skin::Description skin;
  bool settingsFound = false;
  uint64_t settingsSize = 0;
  bool settingsRead = false;    // found, and not too large for the plug-in to read
  bool textFileBeside = false;  // no Lyrafen.ini, but a Lyrafen.ini.txt
  std::string settingsText;     // the file's bytes, when read
  std::string sectionName;
  settingscheck::FontFacts font;
  int alphaBlendValue = 196;
  bool stayVisible = true;
  int popupDuration = 3000;
  int monitors = 0;  // as EnumDisplayMonitors counts them on this system
};

// `pluginsFolder` ends in a backslash. `userSettings`: the per-user settings file, read after
// the plug-ins folder's as the plug-in reads it (a key there wins); empty to leave it out.
SkinSettings ReadSkin(const std::string& pluginsFolder, const std::wstring& userSettings);

}  // namespace preview
