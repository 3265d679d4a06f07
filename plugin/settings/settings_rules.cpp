/*
 * Turns raw settings text and numbers into bounded values and builds the paths the settings are
 * read from, touching no file and keeping no state between calls. The path builders share one
 * pattern: empty the output, measure the whole result, and copy only when it fits with its
 * terminator, so a failure leaves an empty string. PluginsFolderFromCommandLine comes first,
 * FolderOfModulePath stands in only when the program name is missing, and JoinPath refuses the
 * empty folder that a failure of either leaves.
 */
#include "settings/settings_rules.h"

#include <cstring>

namespace {

constexpr char16_t kUserFolderName[] = u"\\Lyrafen";
constexpr char16_t kUserFileName[] = u"\\Lyrafen.ini";

size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Only `value` is folded, and only A-Z, so `lower` must already be lowercase. The last comparison
// holds only when both strings end together: "autos" does not match "auto".
bool SameLetters(const char* value, const char* lower) {
  for (; *value && *lower; ++value, ++lower) {
    char c = *value >= 'A' && *value <= 'Z' ? char(*value - 'A' + 'a') : *value;
    if (c != *lower) return false;
  }
  return *value == *lower;
}


constexpr char kProgramName[] = "\\iTunes.exe";
constexpr char kPluginsSuffix[] = "\\Plug-ins\\";

}  // namespace

FolderResult PluginsFolderFromCommandLine(const char* commandLine, SettingsPath& folder) {
  folder[0] = '\0';
  const char* program = strstr(commandLine, kProgramName);
  if (!program) return kFolderNoProgramName;
  size_t prefix = size_t(program - commandLine);
  // The suffix holds no quote, so only the prefix can make the first character go.
  bool quoted = memchr(commandLine, '"', prefix) != nullptr;
  size_t skip = quoted ? 1 : 0;
  // The -1 leaves out the suffix's terminator. For "C:\iTunes\iTunes.exe" in quotes, prefix is 10
  // and skip 1, so length is 9 + 10 = 19.
  size_t length = prefix - skip + sizeof kPluginsSuffix - 1;
  if (length >= kSettingsPathSize) return kFolderTooLong;
  memcpy(folder, commandLine + skip, prefix - skip);
  memcpy(folder + prefix - skip, kPluginsSuffix, sizeof kPluginsSuffix);
  return kFolderFound;
}

bool FolderOfModulePath(const char* modulePath, SettingsPath& folder) {
  folder[0] = '\0';
  const char* slash = strrchr(modulePath, '\\');
  if (!slash) return false;
  // The +1 keeps the backslash, which JoinPath relies on because it adds no separator.
  size_t length = size_t(slash - modulePath) + 1;
  if (length >= kSettingsPathSize) return false;
  memcpy(folder, modulePath, length);
  folder[length] = '\0';
  return true;
}

bool JoinPath(const char* folder, const char* name, SettingsPath& path) {
  path[0] = '\0';
  size_t head = strlen(folder);
  size_t tail = strlen(name);
  if (head == 0 || head + tail >= kSettingsPathSize) return false;
  memcpy(path, folder, head);
  memcpy(path + head, name, tail + 1);
  return true;
}

int32_t FadeStepsSetting(int32_t value) {
  if (value < 0) return 0;
  return value > kMaxFadeSteps ? kMaxFadeSteps : value;
}

int32_t PopupSizeSetting(int32_t value, int32_t screen) {
  return screen > 0 && value > screen ? screen : value;
}

int32_t PopupDurationSetting(int32_t value) {
  // Tested before the minimum, or -1 would become 100 instead of 3000.
  if (value < 0) return kDefaultPopupDuration;
  return value < kMinPopupDuration ? kMinPopupDuration : value;
}

int32_t PopupPosition(int32_t value, int32_t screen, int32_t size) {
  if (value >= 0) return value;
  // With screen 1080, size 85 and value -50 this gives 945.
  int64_t position = int64_t(screen) - int64_t(size) + int64_t(value);
  if (position < INT32_MIN) return INT32_MIN;
  if (position > INT32_MAX) return INT32_MAX;
  return int32_t(position);
}

uint32_t PackColor(int32_t red, int32_t green, int32_t blue) {
  return uint32_t(uint8_t(red)) | uint32_t(uint8_t(green)) << 8 | uint32_t(uint8_t(blue)) << 16;
}

PlaceWithin PlaceWithinSetting(const char* value) {
  if (!value[0]) return kPlaceWithinAbsent;
  return SameLetters(value, "workarea") ? kPlaceWithinWorkArea : kPlaceWithinScreen;
}

int32_t ScaleSetting(const char* value) {
  while (*value == ' ' || *value == '\t') ++value;
  if (!*value || SameLetters(value, "auto")) return kScaleAuto;
  // The sign is only remembered: "-200" ends as kMinScale, while a lone "-" has no digit and gives
  // auto.
  bool negative = *value == '-';
  if (*value == '-' || *value == '+') ++value;
  if (*value < '0' || *value > '9') return kScaleAuto;
  int64_t percent = 0;
  for (; *value >= '0' && *value <= '9'; ++value)
    if (percent <= kMaxScale) percent = percent * 10 + (*value - '0');  // past the range stays past it
  while (*value == ' ' || *value == '\t') ++value;
  if (*value == '%') ++value;
  while (*value == ' ' || *value == '\t') ++value;
  // Leftover text rejects the whole value: "1.5" stops at the dot and gives auto, not 1.
  if (*value) return kScaleAuto;
  if (negative || percent < kMinScale) return kMinScale;
  return percent > kMaxScale ? kMaxScale : int32_t(percent);
}

bool UserSettingsPaths(const char16_t* appData, char16_t (&folder)[kUserPathSize],
                       char16_t (&file)[kUserPathSize]) {
  folder[0] = u'\0';
  file[0] = u'\0';
  size_t head = appData ? Length(appData) : 0;
  while (head > 0 && appData[head - 1] == u'\\') --head;  // "C:\Users\me\AppData\Roaming\"
  const size_t folderTail = Length(kUserFolderName);
  const size_t fileTail = Length(kUserFileName);
  // The file path is the longer of the two, so this one check covers both buffers.
  if (head == 0 || head + folderTail + fileTail >= kUserPathSize) return false;
  memcpy(folder, appData, head * sizeof(char16_t));
  memcpy(folder + head, kUserFolderName, (folderTail + 1) * sizeof(char16_t));
  memcpy(file, folder, (head + folderTail) * sizeof(char16_t));
  memcpy(file + head + folderTail, kUserFileName, (fileTail + 1) * sizeof(char16_t));
  return true;
}
