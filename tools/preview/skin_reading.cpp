/*
 * Fills one SkinSettings from the plug-ins folder, the per-user file and this system. ReadSkin
 * first decides whether Lyrafen.ini is read at all, then resolves the skin section's name, since
 * each skin value after it is looked up under that name. Values come through the profile
 * functions, while line numbers come from the file's own text, parsed separately. The bitmaps come
 * last: their names are settings too, and the alpha count needs the header check that loading them
 * leaves behind.
 */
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

// Gives 0 for a file it can't query, the same as for an empty one. The high half is widened before
// the shift, as shifting a 32-bit value by 32 is undefined: high 1 and low 5 give 4294967301.
uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// Binary mode keeps the line ends and byte offsets as they are on disk, which the alpha count
// needs. A file that does not open gives an empty string.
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

// The last parameter carries the address of the caller's int. Returning FALSE would stop the
// enumeration at the first monitor.
BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The check is kept even when nothing was loaded, so that the finding can give the reason for a
// refusal.
struct Bitmap {
  SkinBitmapCheck check;
  bool found = false;
  int width = 0;
  int height = 0;
};

// A skin bitmap as the plug-in loads it: only when the check of its header lets it.
Bitmap LoadSkinBitmap(const std::string& path) {
  Bitmap b;
  b.check = CheckSkinFile(path.c_str());
  HANDLE bitmap = b.check.verdict == kSkinBitmapOk
                      ? LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE)
                      : nullptr;
  if (!bitmap) return b;
  BITMAP info = {};
  if (GetObjectA(bitmap, sizeof info, &info)) {
    b.found = true;
    b.width = info.bmWidth;
    // A negative height marks rows stored from the top down; the checks compare sizes, so -85
    // becomes 85.
    b.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  }
  DeleteObject(bitmap);
  return b;
}

}  // namespace

// Goes through the system's ANSI code page. With the terminator the result must fit 256 wide
// characters; a longer text gives an empty string, not a cut one.
std::wstring Widen(const std::string& text) {
  wchar_t wide[256];
  if (!MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, 256)) return L"";
  return wide;
}

SkinSettings ReadSkin(const std::string& pluginsFolder, const std::wstring& userSettings) {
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
  // As the plug-in reads them: a file it passes over gives every default; the per-user file's
  // value, where it has the key, replaces the plug-ins folder's.
  const char* path = ini.c_str();
  WIN32_FILE_ATTRIBUTE_DATA user;
  const bool readUser =
      !userSettings.empty() &&
      GetFileAttributesExW(userSettings.c_str(), GetFileExInfoStandard, &user) &&
      !(user.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
      settingscheck::SettingsFileRead(uint64_t(user.nFileSizeHigh) << 32 | user.nFileSizeLow);
  // The plug-ins folder's value serves as the fallback of the per-user read. With 3000 there and
  // 5000 in the user file the result is 5000; without the user's key it stays 3000.
  auto number = [&](const char* section, const std::string& key, int fallback) {
    int value = s.settingsRead ? int(GetPrivateProfileIntA(section, key.c_str(), fallback, path))
                               : fallback;
    if (!readUser) return value;
    return int(GetPrivateProfileIntW(Widen(section).c_str(), Widen(key).c_str(), value,
                                     userSettings.c_str()));
  };
  // Layers the two files as number does. Each buffer holds 63 characters and the terminator, so a
  // longer value is cut.
  auto text = [&](const char* section, const char* key, const char* fallback) {
    char value[64];
    if (s.settingsRead)
      GetPrivateProfileStringA(section, key, fallback, value, sizeof value, path);
    else
      lstrcpynA(value, fallback, sizeof value);
    if (!readUser) return std::string(value);
    wchar_t wide[64];
    GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                             wide, 64, userSettings.c_str());
    char narrow[128];
    if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr))
      return std::string(value);
    // A wide character can take two bytes in a double-byte code page, hence the 128-byte buffer;
    // the cut brings the result back to the 63 bytes of the other path.
    narrow[63] = '\0';
    return std::string(narrow);
  };
  s.stayVisible = number("General", "StayVisible", 1) != 0;
  s.popupDuration = number("General", "PopupDuration", 3000);
  // Just the low byte counts: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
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
  // Points into s.sectionName, which must stay unchanged while the reads below use it.
  const char* section = s.sectionName.c_str();
  s.skin.popupHeight = number(section, "PopupWindow.height", 85);
  s.skin.popupWidth = number(section, "PopupWindow.width", 225);
  s.skin.bgImage = text(section, "BgImage", "bg.bmp");
  // A side without a key reads as 0, so a member with no keys at all ends up with the all-zero box
  // that CheckSkin takes as left out.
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
  EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LPARAM>(&s.monitors));

  s.font.face = text(section, "FontName", "Tahoma");
  s.font.line = FontNameLine(s.settingsText, s.sectionName);
  const FontLookup font = LookUpFont(s.font.face);
  s.font.exists = font.exists;
  s.font.used = font.used;

  s.skin.bgImage2x = text(section, "BgImage.2x", "");
  if (s.settingsRead) settingscheck::FindSkinLines(s.settingsText, s.sectionName, s.skin);

  const Bitmap one = LoadSkinBitmap(pluginsFolder + s.skin.bgImage);
  s.skin.bitmapCheck = one.check;
  s.skin.bitmapFound = one.found;
  s.skin.bitmapWidth = one.width;
  s.skin.bitmapHeight = one.height;
  // An empty name means the skin has no 2x picture; its fields then keep their initial values and
  // CheckSkin skips it.
  if (!s.skin.bgImage2x.empty()) {
    const Bitmap two = LoadSkinBitmap(pluginsFolder + s.skin.bgImage2x);
    s.skin.bitmap2xCheck = two.check;
    s.skin.bitmap2xFound = two.found;
    s.skin.bitmap2xWidth = two.width;
    s.skin.bitmap2xHeight = two.height;
  }
  // An alpha byte needs 32 bits a pixel. The file is read a second time because LoadSkinBitmap
  // keeps the size and the check but no pixels.
  if (s.skin.bitmapFound && s.skin.bitmapCheck.bitsPerPixel == 32) {
    const std::string bytes = ReadBytes(pluginsFolder + s.skin.bgImage);
    s.skin.seeThroughAlphaPixels = SeeThroughAlphaPixels(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.skin.bitmapCheck);
  }
  return s;
}

}  // namespace preview
