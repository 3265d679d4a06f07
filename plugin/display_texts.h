// The three lines the popup shows: title, artist, album. Each is zero-terminated and begins
// with a space. Module-level, owned by the handler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <windows.h>

#include "text_rules.h"  // kLineSize and the rules that fill the lines

extern char16_t DisplayTexts[3][kLineSize];  // 0 title, 1 artist, 2 album (UTF-16)
extern int32_t popupPlaying;             // 1 while the player plays: the pause look shows
extern HBITMAP coverBitmap;              // the current cover, null without one

