/*
 * Asks GDI two separate questions about a face: whether enumeration finds a family of that name,
 * and which face a font created with it really gets once selected into the screen's DC.
 */
#include "font_lookup.h"

#include <windows.h>

namespace preview {
namespace {

int CALLBACK CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  // Zero stops the enumeration, so the count ends as 0 or 1.
  return 0;  // one is enough
}

}  // namespace

FontLookup LookUpFont(const std::string& face) {
  FontLookup result;
  // The plug-in's CreatePopupFont: the face in the ANSI code page, cut to fit LOGFONT.
  wchar_t wide[LF_FACESIZE] = {};
  // The limit leaves the last element of the zeroed buffer alone, so the name stays terminated.
  MultiByteToWideChar(CP_ACP, 0, face.c_str(), -1, wide, LF_FACESIZE - 1);
  HDC dc = GetDC(nullptr);
  if (!dc) return result;
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, wide, LF_FACESIZE);
  int families = 0;
  EnumFontFamiliesExW(dc, &wanted, CountFamily, reinterpret_cast<LPARAM>(&families), 0);
  result.exists = families > 0;
  HFONT font = CreateFontW(0, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, wide);
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t used[LF_FACESIZE] = {};
    if (GetTextFaceW(dc, LF_FACESIZE, used) > 0) {
      // Two bytes per character leave room for double-byte code pages.
      char narrow[2 * LF_FACESIZE] = {};
      WideCharToMultiByte(CP_ACP, 0, used, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
      result.used = narrow;
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, dc);
  return result;
}

}  // namespace preview
