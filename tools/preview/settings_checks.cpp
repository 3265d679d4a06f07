#include "settings_checks.h"

#include "ini_rules.h"
#include "settings/app_mode_rules.h"
#include "settings_keys.h"
#include "settings_limits.h"

namespace settingscheck {
namespace {

using settingskeys::kGeneral;
using settingskeys::kSkin;
using skin::Finding;

const char kGeneralName[] = "General";
const char kDefaults[] =
    "every box is empty: the popup shows no text and its buttons cannot be pressed.";

std::string At(int line) { return "Lyrafen.ini line " + std::to_string(line) + ": "; }

std::string Bracketed(const std::string& name) { return "[" + name + "]"; }

// A number setting whose value Lyrafen does not read as written.
void CheckNumber(const ini::Entry& e, std::vector<Finding>& out) {
  const ini::ProfileNumber n = ini::ReadProfileNumber(e.value);
  const std::string setting = e.key + "=" + e.value;
  switch (n.form) {
    case ini::kWholeNumber:
      return;
    case ini::kEmptyValue:
      out.push_back({false, At(e.line) + e.key + " has no value, so Lyrafen uses the setting's "
                                         "default. Write a number after the = sign, or take the "
                                         "line out."});
      return;
    case ini::kNoNumber:
      out.push_back({true, At(e.line) + setting + " is not a number, so Lyrafen reads it as 0. "
                                                  "Write the number in digits."});
      return;
    case ini::kNumberAndMore:
      out.push_back({true, At(e.line) + setting + " is not a whole number: Lyrafen reads only "
                           "the " + n.numberText + " at its start. Write " + e.key + "=" +
                           n.numberText + " if that is what you mean."});
      return;
    case ini::kTooLarge:
      out.push_back({true, At(e.line) + setting + " is too large: Lyrafen takes numbers from "
                           "-2147483648 to 2147483647 and reads this one as " +
                           std::to_string(n.value) + "."});
      return;
  }
}

// "Title.left 90": the first word when it is a known key, so the line can be written out.
std::string AsSetting(const std::string& text, settingskeys::Section section) {
  size_t gap = text.find_first_of(" \t");
  if (gap == std::string::npos) return "";
  const settingskeys::Key* key = settingskeys::FindKey(section, text.substr(0, gap));
  if (!key) return "";
  size_t rest = text.find_first_not_of(" \t", gap);
  return key->name + "=" + text.substr(rest);
}

// The lines of one section that Lyrafen reads as `section`; `skinName` names the skin
// section wherever a line says where a key belongs.
void CheckSection(const ini::Section& s, settingskeys::Section section,
                  const std::string& skinName, std::vector<Finding>& out) {
  const settingskeys::Section other = section == kGeneral ? kSkin : kGeneral;
  const std::string here = Bracketed(s.name);
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const ini::Entry& e = s.entries[i];
    if (!e.hasEquals) {
      std::string written = AsSetting(e.key, section);
      out.push_back({true, At(e.line) + "\"" + e.key + "\" has no = sign, so Lyrafen ignores "
                           "the line. " +
                           (written.empty() ? std::string("Write each setting as name=value.")
                                            : "Write it as " + written + ".")});
      continue;
    }
    const ini::Entry* first = ini::FindEntry(s, e.key);
    if (first != &e) {
      bool same = first->value == e.value;
      out.push_back({!same, At(e.line) + e.key + " is set again: Lyrafen reads only the first "
                            "one, on line " + std::to_string(first->line) + " (" + first->key +
                            "=" + first->value + "), and ignores this line" +
                            (same ? ", which says the same." : ". Keep one of the two.")});
      continue;
    }
    if (const settingskeys::Key* key = settingskeys::FindKey(section, e.key)) {
      if (key->kind == settingskeys::kNumber) CheckNumber(e, out);
      continue;
    }
    if (settingskeys::FindKey(other, e.key)) {
      const std::string there = Bracketed(other == kGeneral ? kGeneralName : skinName);
      out.push_back({true, At(e.line) + e.key + " belongs in " + there + ", not in " + here +
                           ", so Lyrafen does not read it here. Move the line into " + there +
                           "."});
      continue;
    }
    out.push_back({true, At(e.line) + e.key + " is not a setting Lyrafen knows, so it is "
                         "ignored. Did you mean " +
                         settingskeys::NearestKey(section, e.key).name + "?"});
  }
}

// A second section of a name Lyrafen reads: everything in it is ignored.
void CheckRepeatedSection(const std::vector<ini::Section>& sections, const ini::Section& first,
                          std::vector<Finding>& out) {
  for (const ini::Section& s : sections) {
    if (&s == &first || !ini::SameName(s.name, first.name) || s.entries.empty()) continue;
    out.push_back({true, At(s.line) + "a second " + Bracketed(s.name) + " section: Lyrafen "
                         "reads only the first one, on line " + std::to_string(first.line) +
                         ", and ignores every line of this one. Move them into the first."});
  }
}

Finding NoSkinSection(const std::vector<ini::Section>& sections, const std::string& skinName) {
  std::string text = "Lyrafen.ini has no " + Bracketed(skinName) + " section";
  const ini::Section* general = ini::FindSection(sections, kGeneralName);
  const ini::Entry* named = general ? ini::FindEntry(*general, "skin") : nullptr;
  text += named ? ", which skin=" + named->value + " in [General] names (line " +
                      std::to_string(named->line) + ")"
                : ", which Lyrafen reads when [General] has no skin= line";
  text += ", so every skin setting takes its default: the popup shows no text and its buttons "
          "cannot be pressed.";
  const ini::Section* nearest = nullptr;
  int best = 0;
  for (const ini::Section& s : sections) {
    if (ini::SameName(s.name, kGeneralName)) continue;
    int d = settingskeys::EditDistance(s.name, skinName);
    if (!nearest || d < best) {
      nearest = &s;
      best = d;
    }
  }
  if (nearest)
    text += " The file has a section " + Bracketed(nearest->name) + " on line " +
            std::to_string(nearest->line) + ": name it in [General] with skin=" + nearest->name +
            ", or rename the section.";
  return {true, text};
}

const ini::Section* SectionNamed(const std::vector<ini::Section>& sections,
                                  const std::string& name) {
  return name.empty() ? nullptr : ini::FindSection(sections, name);
}

// With skin=auto the popup reads LightSkin's section in light mode and DarkSkin's in dark, or
// [skin] for one that is absent or names no section; the plug-in decides it by the same rule.
// Both are checked, whichever mode this system is in now. False when skin= is no "auto" that
// follows the mode.
bool CheckAutoSkin(const std::vector<ini::Section>& sections, const ini::Section& general,
                   const std::string& skinSection, std::vector<Finding>& out) {
  const ini::Entry* skinLine = ini::FindEntry(general, "skin");
  const ini::Entry* light = ini::FindEntry(general, "LightSkin");
  const ini::Entry* dark = ini::FindEntry(general, "DarkSkin");
  const std::string lightName = light ? light->value : "", darkName = dark ? dark->value : "";
  SkinChoiceInput input = {skinLine ? skinLine->value.c_str() : "skin", lightName.c_str(),
                           darkName.c_str(), SectionNamed(sections, "auto") != nullptr,
                           SectionNamed(sections, lightName) != nullptr,
                           SectionNamed(sections, darkName) != nullptr, kAppModeLight};
  if (!ChooseSkinSection(input).followsAppMode) return false;
  const bool hasSkin = SectionNamed(sections, "skin") != nullptr;
  const std::string fallback =
      hasSkin ? std::string("the [skin] section.")
              : std::string("the [skin] section, which the file does not have either: ") +
                    kDefaults;
  std::vector<std::string> checked = {skinSection};
  for (const ini::Entry* entry : {light, dark}) {
    const bool isLight = entry == light;
    const std::string key = isLight ? "LightSkin" : "DarkSkin";
    const std::string mode = isLight ? "light" : "dark";
    input.mode = isLight ? kAppModeLight : kAppModeDark;
    if (!entry || entry->value.empty())
      out.push_back({!hasSkin, At(skinLine->line) + "skin=auto with no " + key + "= in "
                               "[General], so in " + mode + " mode Lyrafen shows " + fallback});
    else if (!SectionNamed(sections, entry->value))
      out.push_back({true, At(entry->line) + key + "=" + entry->value + " names no section, so "
                           "in " + mode + " mode Lyrafen shows " + fallback + " Name a section "
                           "of the file, or add a [" + entry->value + "] section."});
    const std::string name = ChooseSkinSection(input).section;
    const ini::Section* part = SectionNamed(sections, name);
    bool seen = false;
    for (const std::string& c : checked) seen |= ini::SameName(c, name);
    if (!part || seen) continue;
    checked.push_back(name);
    CheckSection(*part, kSkin, name, out);
    CheckRepeatedSection(sections, *part, out);
  }
  return true;
}

}  // namespace

