/*
 * Turns the raw bytes of a settings file into findings, each a flag and a sentence that quotes the
 * line and says what to write instead. CheckSettingsFile parses the bytes into sections and passes
 * [General] and the skin sections to CheckSection, which takes every entry through a fixed chain
 * of tests and stops at the first that applies, so a line gets at most one finding there. Values
 * of known keys go on to CheckNumber or CheckText. FindSkinLines parses the same bytes separately,
 * to tell where box values stand. The functions share no state: findings are appended to the
 * caller's vector or returned.
 */
#include "settings_checks.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ini_rules.h"
#include "settings/app_mode_rules.h"
#include "settings/settings_rules.h"
#include "settings_keys.h"
#include "settings_limits.h"

namespace settingscheck {
namespace {

using settingskeys::kGeneral;
using settingskeys::kSkin;
using skin::Finding;

const char kGeneralName[] = "General";
// Starts in lower case and ends with a full stop because it is joined after a colon, "in which" or
// "and"; text put after it has to begin with a space and a new sentence.
const char kDefaults[] =
    "every box is empty: the popup shows no text and its buttons cannot be pressed.";

// Ends in a colon and a space, so the text that follows can start directly with the key or the
// quoted line.
std::string At(int line) { return "Lyrafen.ini line " + std::to_string(line) + ": "; }

std::string Bracketed(const std::string& name) { return "[" + name + "]"; }

// Compares only what stands before the first dot, so FontColor.R and TransparentColor.B both
// count, while FontColor without a dot does not. The part after the dot is not tested here:
// CheckSection has already found the whole key in the list of known keys.
bool IsColour(const std::string& key) {
  const size_t dot = key.find('.');
  return dot != std::string::npos &&
         (ini::SameName(key.substr(0, dot), "FontColor") ||
          ini::SameName(key.substr(0, dot), "TransparentColor"));
}

// "3s", "2.5 seconds", "3000ms": a time with its unit, in milliseconds; false for anything
// else.
bool TimeWithUnit(const std::string& value, double& milliseconds) {
  // Only digits and dots are collected, so a value with a sign, such as "-3s", yields no number
  // and is left to the general message.
  size_t i = 0;
  while (i < value.size() && (isdigit(static_cast<unsigned char>(value[i])) || value[i] == '.'))
    ++i;
  if (i == 0) return false;
  char* end = nullptr;
  const std::string number = value.substr(0, i);
  const double amount = strtod(number.c_str(), &end);
  // strtod must use up all that was collected. For "1.2.3s" it stops at the second dot, and for a
  // lone "." it converts nothing, so both are refused.
  if (*end != '\0') return false;
  while (i < value.size() && value[i] == ' ') ++i;
  // All that remains has to be a unit, not just begin with one. "3000" leaves an empty unit and "3
  // sec or so" leaves "sec or so"; neither matches a name below, so the result is false.
  const std::string unit = value.substr(i);
  for (const char* ms : {"ms", "msec", "millisecond", "milliseconds"})
    if (ini::SameName(unit, ms)) {
      milliseconds = amount;
      return true;
    }
  for (const char* sec : {"s", "sec", "secs", "second", "seconds"})
    if (ini::SameName(unit, sec)) {
      // "2.5 seconds" gives 2.5 * 1000 = 2500. The fraction is kept here and rounded only when the
      // caller writes the setting out.
      milliseconds = amount * 1000;
      return true;
    }
  return false;
}

// Only 1 takes the singular: "1 monitor", but "0 monitors" and "2 monitors".
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A whole number Lyrafen reads as written but takes otherwise: a value it keeps only the low
// byte of, a display time it bounds, a monitor that is not there.
void CheckRange(const ini::Entry& e, int32_t value, int monitors, std::vector<Finding>& out) {
  const std::string setting = e.key + "=" + e.value;
  const bool opacity = ini::SameName(e.key, "AlphaBlendValue");
  // The conversion to uint8_t in the message is the same low-byte cut it describes: 300 is told as
  // 44 (300 - 256) and -1 as 255. Opacity and colours share the test, but only opacity gets the
  // hint on which end is invisible.
  if ((opacity || IsColour(e.key)) && (value < 0 || value > 255)) {
    out.push_back({true, At(e.line) + setting + " is outside 0 to 255: Lyrafen keeps only its "
                         "low byte and reads it as " + std::to_string(uint8_t(value)) +
                         (opacity ? ", an opacity of " + std::to_string(uint8_t(value)) +
                                        " out of 255. Write a value from 0 (invisible) to 255 "
                                        "(opaque)."
                                  : ". Write a value from 0 to 255.")});
    return;
  }
  // Only values under the minimum are told; longer times pass without a finding. The time named in
  // the message comes from PopupDurationSetting, not from a number written here, so the text
  // follows that rule if it changes.
  if (ini::SameName(e.key, "PopupDuration") && value < kMinPopupDuration) {
    const int32_t shown = PopupDurationSetting(value);
    if (value < 0) {
      out.push_back({true, At(e.line) + setting + " is below 0, so Lyrafen shows the popup for " +
                           std::to_string(shown) + " ms, its default. PopupDuration is in "
                           "milliseconds: write PopupDuration=3000 for three seconds."});
      return;
    }
    // A value from 1 to 60 is taken as seconds written by mistake, and the hint converts it: 3
    // gives "for 3 seconds write PopupDuration=3000". Any other short value, 0 included, gives no
    // such clue and gets the fixed example.
    std::string hint = value >= 1 && value <= 60
                           ? "for " + Count(value, "second", "seconds") + " write PopupDuration=" +
                                 std::to_string(value * 1000) + "."
                           : "write PopupDuration=3000 for three seconds.";
    out.push_back({true, At(e.line) + setting + " is shorter than " +
                         std::to_string(kMinPopupDuration) + " ms, so Lyrafen shows the popup "
                         "for " + std::to_string(shown) + " ms, too short to read. PopupDuration "
                         "is in milliseconds: " + hint});
    return;
  }
  // The value for the host's monitor is let through first because it lies below the range that is
  // tested next, from the primary monitor up to the number of monitors.
  if (ini::SameName(e.key, "Monitor") && value != kMonitorOfHost &&
      (value < kMonitorPrimary || value > monitors)) {
    // With a count of 0 the text would offer "1 to 0", so the upper end is never told as less than
    // 1.
    const std::string choices = "Write 0 for the main monitor, 1 to " +
                                std::to_string(monitors > 0 ? monitors : 1) +
                                " for one of them, or -1 for the one iTunes' window is on.";
    // A number below the host value is a monitor on no system, so its flag is true. One above the
    // count may be right elsewhere: with 2 monitors, Monitor=3 gets a false flag and a text that
    // tells both outcomes.
    if (value < kMonitorOfHost) {
      out.push_back({true, At(e.line) + setting + " is not a monitor, so Lyrafen puts the popup "
                           "on the main monitor. " + choices});
      return;
    }
    out.push_back({false, At(e.line) + setting + ", but this system has " +
                          Count(monitors, "monitor", "monitors") + " (counted with "
                          "EnumDisplayMonitors where the checker runs), so here Lyrafen puts "
                          "the popup on the main monitor; on a system with " +
                          std::to_string(value) + " monitors or more it goes on monitor " +
                          std::to_string(value) + ". " + choices});
  }
}

// PopupDuration with a unit after its number: Lyrafen reads the number as milliseconds.
bool CheckTimeWithUnit(const ini::Entry& e, const ini::ProfileNumber& n,
                       std::vector<Finding>& out) {
  // The result tells CheckNumber whether a finding has been added. True keeps the general message
  // about trailing text from being added for the same line; false leaves the line to that message.
  double meant = 0;
  if (!ini::SameName(e.key, "PopupDuration") || !TimeWithUnit(e.value, meant)) return false;
  const std::string setting = e.key + "=" + e.value;
  const std::string written = "PopupDuration=" + std::to_string(std::llround(meant));
  // The time meant is compared with the number as read. "3000ms" means 3000 and is read as 3000,
  // so the unit does no harm and the flag is false. "3s" means 3000 but is read as 3, so the flag
  // is true and the text tells how long the popup really shows.
  if (std::llround(meant) == n.value) {
    out.push_back({false, At(e.line) + setting + " has a unit: Lyrafen reads only the " +
                          n.numberText + " at its start, as milliseconds, which is what it "
                          "says. PopupDuration is always in milliseconds: write " + written +
                          "."});
    return true;
  }
  out.push_back({true, At(e.line) + setting + " has a unit, but Lyrafen reads only the " +
                       n.numberText + " at its start, as milliseconds, so it shows the popup "
                       "for " + std::to_string(PopupDurationSetting(n.value)) + " ms. "
                       "PopupDuration is in milliseconds: write " + written + "."});
  return true;
}

// A number setting whose value Lyrafen does not read as written, or takes otherwise.
void CheckNumber(const ini::Entry& e, int monitors, std::vector<Finding>& out) {
  // The value is judged by the form the profile reader gives it, and each form leads to one
  // finding at most. Only a clean whole number goes on to the range test; the other forms already
  // have something to tell about how the value is written.
  const ini::ProfileNumber n = ini::ReadProfileNumber(e.value);
  const std::string setting = e.key + "=" + e.value;
  switch (n.form) {
    case ini::kWholeNumber:
      CheckRange(e, n.value, monitors, out);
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
      // The unit test has to come first because its advice is better: PopupDuration=3s should be
      // told to become 3000, where the general text below would offer PopupDuration=3.
      if (CheckTimeWithUnit(e, n, out)) return;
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

// A text setting of a few words: PlaceWithin.
void CheckText(const ini::Entry& e, std::vector<Finding>& out) {
  // Other text settings pass without a finding, and so does an empty PlaceWithin. The names that
  // skin, LightSkin and DarkSkin give are looked into by CheckAutoSkin and NoSkinSection, which
  // need the list of sections.
  if (!ini::SameName(e.key, "PlaceWithin") || e.value.empty()) return;
  if (ini::SameName(e.value, "screen") || ini::SameName(e.value, "workarea")) return;
  out.push_back({true, At(e.line) + e.key + "=" + e.value + " is neither screen nor workarea, "
                       "so Lyrafen measures the popup's place from the edges of the whole "
                       "screen. Write PlaceWithin=workarea to keep the taskbar free, or "
                       "PlaceWithin=screen."});
}

// "Title.left 90": the first word when it is a known key, so the line can be written out.
std::string AsSetting(const std::string& text, settingskeys::Section section) {
  // For "Title.left 90" the gap is at 10, the word before it is a known key, and the text from 11
  // on becomes the value: "Title.left=90". A single word or an unknown first word gives an empty
  // string, which tells the caller to fall back on general advice.
  size_t gap = text.find_first_of(" \t");
  if (gap == std::string::npos) return "";
  const settingskeys::Key* key = settingskeys::FindKey(section, text.substr(0, gap));
  if (!key) return "";
  size_t rest = text.find_first_not_of(" \t", gap);
  // The name is taken from the list of keys, not from the line, so the suggestion has the usual
  // spelling even if the file has other capitals.
  return key->name + "=" + text.substr(rest);
}

// The lines of one section that Lyrafen reads as `section`; `skinName` names the skin
// section wherever a line says where a key belongs.
void CheckSection(const ini::Section& s, settingskeys::Section section,
                  const std::string& skinName, int monitors, std::vector<Finding>& out) {
  // The section a key may have been meant for, used further down to tell a misplaced key from an
  // unknown one.
  const settingskeys::Section other = section == kGeneral ? kSkin : kGeneral;
  const std::string here = Bracketed(s.name);
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const ini::Entry& e = s.entries[i];
    // Has to be tested before the rest: without an = sign the line has no value to judge, and its
    // key may be the name and value together.
    if (!e.hasEquals) {
      std::string written = AsSetting(e.key, section);
      out.push_back({true, At(e.line) + "\"" + e.key + "\" has no = sign, so Lyrafen ignores "
                           "the line. " +
                           (written.empty() ? std::string("Write each setting as name=value.")
                                            : "Write it as " + written + ".")});
      continue;
    }
    // Entries are told apart by address, which is why e is a reference into the section: the
    // lookup gives the first entry of that name, so any other address means a repetition. A
    // repeated line is not judged further, as its value has no effect.
    const ini::Entry* first = ini::FindEntry(s, e.key);
    if (first != &e) {
      // The values are compared exactly, capitals included. Two equal lines change nothing, so the
      // flag is false; with different values one of them is lost, and the flag is true.
      bool same = first->value == e.value;
      out.push_back({!same, At(e.line) + e.key + " is set again: Lyrafen reads only the first "
                            "one, on line " + std::to_string(first->line) + " (" + first->key +
                            "=" + first->value + "), and ignores this line" +
                            (same ? ", which says the same." : ". Keep one of the two.")});
      continue;
    }
    if (const settingskeys::Key* key = settingskeys::FindKey(section, e.key)) {
      if (key->kind == settingskeys::kNumber)
        CheckNumber(e, monitors, out);
      else
        CheckText(e, out);
      continue;
    }
    // Comes before the tests for misplaced and unknown keys; otherwise a retired key would be
    // offered the nearest known name as if it were a typing error.
    if (const settingskeys::RetiredKey* retired = settingskeys::FindRetiredKey(e.key)) {
      out.push_back({false, At(e.line) + e.key + " is no longer read: " + retired->instead +
                            ", whatever the line says. You can take the line out."});
      continue;
    }
    // A key that is right in the other section needs moving, not renaming: FontSize under
    // [General] is sent to the skin section. Without this test it would be reported as unknown.
    if (settingskeys::FindKey(other, e.key)) {
      const std::string there = Bracketed(other == kGeneral ? kGeneralName : skinName);
      out.push_back({true, At(e.line) + e.key + " belongs in " + there + ", not in " + here +
                           ", so Lyrafen does not read it here. Move the line into " + there +
                           "."});
      continue;
    }
    // NearestKey gives some key however far off the name is, so there is always a suggestion,
    // though for a name like no other it may be a poor one.
    out.push_back({true, At(e.line) + e.key + " is not a setting Lyrafen knows, so it is "
                         "ignored. Did you mean " +
                         settingskeys::NearestKey(section, e.key).name + "?"});
  }
}

// A second section of a name Lyrafen reads: everything in it is ignored.
void CheckRepeatedSection(const std::vector<ini::Section>& sections, const ini::Section& first,
                          std::vector<Finding>& out) {
  // The first section is recognised by its address, so `first` must be an element of `sections`
  // and not a copy. A repeated section without entries is passed over because nothing in it is
  // lost.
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
  // A skin= line is quoted with its number because the mistake may be there; without one the name
  // came from the default, and the text says so.
  text += named ? ", which skin=" + named->value + " in [General] names (line " +
                      std::to_string(named->line) + ")"
                : ", which Lyrafen reads when [General] has no skin= line";
  text += ", so every skin setting takes its default: the popup shows no text and its buttons "
          "cannot be pressed.";
  // The closest section name by edit distance is offered as the likely one: for "Drak" a section
  // [Dark] is one swap away. [General] is left out, the earlier section wins a tie, and there is
  // no upper limit on the distance, so a file with any other section gets a suggestion.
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
  // An empty name counts as no section without a lookup, so "LightSkin=" is treated like a
  // LightSkin line that is absent.
  return name.empty() ? nullptr : ini::FindSection(sections, name);
}

// With skin=auto the popup reads LightSkin's section in light mode and DarkSkin's in dark, or
// [skin] for one that is absent or names no section; the plug-in decides it by the same rule.
// Both are checked, whichever mode this system is in now. False when skin= is no "auto" that
// follows the mode.
bool CheckAutoSkin(const std::vector<ini::Section>& sections, const ini::Section& general,
                   const std::string& skinSection, int monitors, std::vector<Finding>& out) {
  const ini::Entry* skinLine = ini::FindEntry(general, "skin");
  const ini::Entry* light = ini::FindEntry(general, "LightSkin");
  const ini::Entry* dark = ini::FindEntry(general, "DarkSkin");
  const std::string lightName = light ? light->value : "", darkName = dark ? dark->value : "";
  // The input holds bare pointers into lightName, darkName and the parsed entry, so these must
  // outlive it. It is kept for the whole function: later calls change only the mode.
  SkinChoiceInput input = {skinLine ? skinLine->value.c_str() : "skin", lightName.c_str(),
                           darkName.c_str(), SectionNamed(sections, "auto") != nullptr,
                           SectionNamed(sections, lightName) != nullptr,
                           SectionNamed(sections, darkName) != nullptr, kAppModeLight};
  // This first call asks only whether the mode matters at all. The steps below use skinLine
  // without testing it, so they depend on the rule following the mode only where a skin= line was
  // written.
  if (!ChooseSkinSection(input).followsAppMode) return false;
  const bool hasSkin = SectionNamed(sections, "skin") != nullptr;
  // Both forms end in a full stop, one of them through kDefaults, so a finding can stop there or
  // go on with a new sentence.
  const std::string fallback =
      hasSkin ? std::string("the [skin] section.")
              : std::string("the [skin] section, which the file does not have either: ") +
                    kDefaults;
  // Holds the sections that need no check here. It starts with skinSection, which
  // CheckSettingsFile checks itself afterwards; without that entry its findings would appear
  // twice. The same list keeps a section named by both LightSkin and DarkSkin from being checked
  // again.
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
    // The rule is asked again with the mode now set, so the section checked is the one the popup
    // would use, [skin] included when the named one is missing. If that is absent too, there is
    // nothing to check and the loop goes on.
    const std::string name = ChooseSkinSection(input).section;
    const ini::Section* part = SectionNamed(sections, name);
    bool seen = false;
    for (const std::string& c : checked) seen |= ini::SameName(c, name);
    if (!part || seen) continue;
    checked.push_back(name);
    CheckSection(*part, kSkin, name, monitors, out);
    CheckRepeatedSection(sections, *part, out);
  }
  return true;
}

}  // namespace

std::vector<Finding> CheckSettingsFile(const std::string& file, const std::string& skinSection,
                                       int monitors) {
  // Tested before parsing: since Windows reads no setting from such a file, findings about single
  // lines would mislead, and this is the only one returned.
  if (ini::EncodingOf(file) == ini::kUtf16Unmarked)
    return {{true, "Lyrafen.ini is UTF-16 text without the byte-order mark that tells Windows "
                   "so, and Windows does not read such a file as settings: every setting takes "
                   "its default, and " + std::string(kDefaults) + " Save it again as ANSI, "
                   "UTF-8, or Unicode (UTF-16 with its mark)."}};
  const std::vector<ini::Section> sections = ini::ReadSections(file);
  std::vector<Finding> out;
  // These pointers lead into `sections`, which is const and outlives them. They are also compared
  // by address further down.
  const ini::Section* general = ini::FindSection(sections, kGeneralName);
  const ini::Section* skinPart = ini::FindSection(sections, skinSection);
  // Stays false without a [General] section, so a missing skin section is then reported by
  // NoSkinSection.
  bool followsAppMode = false;
  if (general) {
    CheckSection(*general, kGeneral, skinSection, monitors, out);
    CheckRepeatedSection(sections, *general, out);
    followsAppMode = CheckAutoSkin(sections, *general, skinSection, monitors, out);
  }
  if (!skinPart) {
    // With skin=auto a missing section is told with the line that names it.
    if (!followsAppMode) out.push_back(NoSkinSection(sections, skinSection));
  } else if (skinPart != general) {
    // With skin=General both pointers lead to one section, already checked as [General]. A second
    // pass would report its general keys as misplaced.
    CheckSection(*skinPart, kSkin, skinSection, monitors, out);
    CheckRepeatedSection(sections, *skinPart, out);
  }
  return out;
}

void FindSkinLines(const std::string& file, const std::string& skinSection,
                   skin::Description& skin) {
  skin.lines = skin::Lines();
  for (bool& misspelt : skin.misspelt) misspelt = false;
  const std::vector<ini::Section> sections = ini::ReadSections(file);
  const ini::Section* s = ini::FindSection(sections, skinSection);
  if (!s) return;
  auto lineOf = [s](const std::string& key) {
    const ini::Entry* e = ini::FindEntry(*s, key);
    return e ? e->line : 0;
  };
  skin.lines.popupWidth = lineOf("PopupWindow.width");
  skin.lines.popupHeight = lineOf("PopupWindow.height");
  skin.lines.bgImage = lineOf("BgImage");
  skin.lines.bgImage2x = lineOf("BgImage.2x");
  // The order matters: the index into this list is also the second index of lines.boxes, so it has
  // to agree with the order of sides its readers expect.
  const char* const sides[skin::kSideCount] = {".top", ".left", ".bottom", ".right"};
  for (int m = 0; m < skin::kMemberCount; ++m)
    for (int side = 0; side < skin::kSideCount; ++side)
      skin.lines.boxes[m][side] =
          lineOf(skin::MemberName(skin::Member(m)) + std::string(sides[side]));
  // A key the section does not know, nearest to a box's key that it lacks.
  for (const ini::Entry& e : s->entries) {
    // A key known in either section is spelt correctly, if perhaps misplaced, so only keys unknown
    // to both can count as misspelt.
    if (!e.hasEquals || settingskeys::FindKey(kSkin, e.key) ||
        settingskeys::FindKey(kGeneral, e.key))
      continue;
    const std::string meant = settingskeys::NearestKey(kSkin, e.key).name;
    // If the file also sets the key that was meant, the box lacks nothing. "Title.lft=10" marks
    // Title only when there is no Title.left line.
    if (lineOf(meant) != 0) continue;
    // The nearest key may belong to no box, such as FontSize; then no name matches and nothing is
    // marked.
    for (int m = 0; m < skin::kMemberCount; ++m)
      for (const char* side : sides)
        if (ini::SameName(meant, skin::MemberName(skin::Member(m)) + std::string(side)))
          skin.misspelt[m] = true;
  }
}

Finding MissingSettingsFile(const std::string& folder, bool textFileBeside) {
  const std::string defaults = std::string("Lyrafen uses its defaults, in which ") + kDefaults;
  // Without the text file the absence may be intended, so the flag is false. With it someone has
  // written settings that are not being read, so the flag is true and the text tells how to rename
  // the file.
  if (!textFileBeside)
    return {false, "There is no Lyrafen.ini in " + folder + ", so " + defaults};
  return {true, "There is no Lyrafen.ini in " + folder + ", but there is a Lyrafen.ini.txt: "
                "Notepad added .txt to the name when it saved the file, and Windows hides that "
                "ending, so the file looks like Lyrafen.ini. Rename it to Lyrafen.ini (in File "
                "Explorer, turn on View > File name extensions to see the whole name). Until "
                "then " + defaults};
}

// The limit itself is still read: at 1 MiB a file of 1048576 bytes passes and one of 1048577 does
// not.
bool SettingsFileRead(uint64_t size) { return size <= kMaxSettingsFileSize; }

// `folder` is put directly before the file name, so it has to end in a separator for the path to
// read correctly.
Finding TooLargeSettingsFile(const std::string& folder, uint64_t size) {
  // The shift by 20 below drops any remainder: a limit of one and a half MiB would be told as 1
  // MiB. The build stops instead.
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
  // A face that is drawn under its own name, capitals aside, needs no finding even when `exists`
  // is false.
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
  // Returns before the advice to install a font, which would be wrong here: on Windows the popup
  // has this face, and only the pictures differ.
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
