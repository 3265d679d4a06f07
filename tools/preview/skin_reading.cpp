#include "skin_reading.h"

#include <cstdio>
#include <vector>

#include "alpha_rules.h"
#include "font_lookup.h"
#include "ini_rules.h"
#include "skin_file.h"

namespace preview {
namespace {

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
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
  if (s.settingsFound)
    s.settingsText = ReadBytes(ini);
  else
    s.textFileBeside = IsFile(ini + ".txt");
  const char* path = ini.c_str();
  char text[64];
  s.stayVisible = GetPrivateProfileIntA("General", "StayVisible", 1, path) != 0;
  s.popupDuration = int(GetPrivateProfileIntA("General", "PopupDuration", 3000, path));
  s.alphaBlendValue = int(GetPrivateProfileIntA("General", "AlphaBlendValue", 196, path)) & 0xFF;
  GetPrivateProfileStringA("General", "skin", "skin", text, sizeof text, path);
  s.sectionName = text;
  const char* section = s.sectionName.c_str();
  s.skin.popupHeight = int(GetPrivateProfileIntA(section, "PopupWindow.height", 85, path));
  s.skin.popupWidth = int(GetPrivateProfileIntA(section, "PopupWindow.width", 225, path));
  GetPrivateProfileStringA(section, "BgImage", "bg.bmp", text, sizeof text, path);
  s.skin.bgImage = text;
  for (int m = 0; m < skin::kMemberCount; ++m) {
    std::string prefix = skin::MemberName(skin::Member(m));
    skin::Box& b = s.skin.boxes[m];
    b.top = int(GetPrivateProfileIntA(section, (prefix + ".top").c_str(), 0, path));
    b.left = int(GetPrivateProfileIntA(section, (prefix + ".left").c_str(), 0, path));
    b.bottom = int(GetPrivateProfileIntA(section, (prefix + ".bottom").c_str(), 0, path));
    b.right = int(GetPrivateProfileIntA(section, (prefix + ".right").c_str(), 0, path));
  }
  auto component = [&](const char* key, int fallback) {
    return int(GetPrivateProfileIntA(section, key, fallback, path)) & 0xFF;
  };
  s.skin.transparentColor = RGB(component("TransparentColor.R", 255),
                                component("TransparentColor.G", 0),
                                component("TransparentColor.B", 255));
  s.skin.windowColor = GetSysColor(COLOR_WINDOW);  // the popup class's background brush

  GetPrivateProfileStringA(section, "FontName", "Tahoma", text, sizeof text, path);
  s.font.face = text;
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
