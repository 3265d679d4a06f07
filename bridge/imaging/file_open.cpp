/*
 * Opens a C stream the caller must close, or returns null on failure.
 */
#include "file_open.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace imaging {

FILE* OpenFileUtf8(const char* path, const char* mode) {
#if defined(_WIN32)
  wchar_t widePath[1024];
  wchar_t wideMode[8];
  // Length -1 converts the terminator too, so paths over 1023 UTF-16 units fail, as does malformed
  // UTF-8.
  if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, 1024)) return nullptr;
  if (!MultiByteToWideChar(CP_UTF8, 0, mode, -1, wideMode, 8)) return nullptr;
  return _wfopen(widePath, wideMode);
#else
  return fopen(path, mode);
#endif
}

}  // namespace imaging
