// The default skin that ships with Lyrafen: its layout, its "Lyrafen.ini", its bitmap (the
// 225 x 85 popup with the four button sprites beside it) and the annotated picture of it
// used in the skin guide.
#pragma once
#include <string>

#include "canvas.h"
#include "skin_rules.h"

namespace defaultskin {

// Popup size, the thirteen rectangles and the bitmap's size.
skin::Description Layout();

// The whole settings file: General with the plug-in's defaults, then the skin section.
std::string SettingsText(const skin::Description& layout);

// The skin bitmap: background at the top-left, sprites to its right, the colour key
// (magenta) in the rounded corners and wherever nothing is drawn.
canvas::Canvas DrawBitmap(const skin::Description& layout);

// The bitmap enlarged, each rectangle outlined and named, each sprite origin marked.
canvas::Canvas DrawGuide(const skin::Description& layout, const canvas::Canvas& bitmap);

}  // namespace defaultskin
