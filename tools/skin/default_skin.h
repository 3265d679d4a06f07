// The skins that ship with Lyrafen: their layout, their "Lyrafen.ini", their bitmaps (the
// 335 x 85 popup with the four button sprites beside it, at 100 % and at twice the size) and
// the annotated picture of the layout used in the skin guide. A dark look ([skin], the one
// [General] names) and a light one ([light]) share the layout and the drawing code.
#pragma once
#include <string>

#include "canvas.h"
#include "skin_rules.h"

namespace defaultskin {

enum Look { kDark, kLight };
constexpr Look kLooks[] = {kDark, kLight};

// The scales a look is drawn at: BgImage at 1, BgImage.2x at 2.
constexpr int kScales[] = {1, 2};

const char* SectionOf(Look look);  // "skin", "light"
// The look's bitmap file for a scale: "bg.bmp", "bg-2x.bmp", "light.bmp", "light-2x.bmp".
std::string PictureOf(Look look, int scale);
uint32_t TextColourOf(Look look);  // FontColor, as 0xRRGGBB

// Popup size, the thirteen rectangles and the bitmap's size at 100 %; BgImage is the dark
// look's.
skin::Description Layout();

// The whole settings file: General with the plug-in's defaults, then one section a look.
std::string SettingsText(const skin::Description& layout);

// A look's skin bitmap, `scale` times the layout's size: background at the top-left, sprites
// to its right, each where the layout puts it times `scale`, the colour key (magenta) in
// the rounded corners and wherever nothing is drawn. Every scale is drawn from the shapes
// themselves, so its edges are as fine as its pixels.
canvas::Canvas DrawBitmap(const skin::Description& layout, Look look = kDark, int scale = 1);

// The bitmap enlarged, each rectangle outlined and named, each sprite origin marked.
canvas::Canvas DrawGuide(const skin::Description& layout, const canvas::Canvas& bitmap);

}  // namespace defaultskin