std::vector<Finding> CheckSettingsFile(const std::string& file, const std::string& skinSection) {
  const std::vector<ini::Section> sections = ini::ReadSections(file);
  std::vector<Finding> out;
  const ini::Section* general = ini::FindSection(sections, kGeneralName);
  const ini::Section* skinPart = ini::FindSection(sections, skinSection);
  bool followsAppMode = false;
  if (general) {
    CheckSection(*general, kGeneral, skinSection, out);
    CheckRepeatedSection(sections, *general, out);
    followsAppMode = CheckAutoSkin(sections, *general, skinSection, out);
  }
  if (!skinPart) {
    // With skin=auto a missing section is told with the line that names it.
    if (!followsAppMode) out.push_back(NoSkinSection(sections, skinSection));
  } else if (skinPart != general) {
    CheckSection(*skinPart, kSkin, skinSection, out);
    CheckRepeatedSection(sections, *skinPart, out);
  }
  return out;
}

Finding MissingSettingsFile(const std::string& folder, bool textFileBeside) {
  const std::string defaults = std::string("Lyrafen uses its defaults, in which ") + kDefaults;
  if (!textFileBeside)
    return {false, "There is no Lyrafen.ini in " + folder + ", so " + defaults};
  return {true, "There is no Lyrafen.ini in " + folder + ", but there is a Lyrafen.ini.txt: "
                "Notepad added .txt to the name when it saved the file, and Windows hides that "
                "ending, so the file looks like Lyrafen.ini. Rename it to Lyrafen.ini (in File "
                "Explorer, turn on View > File name extensions to see the whole name). Until "
                "then " + defaults};
}

