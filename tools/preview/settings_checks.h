// What the skin checker finds in "Lyrafen.ini" itself, line by line: values that are not
// numbers, keys Lyrafen does not know, no longer reads or does not read where they stand,
// sections and keys it reads only once; the settings file that is not there or too large to
// be read, and the font that is not there. Each finding names the file and line and says
// what to do.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skin_rules.h"

namespace settingscheck {

// The findings in the [General] section and the skin section that General names
// (`skinSection`, as the plug-in read it), from the file's bytes. `monitors`: how many
// monitors this system has, as EnumDisplayMonitors counts them, for the Monitor setting.
std::vector<skin::Finding> CheckSettingsFile(const std::string& file,
                                             const std::string& skinSection, int monitors);

// Where the skin's values stand in the file (skin::Lines), and the boxes that a misspelt key
// of the skin section was meant for, which the file leaves without that key.
void FindSkinLines(const std::string& file, const std::string& skinSection,
                   skin::Description& skin);

// There is no "Lyrafen.ini" in `folder`; `textFileBeside`: there is a "Lyrafen.ini.txt".
skin::Finding MissingSettingsFile(const std::string& folder, bool textFileBeside);

// Whether Lyrafen reads a settings file of `size` bytes: one larger than kMaxSettingsFileSize
// (1 MiB) it passes over as if it were not there.
bool SettingsFileRead(uint64_t size);

// The "Lyrafen.ini" in `folder` is `size` bytes, too large for Lyrafen to read.
skin::Finding TooLargeSettingsFile(const std::string& folder, uint64_t size);

// The font the lines are drawn in. `line` is FontName's line in the file, 0 when the skin
// leaves it out (then `face` is the default, "Tahoma"). `exists`: the system has a font of
// that face; `used`: the face Windows draws in for it. Nothing to say when the face is there.
struct FontFacts {
  std::string face;
  int line = 0;
  bool exists = true;
  std::string used;
};
std::vector<skin::Finding> CheckFont(const FontFacts& font, const std::string& skinSection);

}  // namespace settingscheck
