/*
 * Reads a skin file's first bytes and its size, closes it again and leaves the verdict to
 * CheckSkinBitmap.
 */
#include "popup/skin_file.h"

#include <windows.h>

SkinBitmapCheck CheckSkinFile(const char* path) {
  SkinBitmapCheck unreadable;
  unreadable.verdict = kSkinBitmapUnreadable;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return unreadable;
  uint8_t head[kSkinBitmapHeadSize];
  LARGE_INTEGER size = {};
  DWORD read = 0;
  bool ok = GetFileSizeEx(file, &size) && ReadFile(file, head, sizeof head, &read, nullptr);
  CloseHandle(file);
  if (!ok) return unreadable;
  // A file shorter than the buffer reads without error, so `read` tells how many bytes of `head`
  // are filled.
  return CheckSkinBitmap(head, read, uint64_t(size.QuadPart));
}
