// Which font Windows draws the popup's lines in: the skin's face when the system has it,
// else the one its font mapper picks in its place.
#pragma once
#include <string>

namespace preview {

struct FontLookup {
  bool exists = false;  // a font family of that face is installed
  std::string used;     // the face a font made as the plug-in makes it gets (ANSI)
};

// `face` as the plug-in reads FontName (ANSI); it asks for the same font, so any script's
// characters count (DEFAULT_CHARSET).
FontLookup LookUpFont(const std::string& face);

}  // namespace preview
