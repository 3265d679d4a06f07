#include "settings_keys.h"

#include <algorithm>
#include <cctype>

#include "ini_rules.h"
#include "skin_rules.h"

namespace settingskeys {
namespace {

// A box is four keys (its name then .top, .left, .bottom, .right), a colour three (.R, .G,
// .B); the thirteen boxes come from the skin's own list of them.
enum Shape { kOne, kBox, kColour };

struct Entry {
  Section section;
  const char* name;
  Shape shape;
  ValueKind kind;
  bool readByPlugin = true;
};

// Add a key the plug-in reads here; a key for the coming plug-in, not read yet, with false.
const Entry kEntries[] = {
    {kGeneral, "StayVisible", kOne, kNumber},
    {kGeneral, "PopupDuration", kOne, kNumber},
    {kGeneral, "PopupWindow.top", kOne, kNumber},
    {kGeneral, "PopupWindow.left", kOne, kNumber},
    {kGeneral, "OnOffAnimationSteps", kOne, kNumber},
    {kGeneral, "AlphaBlendValue", kOne, kNumber},
    {kGeneral, "skin", kOne, kText},
    {kGeneral, "LightSkin", kOne, kText},
    {kGeneral, "DarkSkin", kOne, kText},
    {kGeneral, "KeepWhileHovered", kOne, kNumber},
    {kGeneral, "QuietWhenFullScreen", kOne, kNumber},
    {kGeneral, "TextEllipsis", kOne, kNumber},
    {kGeneral, "ShowOnPause", kOne, kNumber},
    {kGeneral, "DragToMove", kOne, kNumber},
    {kGeneral, "Announce", kOne, kNumber},
    {kGeneral, "ScrollLongLines", kOne, kNumber},
    {kGeneral, "Monitor", kOne, kNumber},
    {kGeneral, "PlaceWithin", kOne, kText},
    {kGeneral, "ShowHotkey", kOne, kText},
    {kGeneral, "Scale", kOne, kText},  // "auto" or a percent
    {kSkin, "PopupWindow.height", kOne, kNumber},
    {kSkin, "PopupWindow.width", kOne, kNumber},
    {kSkin, "BgImage", kOne, kText},
    {kSkin, "BgImage.2x", kOne, kText},  // the picture for 175 % and above
    {kSkin, nullptr, kBox, kNumber},  // Title, Artist ... RepeatOne
    {kSkin, "FontColor", kColour, kNumber},
    {kSkin, "FontSize", kOne, kNumber},
    {kSkin, "FontName", kOne, kText},
    {kSkin, "TransparentColor", kColour, kNumber},
};

// Keys Lyrafen read once and reads no more; a file that has them works as before.
const RetiredKey kRetired[] = {
    {"SettingsDialog", "iTunes' Options... for Lyrafen always opens the settings"},
};

std::vector<Key> Expand(Section section) {
  std::vector<Key> keys;
  for (const Entry& e : kEntries) {
    if (e.section != section) continue;
    switch (e.shape) {
      case kOne:
        keys.push_back({e.name, e.kind, e.readByPlugin});
        break;
      case kBox:
        for (int m = 0; m < skin::kMemberCount; ++m)
          for (const char* side : {".top", ".left", ".bottom", ".right"})
            keys.push_back({std::string(skin::MemberName(skin::Member(m))) + side, e.kind,
                            e.readByPlugin});
        break;
      case kColour:
        for (const char* part : {".R", ".G", ".B"})
          keys.push_back({std::string(e.name) + part, e.kind, e.readByPlugin});
        break;
    }
  }
  return keys;
}

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

const std::vector<Key>& KnownKeys(Section section) {
  static const std::vector<Key> general = Expand(kGeneral), skinKeys = Expand(kSkin);
  return section == kGeneral ? general : skinKeys;
}

const Key* FindKey(Section section, const std::string& name) {
  for (const Key& key : KnownKeys(section))
    if (ini::SameName(key.name, name)) return &key;
  return nullptr;
}

const RetiredKey* FindRetiredKey(const std::string& name) {
  for (const RetiredKey& key : kRetired)
    if (ini::SameName(key.name, name)) return &key;
  return nullptr;
}

// Optimal string alignment: the edit distance with swaps of neighbours, row by row.
int EditDistance(const std::string& a, const std::string& b) {
  const size_t n = b.size();
  std::vector<int> before(n + 1), previous(n + 1), current(n + 1);
  for (size_t j = 0; j <= n; ++j) previous[j] = int(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = int(i);
    for (size_t j = 1; j <= n; ++j) {
      int change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[n];
}

// A known key with more after a dot ("BgImage.bmp", "FontName.Tahoma") is most likely that
// key with a part of its value written into the name: two edits away, however long the rest.
int Distance(const std::string& name, const std::string& key) {
  const bool keyAndMore = name.size() > key.size() + 1 && name[key.size()] == '.' &&
                          ini::SameName(name.substr(0, key.size()), key);
  return keyAndMore ? std::min(2, EditDistance(name, key)) : EditDistance(name, key);
}

const Key& NearestKey(Section section, const std::string& name) {
  const std::vector<Key>& keys = KnownKeys(section);
  const Key* nearest = &keys.front();
  int best = Distance(name, nearest->name);
  for (const Key& key : keys) {
    int d = Distance(name, key.name);
    if (d < best) {
      best = d;
      nearest = &key;
    }
  }
  return *nearest;
}

}  // namespace settingskeys
