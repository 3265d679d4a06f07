#include "popup/line_scroll.h"

#include "popup/line_scroll_rules.h"
#include "popup/paint_rules.h"
#include "settings/settings.h"

namespace {

// About one pixel a frame at the pace's speed; a tick that moves no line paints nothing.
constexpr UINT kScrollStepMs = 30;

bool scrolling;       // the pointer is on the popup, with ScrollLongLines
DWORD scrollStart;    // when it came, by GetTickCount
uint32_t scrollMs;    // the time the paints draw, taken at each tick
bool timerRunning;
bool tickPainting;    // inside the tick's own UpdateWindow
// As the last paint measured and drew them.
int32_t overflows[kLineCount];
RECT boxes[kLineCount];

// The boxes of the lines that do not fit: they change look when the scroll starts or stops.
bool InvalidateLongLines(HWND popup) {
  bool any = false;
  for (int32_t line = 0; line < kLineCount; ++line) {
    if (overflows[line] <= 0) continue;
    InvalidateRect(popup, &boxes[line], FALSE);
    any = true;
  }
  return any;
}

void SetScrollTimer(HWND popup, bool run) {
  if (run == timerRunning) return;
  timerRunning = run;
  if (run)
    SetTimer(popup, kLineScrollTimer, kScrollStepMs, nullptr);
  else
    KillTimer(popup, kLineScrollTimer);
}

}  // namespace

void StartLineScroll(HWND popup) {
  if (!popup || !Settings().scrollLongLines) return;
  scrolling = true;
  scrollStart = GetTickCount();
  scrollMs = 0;
  SetScrollTimer(popup, InvalidateLongLines(popup));
}

void StopLineScroll(HWND popup) {
  if (!scrolling) return;
  scrolling = false;
  SetScrollTimer(popup, false);
  if (popup) InvalidateLongLines(popup);
}

void LineScrollTick(HWND popup) {
  if (!scrolling) {
    SetScrollTimer(popup, false);
    return;
  }
  const uint32_t now = GetTickCount() - scrollStart;
  // Only a paint that waits for nothing else is the tick's own.
  const bool othersWaiting = GetUpdateRect(popup, nullptr, FALSE) != 0;
  bool moved = false;
  for (int32_t line = 0; line < kLineCount; ++line) {
    if (overflows[line] <= 0 || LineScrollOffset(overflows[line], now, kLineScrollPace) ==
                                    LineScrollOffset(overflows[line], scrollMs, kLineScrollPace))
      continue;
    InvalidateRect(popup, &boxes[line], FALSE);
    moved = true;
  }
  scrollMs = now;
  if (!moved) return;
  tickPainting = !othersWaiting;
  UpdateWindow(popup);
  tickPainting = false;
}

LineScrollFrame LineScrollNow() {
  return LineScrollFrame{Settings().scrollLongLines != 0, scrolling, scrollMs, tickPainting};
}

void LineScrollMeasured(HWND popup, const PopupFrame& frame) {
  const PaintRect* drawn[kLineCount] = {&frame.title, &frame.artist, &frame.album};
  bool anyLong = false;
  for (int32_t line = 0; line < kLineCount; ++line) {
    const PaintRect& box = *drawn[line];
    boxes[line] = RECT{box.left, box.top, box.right, box.bottom};
    overflows[line] = LineOverflow(frame.lineWidths[line], box);
    anyLong = anyLong || overflows[line] > 0;
  }
  if (scrolling) SetScrollTimer(popup, anyLong);
}
