// What a screen reader hears of the popup: its three lines as one accessible name.
#pragma once
#include <cstddef>

#include "popup/text_rules.h"  // DisplayLines

// Room for the texts of three lines, the separators between them and the zero.
constexpr size_t kSpokenSize = kLineCount * kLineSize + 8;
typedef char16_t SpokenText[kSpokenSize];

// The lines' texts, each without its leading space or any space at its ends, in the order
// title, artist, album, joined by ", " so that a reader pauses between them. A line with no
// text is left out.
void SpokenNameFromLines(const DisplayLines& lines, SpokenText& name);
