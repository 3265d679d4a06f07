// The settings Lyrafen reads from "Lyrafen.ini", section by section: the one list the skin
// checker knows them from. A key that plugin/settings/settings.cpp reads belongs here too, or the
// checker calls it unknown (a native test compares the two).
#pragma once
#include <string>
#include <vector>

namespace settingskeys {

enum Section { kGeneral, kSkin };
enum ValueKind { kNumber, kText };

struct Key {
  std::string name;  // as the guide writes it: "PopupWindow.top", "Title.left"
  ValueKind kind;
  // False for a key that skins carry for the coming plug-in before this one reads it
  // (BgImage.2x): the checker knows it all the same, so it does not call it unknown.
  bool readByPlugin;
};

// Every key of a section, in the order the guide lists them.
const std::vector<Key>& KnownKeys(Section section);

// The key of that name, matched without regard to case as the profile functions match it;
// null when the section has no such key.
const Key* FindKey(Section section, const std::string& name);

// A key that Lyrafen no longer reads, in whichever section it stands, and what took its place.
struct RetiredKey {
  const char* name;
  const char* instead;  // "iTunes' Options... for Lyrafen always opens the settings"
};

// The retired key of that name, matched without regard to case; null when there is none.
const RetiredKey* FindRetiredKey(const std::string& name);

// The number of one-letter edits (a letter added, dropped, changed, or two neighbours
// swapped) that turn one name into the other, without regard to case.
int EditDistance(const std::string& a, const std::string& b);

// The known key of the section that `name` is fewest edits away from; of equals, the one
// listed first. A known key followed by a dot and more counts as two edits away.
const Key& NearestKey(Section section, const std::string& name);

}  // namespace settingskeys
