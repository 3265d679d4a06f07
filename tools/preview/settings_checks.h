// What the skin checker finds in "Lyrafen.ini" itself, line by line: values that are not
// numbers, keys Lyrafen does not know or does not read where they stand, sections and keys
// it reads only once; and the settings file or font that is not there. Each finding names
// the file and line and says what to do.
#pragma once
#include <string>
#include <vector>

#include "skin_rules.h"

namespace settingscheck {

// The findings in the [General] section and the skin section that General names
// (`skinSection`, as the plug-in read it), from the file's bytes.
std::vector<skin::Finding> CheckSettingsFile(const std::string& file,
                                             const std::string& skinSection);

// There is no "Lyrafen.ini" in `folder`; `textFileBeside`: there is a "Lyrafen.ini.txt".
skin::Finding MissingSettingsFile(const std::string& folder, bool textFileBeside);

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
