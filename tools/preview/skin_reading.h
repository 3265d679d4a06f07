// Reads a plug-ins folder's "Lyrafen.ini" and skin bitmap the way the plug-in reads them
// (Win32 profile functions, LoadImageA), for the skin checks and the screenshots.
#pragma once
#include <windows.h>

#include <string>

#include "skin_rules.h"

namespace preview {

struct SkinSettings {
  skin::Description skin;
  bool settingsFound = false;
  std::string sectionName;
  int alphaBlendValue = 196;
  COLORREF transparentColor = RGB(255, 0, 255);
  bool stayVisible = true;
  int popupDuration = 3000;
};

// `pluginsFolder` ends in a backslash.
SkinSettings ReadSkin(const std::string& pluginsFolder);

}  // namespace preview
