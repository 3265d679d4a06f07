// The popup's paint and its five buttons. The skin bitmap holds the background at its
// top-left corner with every button in its resting look; the pause, shuffle-on and repeat
// looks are pieces of the same bitmap, as large as their buttons, copied over them. A paint
// takes one PopupFrame of everything it depends on, has the pure rules plan it, and carries
// the plan out.
#include "popup_paint.h"

#include "bridge_binding.h"
#include "display_texts.h"
#include "gdi_scope.h"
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

// The frame of this paint. The player is asked for its state only once the popup is ready
// (not for its initial show), under the bridge-call guard; false when a "clr " came in
// during that call and the popup is gone.
bool TakePopupFrame(PopupFrame& frame) {
  const PopupSettings& s = popupSettings;
  const SkinLayout& k = skinLayout;
  frame = PopupFrame{};
  frame.width = s.popupWidth;
  frame.height = s.popupHeight;
  frame.colorKey = s.transparentColor;
  frame.fontColor = s.fontColor;
  frame.textEllipsis = s.textEllipsis != 0;
  frame.playing = popupPlaying != 0;
  frame.title = ToPaintRect(k.Title);
  frame.artist = ToPaintRect(k.Artist);
  frame.album = ToPaintRect(k.Album);
  frame.artwork = ToPaintRect(k.Artwork);
  frame.playPauseBtn = ToPaintRect(k.PlayPauseBtn);
  frame.randomBtn = ToPaintRect(k.RandomBtn);
  frame.repeatBtn = ToPaintRect(k.RepeatBtn);
  frame.pauseSprite = ToPaintRect(k.PlayPausePause);
  frame.randomOnSprite = ToPaintRect(k.RandomOn);
  frame.repeatAllSprite = ToPaintRect(k.RepeatAll);
  frame.repeatOneSprite = ToPaintRect(k.RepeatOne);
  if (popupReady == 1) {
    frame.askedState = true;
    if (bridgeEntryPoints.GetState &&
        GuardedBridgeCall([&] { frame.state = bridgeEntryPoints.GetState(); }))
      return false;
  }
  frame.hasSkin = skinBitmap != nullptr;
  frame.hasCover = coverBitmap != nullptr;
  return true;
}

void Blit(HDC target, HDC source, const PaintRect& box, int32_t sourceX, int32_t sourceY) {
  BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top, source, sourceX,
         sourceY, SRCCOPY);
}

void DrawLine(HDC target, const char16_t* line, const PaintRect& box, bool ellipsis) {
  RECT rect = {box.left, box.top, box.right, box.bottom};  // DrawTextW writes to it
  int length = 0;
  while (length < int(kLineSize) && line[length]) ++length;
  DrawTextW(target, reinterpret_cast<const wchar_t*>(line), length, &rect,
            kLineFormat | (ellipsis ? DT_END_ELLIPSIS : 0));
}

void CarryOut(HDC dc, const PopupPaintPlan& plan) {
  ScopedMemoryDC memory(dc);
  bool textReady = false;
  for (int n = 0; n < plan.count; ++n) {
    const PaintStep& step = plan.steps[n];
    switch (step.kind) {
      case kPaintSkin:
      case kPaintLook: {
        ScopedSelect skin(memory.get(), skinBitmap);
        Blit(dc, memory.get(), step.target, step.sourceX, step.sourceY);
        break;
      }
      case kPaintPlain: {
        RECT area = {step.target.left, step.target.top, step.target.right, step.target.bottom};
        ScopedBrush brush(step.color);
        FillRect(dc, &area, brush.get());
        break;
      }
      case kPaintCover: {
        ScopedSelect cover(memory.get(), coverBitmap);
        Blit(dc, memory.get(), step.target, 0, 0);
        break;
      }
      case kPaintLine:
        if (!textReady) {
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, step.color);
          textReady = true;
        }
        SelectObject(dc, step.line == kTitleLine ? titleFont : textFont);
        DrawLine(dc, DisplayTexts[step.line], step.target, step.ellipsis);
        break;
    }
  }
}

}  // namespace

void PaintPopup(HWND window) {
  PopupFrame frame;
  if (!TakePopupFrame(frame)) return;  // retired meanwhile: nothing left to paint
  PopupPaintPlan plan = PlanPopupPaint(frame);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  CarryOut(dc, plan);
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
    // Set first: the player may answer the control with a play while it runs, whose show
    // is the one to skip the fade.
    clickSkipCount = 1;
    if (actions[hit] && GuardedBridgeCall(actions[hit])) return;  // retired meanwhile
  }
  // A repaint at once shows the shuffle and repeat state the player now reports; it also
  // runs for a press beside the buttons while an earlier press is still pending.
  if (clickSkipCount != 0) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
}
