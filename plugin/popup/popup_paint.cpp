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

void DrawLine(HDC target, const char16_t* line, const PaintRect& box, bool ellipsis) {
  RECT rect = {box.left, box.top, box.right, box.bottom};  // DrawTextW writes to it
  int length = 0;
  while (length < int(kLineSize) && line[length]) ++length;
  DrawTextW(target, reinterpret_cast<const wchar_t*>(line), length, &rect,
            kLineFormat | (ellipsis ? DT_END_ELLIPSIS : 0));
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
        SelectObject(dc, step.line == kTitleLine ? objects.titleFont : objects.textFont);
        DrawLine(dc, frame.lines[step.line], step.target, step.ellipsis);
        break;
    }
  }
}

}  // namespace

void PaintPopup(HWND window, const PopupFrame& frame, const PopupPaintObjects& objects) {
  PopupPaintPlan plan = PlanPopupPaint(frame);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  CarryOut(dc, frame, plan, objects);
  EndPaint(window, &paint);
}
