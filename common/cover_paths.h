// The two cover files the bridge writes and the plug-in reads: the picture as the player
// saved it and the converted 75 x 75 bitmap. They live in the user's temporary folder
// (a standard user cannot create files in the root of C:), as wide-character paths so
// that a user name outside the ANSI code page works.
#pragma once
#include <cstddef>

constexpr size_t kCoverPathSize = 300;
constexpr wchar_t kCoverSourceName[] = L"cover.jpg.tmp";
constexpr wchar_t kCoverBitmapName[] = L"cover.bmp.tmp";

// Joins the temporary folder (ending in a backslash or not) and a file name into `out`.
// False, with `out` empty, when the result would not fit.
bool BuildCoverPath(const wchar_t* tempFolder, const wchar_t* name, wchar_t* out, size_t outSize);

#if defined(_WIN32)
// The full paths in this user's temporary folder; false when it cannot be had or the path
// does not fit, so that no cover file is used at all.
bool CoverSourcePath(wchar_t (&out)[kCoverPathSize]);
bool CoverBitmapPath(wchar_t (&out)[kCoverPathSize]);
#endif
