/*
 * Turns a command line, a module path and raw setting numbers into values that fit fixed buffers
 * and set ranges. The path functions empty their output first and measure the full result before
 * copying, so a failure leaves an empty string. JoinPath refuses an empty folder, so a failed
 * folder search also stops the paths built on it.
 */
#include "settings_rules.h"

#include <cstring>

namespace {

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
  // A quote is found only when prefix is at least 1, so prefix - skip cannot wrap below zero. For
  // a quoted "C:\iT\iTunes.exe", prefix is 6, skip is 1 and length is 5 + 10 = 15.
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
  size_t length = size_t(slash - modulePath) + 1;
  if (length >= kSettingsPathSize) return false;
  memcpy(folder, modulePath, length);
  folder[length] = '\0';
  return true;
}

bool JoinPath(const char* folder, const char* name, SettingsPath& path) {
  // `path` must not be the buffer `folder` points to: this line would empty it and the join would
  // fail.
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
  int64_t position = int64_t(screen) - int64_t(size) + int64_t(value);
  if (position < INT32_MIN) return INT32_MIN;
  if (position > INT32_MAX) return INT32_MAX;
  return int32_t(position);
}

uint32_t PackColor(int32_t red, int32_t green, int32_t blue) {
  // Cutting to 8 bits before widening keeps a negative component out of its neighbours: -1 packs
  // as 255.
  return uint32_t(uint8_t(red)) | uint32_t(uint8_t(green)) << 8 | uint32_t(uint8_t(blue)) << 16;
}
