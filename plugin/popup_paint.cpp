// The popup's paint and its five buttons. The skin bitmap holds the background at its
// top-left corner with every button in its resting look; the pause, shuffle-on and repeat
// looks are pieces of the same bitmap, as large as their buttons, copied over them.
#include "popup_paint.h"

#include <cstring>

#include "bridge_binding.h"
#include "display_texts.h"
#include "paint_rules.h"
#include "popup_window.h"
#include "settings.h"

namespace {

// DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER: one left-aligned line, centred vertically,
// clipped to its box, with an ampersand drawn as itself.
constexpr UINT kLineFormat = 0x824;

PaintRect ToPaintRect(const RECT& rect) {
  return PaintRect{int32_t(rect.left), int32_t(rect.top), int32_t(rect.right),
                   int32_t(rect.bottom)};
}

// Copies a look from the skin (selected into `skin`) at the sprite's top-left corner onto
// its button, at the button's size.
void CopyLook(HDC target, HDC skin, const RECT& sprite, const RECT& button) {
  BitBlt(target, button.left, button.top, button.right - button.left, button.bottom - button.top,
         skin, sprite.left, sprite.top, SRCCOPY);
}

void FillPlainBackground(HDC target) {
  RECT area = {0, 0, popupSettings.popupWidth, popupSettings.popupHeight};
  HBRUSH brush = CreateSolidBrush(PlainBackgroundColor(popupSettings.transparentColor));
  FillRect(target, &area, brush);
  DeleteObject(brush);
}

void DrawLine(HDC target, const char16_t* line, const RECT& box) {
  RECT rect = box;  // DrawTextW takes a writable rectangle
  int length = 0;
  while (length < int(kLineSize) && line[length]) ++length;
  DrawTextW(target, reinterpret_cast<const wchar_t*>(line), length, &rect, kLineFormat);
}

}  // namespace

void PaintPopup(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ kept = nullptr;
  if (skinBitmap) {
    kept = SelectObject(memory, skinBitmap);
    BitBlt(dc, 0, 0, popupSettings.popupWidth, popupSettings.popupHeight, memory, 0, 0, SRCCOPY);
  } else {
    FillPlainBackground(dc);
  }

  // Before the popup is ready (its initial show) the player is not asked.
  if (popupReady == 1) {
    int32_t state = bridgeEntryPoints.GetState ? bridgeEntryPoints.GetState() : 0;
    PopupLooks looks = LooksForState(state, popupPlaying != 0);
    if (skinBitmap) {
      if (looks.pause) CopyLook(dc, memory, skinLayout.PlayPausePause, skinLayout.PlayPauseBtn);
      if (looks.shuffleOn) CopyLook(dc, memory, skinLayout.RandomOn, skinLayout.RandomBtn);
      if (looks.repeat == kRepeatLookAll)
        CopyLook(dc, memory, skinLayout.RepeatAll, skinLayout.RepeatBtn);
      else if (looks.repeat == kRepeatLookOne)
        CopyLook(dc, memory, skinLayout.RepeatOne, skinLayout.RepeatBtn);
    }
  }
  if (skinBitmap) SelectObject(memory, kept);

  // The cover is copied unscaled at the box's size; the bridge always makes it 75 x 75.
  if (coverBitmap) {
    HGDIOBJ before = SelectObject(memory, coverBitmap);
    const RECT& box = skinLayout.Artwork;
    BitBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, memory, 0, 0,
           SRCCOPY);
    SelectObject(memory, before);
  }
  DeleteDC(memory);

  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, titleFont);
  SetTextColor(dc, popupSettings.fontColor);
  DrawLine(dc, DisplayTexts[0], skinLayout.Title);
  SelectObject(dc, textFont);
  DrawLine(dc, DisplayTexts[1], skinLayout.Artist);
  DrawLine(dc, DisplayTexts[2], skinLayout.Album);
  EndPaint(window, &paint);
}

void ClickPopup(HWND window, LPARAM lParam) {
  int32_t x, y;
  PressPoint(uint32_t(lParam), &x, &y);
  const PaintRect buttons[kButtonCount] = {
      ToPaintRect(skinLayout.PrevBtn),   ToPaintRect(skinLayout.PlayPauseBtn),
      ToPaintRect(skinLayout.NextBtn),   ToPaintRect(skinLayout.RandomBtn),
      ToPaintRect(skinLayout.RepeatBtn),
  };
  const BridgeControlFn actions[kButtonCount] = {
      bridgeEntryPoints.PreviousTrack, bridgeEntryPoints.PlayPause, bridgeEntryPoints.NextTrack,
      bridgeEntryPoints.Random,        bridgeEntryPoints.Repeat,
  };
  PopupButton hit = HitButton(buttons, x, y);
  if (hit != kNoButton) {
    if (actions[hit]) actions[hit]();
    clickSkipCount = 1;
  }
  // A repaint at once shows the shuffle and repeat state the player now reports; it also
  // runs for a press beside the buttons while an earlier press is still pending.
  if (clickSkipCount != 0) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
}
