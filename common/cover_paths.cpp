/*
 * Measures the joined path before copying, so a buffer of non-zero size ends up with the whole
 * path or an empty string.
 */
#include "cover_paths.h"

#include <cwchar>

#if defined(_WIN32)
#include <windows.h>
#endif

bool BuildCoverPath(const wchar_t* tempFolder, const wchar_t* name, wchar_t* out, size_t outSize) {
  if (outSize == 0) return false;
  out[0] = L'\0';
  size_t folder = wcslen(tempFolder);
  bool slash = folder > 0 && (tempFolder[folder - 1] == L'\\' || tempFolder[folder - 1] == L'/');
  size_t total = folder + (slash || folder == 0 ? 0 : 1) + wcslen(name);
  // The + 1 is the terminator: C:\T and a.b make 4 + 1 + 3 = 8, so outSize must be at least 9.
  if (folder == 0 || total + 1 > outSize) return false;
  wcscpy(out, tempFolder);
  if (!slash) wcscat(out, L"\\");
  wcscat(out, name);
  return true;
}

#if defined(_WIN32)
static bool CoverPath(const wchar_t* name, wchar_t (&out)[kCoverPathSize]) {
  wchar_t folder[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  // When the buffer is too small, GetTempPathW returns the size needed, so a large n also means no
  // path.
  if (n == 0 || n > MAX_PATH) {
    out[0] = L'\0';
    return false;
  }
  return BuildCoverPath(folder, name, out, kCoverPathSize);
}

bool CoverSourcePath(wchar_t (&out)[kCoverPathSize]) { return CoverPath(kCoverSourceName, out); }
bool CoverBitmapPath(wchar_t (&out)[kCoverPathSize]) { return CoverPath(kCoverBitmapName, out); }
#endif
