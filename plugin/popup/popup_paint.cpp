// The popup's paint. The skin bitmap holds the background at its
// top-left corner with every button in its resting look; the pause, shuffle-on and repeat
// looks are pieces of the same bitmap, as large as their buttons, copied over them. A paint
// takes one PopupFrame of everything it depends on, has the pure rules plan it, and carries
// the plan out.
#include "popup/popup_paint.h"

#include "base/gdi_scope.h"

namespace {

// DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER: one left-aligned line, centred vertically,
// clipped to its box, with an ampersand drawn as itself.
constexpr UINT kLineFormat = 0x824;

void Blit(HDC target, HDC source, const PaintRect& box, int32_t sourceX, int32_t sourceY) {
  BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top, source, sourceX,
         sourceY, SRCCOPY);
}

int LineLength(const char16_t* line) {
  int length = 0;
  while (length < int(kLineSize) && line[length]) ++length;
  return length;
}

HFONT LineFont(int32_t line, const PopupPaintObjects& objects) {
  return line == kTitleLine ? objects.titleFont : objects.textFont;
}

// DrawTextW's box starts `step.scrollX` pixels left of the line's box for a scrolled line; the
// clip keeps what lies left of the box off the popup.
void DrawLine(HDC target, const char16_t* line, const PaintStep& step) {
  const PaintRect& box = step.target;
  RECT rect = {box.left - step.scrollX, box.top, box.right, box.bottom};  // DrawTextW writes it
  const int saved = step.scrolled ? SaveDC(target) : 0;
  if (saved) IntersectClipRect(target, box.left, box.top, box.right, box.bottom);
  DrawTextW(target, reinterpret_cast<const wchar_t*>(line), LineLength(line), &rect,
            kLineFormat | (step.ellipsis ? DT_END_ELLIPSIS : 0));
  if (saved) RestoreDC(target, saved);
}

// Each line's width in its font, as DrawTextW lays one line without prefixes out.
void MeasureLines(HDC dc, PopupFrame& frame, const PopupPaintObjects& objects) {
  for (int32_t line = 0; line < kLineCount; ++line) {
    ScopedSelect font(dc, LineFont(line, objects));
    SIZE size = {};
    const char16_t* text = frame.lines[line];
    frame.lineWidths[line] =
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text), LineLength(text), &size)
            ? size.cx
            : 0;
  }
}

void CarryOut(HDC dc, const PopupFrame& frame, const PopupPaintPlan& plan,
              const PopupPaintObjects& objects) {
  ScopedMemoryDC memory(dc);
  bool textReady = false;
  for (int n = 0; n < plan.count; ++n) {
    const PaintStep& step = plan.steps[n];
    switch (step.kind) {
      case kPaintSkin:
      case kPaintLook: {
        ScopedSelect skin(memory.get(), objects.skin);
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
        ScopedSelect cover(memory.get(), objects.cover);
        Blit(dc, memory.get(), step.target, 0, 0);
        break;
      }
      case kPaintLine:
        if (!textReady) {
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, step.color);
          textReady = true;
        }
        SelectObject(dc, LineFont(step.line, objects));
        DrawLine(dc, frame.lines[step.line], step);
        break;
    }
  }
}

}  // namespace

void PaintPopup(HWND window, PopupFrame& frame, const PopupPaintObjects& objects) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (frame.measureLines) MeasureLines(dc, frame, objects);
  PopupPaintPlan plan = PlanPopupPaint(frame);
  CarryOut(dc, frame, plan, objects);
  EndPaint(window, &paint);
}
