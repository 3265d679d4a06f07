/*
 * Adds fallback fonts to the registry lists consulted when a font lacks a glyph. For the plain and
 * the bold weight it asks GDI which font is really drawn for the requested face, reads that font's
 * list under the SystemLink key, appends the missing fallbacks and writes the list back. The
 * registry value is named after the drawn font, so that lookup has to come first.
 */
#include "font_links.h"

#include <windows.h>

#include <string>
#include <vector>

namespace hostdouble {
namespace {

const wchar_t kSystemLink[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
const wchar_t* const kFallbacks[] = {L"DroidSansFallbackFull.ttf,Droid Sans Fallback",
                                     L"Symbola_hint.ttf,Symbola"};

// The face name of the font drawn when `face` is asked for at this weight ("DejaVu Sans
// Bold"): Wine looks links up by it, not by the full name, which may differ (Wine's own Tahoma
// Bold is "Wine Tahoma Bold").
std::wstring DrawnFontName(const wchar_t* face, int weight) {
  std::wstring name;
  HFONT font = CreateFontW(-12, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(dc, font);
  UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
  // The size is 0 when the selected font is not an outline font; the name then stays empty and
  // LinkFallbackFonts returns false.
  if (size >= sizeof(OUTLINETEXTMETRICW)) {
    std::vector<BYTE> metrics(size);
    OUTLINETEXTMETRICW* m = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
    // otmpFaceName holds a byte offset from the start of the block, not an address, hence the
    // bounds test before it is added to the data.
    if (GetOutlineTextMetricsW(dc, size, m) && size_t(m->otmpFaceName) < size)
      name = reinterpret_cast<const wchar_t*>(metrics.data() + size_t(m->otmpFaceName));
  }
  SelectObject(dc, kept);
  DeleteDC(dc);
  DeleteObject(font);
  return name;
}

// The entries of a REG_MULTI_SZ value: strings one after the other, each with its zero.
std::vector<std::wstring> Entries(const std::vector<wchar_t>& value) {
  std::vector<std::wstring> entries;
  std::wstring entry;
  for (wchar_t c : value) {
    if (c) {
      entry += c;
    } else if (!entry.empty()) {
      entries.push_back(entry);
      entry.clear();
    }
  }
  if (!entry.empty()) entries.push_back(entry);
  return entries;
}

bool AppendLinks(HKEY key, const std::wstring& name) {
  std::vector<std::wstring> entries;
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ && bytes > 0) {
    // One zeroed character more than the value holds, so the last string still ends if the stored
    // value lacks its final zero.
    std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(value.data()), &bytes) == ERROR_SUCCESS)
      entries = Entries(value);
  }
  bool changed = false;
  for (const wchar_t* fallback : kFallbacks) {
    bool present = false;
    for (const std::wstring& entry : entries) present |= entry == fallback;
    if (!present) {
      entries.push_back(fallback);
      changed = true;
    }
  }
  if (!changed) return true;
  std::wstring value;
  for (const std::wstring& entry : entries) value += entry + L'\0';
  // The extra zero ends the list: entries A and B are written as A, 0, B, 0, 0.
  value += L'\0';
  return RegSetValueExW(key, name.c_str(), 0, REG_MULTI_SZ,
                        reinterpret_cast<const BYTE*>(value.data()),
                        DWORD(value.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

bool LinkFallbackFonts(const wchar_t* face) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSystemLink, 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = true;
  for (int weight : {FW_NORMAL, FW_BOLD}) {
    const std::wstring name = DrawnFontName(face, weight);
    // The right side runs even when the plain weight failed, so bold is still tried. If both
    // weights draw the same font, the second pass finds the links and writes nothing.
    ok &= !name.empty() && AppendLinks(key, name);
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace hostdouble
