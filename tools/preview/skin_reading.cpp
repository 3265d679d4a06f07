#include "skin_reading.h"

#include <cstdio>
#include <vector>

#include "alpha_rules.h"
#include "font_lookup.h"
#include "ini_rules.h"
#include "popup/skin_file.h"
#include "settings/app_mode.h"

namespace preview {
namespace {

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

// FontName's line in the skin section, 0 when the skin leaves it out.
int FontNameLine(const std::string& settings, const std::string& section) {
  const std::vector<ini::Section> sections = ini::ReadSections(settings);
  const ini::Section* skin = ini::FindSection(sections, section);
  const ini::Entry* entry = skin ? ini::FindEntry(*skin, "FontName") : nullptr;
  return entry ? entry->line : 0;
}

}  // namespace

SkinSettings ReadSkin(const std::string& pluginsFolder) {
  SkinSettings s;
  const std::string ini = pluginsFolder + "Lyrafen.ini";
  s.settingsFound = IsFile(ini);
  if (s.settingsFound) {
    s.settingsSize = FileSize(ini);
    s.settingsRead = settingscheck::SettingsFileRead(s.settingsSize);
  } else {
    s.textFileBeside = IsFile(ini + ".txt");
  }
  if (s.settingsRead) s.settingsText = ReadBytes(ini);
  // As the plug-in reads them: a file it passes over gives every default.
  const char* path = ini.c_str();
  auto number = [&](const char* section, const std::string& key, int fallback) {
    if (!s.settingsRead) return fallback;
    return int(GetPrivateProfileIntA(section, key.c_str(), fallback, path));
  };
  auto text = [&](const char* section, const char* key, const char* fallback) {
    if (!s.settingsRead) return std::string(fallback);
    char value[64];
    GetPrivateProfileStringA(section, key, fallback, value, sizeof value, path);
    return std::string(value);
  };
  s.stayVisible = number("General", "StayVisible", 1) != 0;
  s.popupDuration = number("General", "PopupDuration", 3000);
  s.alphaBlendValue = number("General", "AlphaBlendValue", 196) & 0xFF;
  // skin=auto as the plug-in resolves it, in this system's app mode.
  const std::string named = text("General", "skin", "skin");
  const std::string lightSkin = text("General", "LightSkin", ""),
                    darkSkin = text("General", "DarkSkin", "");
  const std::vector<ini::Section> sections = ini::ReadSections(s.settingsText);
  auto has = [&](const std::string& name) {
    return !name.empty() && ini::FindSection(sections, name) != nullptr;
  };
  s.sectionName = ChooseSkinSection(SkinChoiceInput{named.c_str(), lightSkin.c_str(),
                                                    darkSkin.c_str(), has("auto"), has(lightSkin),
                                                    has(darkSkin), ReadAppMode()})
                      .section;
  const char* section = s.sectionName.c_str();
  s.skin.popupHeight = number(section, "PopupWindow.height", 85);
  s.skin.popupWidth = number(section, "PopupWindow.width", 225);
  s.skin.bgImage = text(section, "BgImage", "bg.bmp");
  for (int m = 0; m < skin::kMemberCount; ++m) {
    std::string prefix = skin::MemberName(skin::Member(m));
    skin::Box& b = s.skin.boxes[m];
    b.top = number(section, prefix + ".top", 0);
    b.left = number(section, prefix + ".left", 0);
    b.bottom = number(section, prefix + ".bottom", 0);
    b.right = number(section, prefix + ".right", 0);
  }
  auto component = [&](const char* key, int fallback) {
    return number(section, key, fallback) & 0xFF;
  };
  s.skin.transparentColor = RGB(component("TransparentColor.R", 255),
                                component("TransparentColor.G", 0),
                                component("TransparentColor.B", 255));
  s.skin.windowColor = GetSysColor(COLOR_WINDOW);  // the popup class's background brush

  s.font.face = text(section, "FontName", "Tahoma");
  s.font.line = FontNameLine(s.settingsText, s.sectionName);
  const FontLookup font = LookUpFont(s.font.face);
  s.font.exists = font.exists;
  s.font.used = font.used;

  // The bitmap as the plug-in loads it: only when the check of its header lets it.
  const std::string image = pluginsFolder + s.skin.bgImage;
  s.skin.bitmapCheck = CheckSkinFile(image.c_str());
  HANDLE bitmap = s.skin.bitmapCheck.verdict == kSkinBitmapOk
                      ? LoadImageA(nullptr, image.c_str(), IMAGE_BITMAP, 0, 0,
                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE)
                      : nullptr;
  if (bitmap) {
    BITMAP info = {};
    if (GetObjectA(bitmap, sizeof info, &info)) {
      s.skin.bitmapFound = true;
      s.skin.bitmapWidth = info.bmWidth;
      s.skin.bitmapHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
    DeleteObject(bitmap);
  }
  if (s.skin.bitmapFound && s.skin.bitmapCheck.bitsPerPixel == 32) {
    const std::string bytes = ReadBytes(image);
    s.skin.seeThroughAlphaPixels = SeeThroughAlphaPixels(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.skin.bitmapCheck);
  }
  return s;
}

}  // namespace preview
