/*
 * Decides light or dark from a registry value and picks the skin section to match, working only on
 * its arguments.
 */
#include "settings/app_mode_rules.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  // Equal only if both names end together: "auto" against "autos" compares a zero with 's'.
  return *a == *b;
}

}  // namespace

AppMode AppModeFromValue(bool present, uint32_t value) {
  return present && value == 0 ? kAppModeDark : kAppModeLight;
}

bool IsAppModeChange(const char* area) { return area && SameName(area, "ImmersiveColorSet"); }

SkinChoice ChooseSkinSection(const SkinChoiceInput& in) {
  if (!SameName(in.skin, "auto") || in.autoSectionExists) return {in.skin, false};
  const bool light = in.mode == kAppModeLight;
  const char* name = light ? in.lightSkin : in.darkSkin;
  const bool exists = light ? in.lightSkinExists : in.darkSkinExists;
  // The section points at the caller's string or a literal, so the input's names must outlive the
  // choice.
  return {name[0] && exists ? name : "skin", true};
}
