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

// Repaints the boxes of these lines at once, in a paint of the scroll's own that asks the
// player nothing; when something else waits to be painted too, they join that paint instead.
void RepaintLines(HWND popup, const bool (&which)[kLineCount]) {
  const bool othersWaiting = GetUpdateRect(popup, nullptr, FALSE) != 0;
  bool any = false;
  for (int32_t line = 0; line < kLineCount; ++line) {
    if (!which[line]) continue;
    InvalidateRect(popup, &boxes[line], FALSE);
    any = true;
  }
  if (!any || othersWaiting) return;
  tickPainting = true;
  UpdateWindow(popup);
  tickPainting = false;
}

// The lines that do not fit change look when the scroll starts or stops.
void RepaintLongLines(HWND popup) {
  bool which[kLineCount];
  for (int32_t line = 0; line < kLineCount; ++line) which[line] = overflows[line] > 0;
  RepaintLines(popup, which);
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
  bool anyLong = false;
  for (int32_t overflow : overflows) anyLong = anyLong || overflow > 0;
  SetScrollTimer(popup, anyLong);
  RepaintLongLines(popup);
}

void StopLineScroll(HWND popup) {
  if (!scrolling) return;
  KillLineScroll(popup);
  RepaintLongLines(popup);
}

void KillLineScroll(HWND popup) {
  scrolling = false;
  SetScrollTimer(popup, false);
}

void LineScrollTick(HWND popup) {
  if (!scrolling) {
    SetScrollTimer(popup, false);
    return;
  }
  const uint32_t now = GetTickCount() - scrollStart;
  bool moved[kLineCount];
  for (int32_t line = 0; line < kLineCount; ++line)
    moved[line] = overflows[line] > 0 &&
                  LineScrollOffset(overflows[line], now, kLineScrollPace) !=
                      LineScrollOffset(overflows[line], scrollMs, kLineScrollPace);
  scrollMs = now;
  RepaintLines(popup, moved);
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
