#include "skin_reading.h"

#include "skin_file.h"

namespace preview {

SkinSettings ReadSkin(const std::string& pluginsFolder) {
  SkinSettings s;
  const std::string ini = pluginsFolder + "Lyrafen.ini";
  s.settingsFound = GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES;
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
  s.transparentColor = RGB(component("TransparentColor.R", 255),
                           component("TransparentColor.G", 0),
                           component("TransparentColor.B", 255));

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
  return s;
}

}  // namespace preview
