/*
 * Draws the pictures with numbered captions into one memory bitmap and saves it as a PNG. LayOut
 * runs first, since the bitmap is created at the size it returns, and its places match the
 * pictures by index. WriteContactSheet then fills the same memory in two ways: GDI draws the text,
 * while the pictures are stored straight through the pixel pointer. GDI may hold drawing calls
 * back in a batch, so GdiFlush comes before direct access.
 */
#include "contact_sheet.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "png_file.h"
#include "utf8_rules.h"

namespace preview {
namespace {

constexpr int kColumns = 3;
constexpr int kGap = 20;
constexpr int kCaption = 38;  // under each picture
constexpr int kHeading = 56;

// Where each picture goes: a grid of cells the size most pictures have, in the order taken;
// a larger picture spans as many cells as it needs and starts a new row when the rest of the
// row is too narrow for it. Each row is as high as its highest picture.
struct Place {
  int x, y, width;  // width: of the cells it spans, for the caption
};

struct Layout {
  std::vector<Place> places;
  int width = 0, height = 0;
};

Layout LayOut(const std::vector<Picture>& pictures) {
  std::map<std::pair<int, int>, int> sizes;
  for (const Picture& p : pictures) ++sizes[{p.image.width, p.image.height}];
  int cellW = 1, most = 0;
  // The map is ordered by width and then height, and only a strictly higher count replaces the
  // choice, so a tie goes to the narrowest size.
  for (const auto& size : sizes)
    if (size.second > most) {
      most = size.second;
      cellW = std::max(1, size.first.first);
    }
  auto span = [cellW](const Picture& p) {
    // Rounds up (width + gap) / (cell + gap). With 300-pixel cells a 700-pixel picture gives 1039
    // / 320 = 3 cells, 940 pixels wide with the gaps between them; two would hold only 620.
    return std::max(1, (p.image.width + kGap + cellW + kGap - 1) / (cellW + kGap));
  };
  int columns = std::min<int>(kColumns, int(pictures.size()));
  // Widens the grid until the widest picture fits in one row. Without this its pixels would be
  // stored beyond the sheet's right edge.
  for (const Picture& p : pictures) columns = std::max(columns, span(p));
  Layout layout;
  int column = 0, rowTop = kHeading, rowHeight = 0;
  for (const Picture& p : pictures) {
    const int cells = span(p);
    // No picture spans more than the grid, so this cannot happen at column 0 and no row is left
    // empty.
    if (column + cells > columns) {
      column = 0;
      rowTop += rowHeight + kCaption + kGap;
      rowHeight = 0;
    }
    layout.places.push_back(
        {kGap + column * (cellW + kGap), rowTop, cells * (cellW + kGap) - kGap});
    column += cells;
    rowHeight = std::max(rowHeight, p.image.height);
  }
  layout.width = kGap + columns * (cellW + kGap);
  // rowTop still points at the last row here, so that row's height and caption are added now.
  layout.height = rowTop + rowHeight + kCaption + kGap;
  return layout;
}

}  // namespace

bool WriteContactSheet(const std::vector<Picture>& pictures, const std::string& title,
                       const std::string& path) {
  if (pictures.empty()) return false;
  const Layout layout = LayOut(pictures);
  const int width = layout.width, height = layout.height;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // With row 0 at the top, a pixel's index is simply y * width + x; 32-bit rows need no padding.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!section || !dc) {
    if (section) DeleteObject(section);
    if (dc) DeleteDC(dc);
    return false;
  }
  // The DC's original bitmap is kept so that it can go back before the section is deleted.
  HGDIOBJ keptBitmap = SelectObject(dc, section);
  uint32_t* px = static_cast<uint32_t*>(bits);  // 0x00RRGGBB
  std::fill(px, px + size_t(width) * height, 0x00ECEFF3u);

  // A negative height asks for the height of the characters, not of the whole text cell.
  HFONT heading = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Tahoma");
  // Captions come from the scenario file in any script: font linking finds their glyphs.
  HFONT caption = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                              "Tahoma");
  HGDIOBJ keptFont = SelectObject(dc, heading);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x22, 0x26, 0x2E));
  RECT headingBox = {kGap, 0, width - kGap, kHeading};
  DrawTextA(dc, title.c_str(), -1, &headingBox, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  GdiFlush();

  SelectObject(dc, caption);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    const int x = layout.places[i].x, y = layout.places[i].y;
    // Finishes the caption of the previous round before pixels are stored directly.
    GdiFlush();
    for (int py = 0; py < p.image.height; ++py)
      for (int qx = 0; qx < p.image.width; ++qx) {
        const canvas::Rgba& c = p.image.At(qx, py);
        px[size_t(y + py) * width + x + qx] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    // Numbers count from 1, and a picture without a caption shows its name.
    std::u16string words = utf8::ToUtf16(std::to_string(i + 1) + ".  " +
                                         (p.caption.empty() ? p.name : p.caption));
    // The box starts 6 pixels under this picture, not under the row's tallest one, and is 32 high;
    // the flags wrap longer text and end it with an ellipsis.
    RECT box = {x, y + p.image.height + 6, x + layout.places[i].width,
                y + p.image.height + kCaption};
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(words.c_str()), int(words.size()), &box,
              DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The last caption must be in memory before the loop below reads it.
  GdiFlush();

  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    rgba[i * 4] = uint8_t(px[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(px[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(px[i]);
    // The top byte of these pixels carries no alpha, so each one is set opaque.
    rgba[i * 4 + 3] = 255;
  }
  // GDI objects must not be deleted while selected into a DC, so the original font and bitmap go
  // back first.
  SelectObject(dc, keptFont);
  SelectObject(dc, keptBitmap);
  DeleteObject(heading);
  DeleteObject(caption);
  DeleteObject(section);
  DeleteDC(dc);
  return pngfile::WritePng(path, width, height, rgba.data(), false);
}

}  // namespace preview