bool SettingsFileRead(uint64_t size) { return size <= kMaxSettingsFileSize; }

Finding TooLargeSettingsFile(const std::string& folder, uint64_t size) {
  static_assert(kMaxSettingsFileSize % (1 << 20) == 0, "the limit is told in MiB");
  return {true, folder + "Lyrafen.ini is " + std::to_string(size) + " bytes, and Lyrafen does "
                "not read a settings file larger than " +
                std::to_string(kMaxSettingsFileSize >> 20) + " MiB (" +
                std::to_string(kMaxSettingsFileSize) + " bytes): it passes this one over as if "
                "it were not there, so every setting takes its default and " + kDefaults +
                " A settings file is a few kilobytes: remove what made this one so large (lines "
                "pasted in again and again, or something that is not settings at all), or start "
                "again from the Lyrafen.ini that comes with Lyrafen."};
}

std::vector<Finding> CheckFont(const FontFacts& font, const std::string& skinSection) {
  if (font.exists || ini::SameName(font.used, font.face)) return {};
  // Faces that come with every Windows: missing only where the preview runs without them
  // (under Wine), so only these pictures show the stand-in.
  const char* const windowsFaces[] = {"Tahoma",          "Arial",       "Segoe UI",
                                      "Verdana",         "Georgia",     "Trebuchet MS",
                                      "Times New Roman", "Courier New", "Microsoft Sans Serif"};
  bool windowsFace = false;
  for (const char* face : windowsFaces) windowsFace |= ini::SameName(face, font.face);
  const std::string standIn = font.used.empty() ? std::string("another face") : font.used;
  std::string text = font.line > 0 ? At(font.line) + "FontName=" + font.face + " names"
                                   : Bracketed(skinSection) +
                                         " has no FontName, so Lyrafen asks for " + font.face +
                                         ",";
  if (windowsFace)
    return {{false, text + " a font that Windows has but this system does not: these pictures "
                           "show the text in " + standIn + ", the popup on Windows in " +
                           font.face + "."}};
  text += " a font this system does not have: the text is drawn in " + standIn +
          " instead. Install the font, or name one that every Windows has, such as Tahoma, "
          "Arial or Segoe UI.";
  return {{false, text}};
}

}  // namespace settingscheck
