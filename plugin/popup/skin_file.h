// The skin bitmap file as CheckSkinBitmap judges it: only its first bytes and its size are
// read, so a huge or damaged file costs nothing to refuse.
#pragma once
#include "popup/skin_file_rules.h"

// kSkinBitmapUnreadable when the file cannot be opened or its first bytes not read.
SkinBitmapCheck CheckSkinFile(const char* path);
