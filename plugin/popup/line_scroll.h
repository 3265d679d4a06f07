// The long lines' scroll (ScrollLongLines): while the pointer is on the popup, each line too
// wide for its box scrolls to its end and back on one window timer of the popup's, which
// repaints only the boxes of the lines that moved. The popup's window tells it when the
// pointer comes and goes, when a show ends, and what each paint measured; it tells the
// paint where the lines stand.
#pragma once
#include <windows.h>

#include <cstdint>

#include "popup/paint_rules.h"

constexpr UINT_PTR kLineScrollTimer = 3;

// The pointer came (or the popup was shown again under it): the clock starts from the lines'
// starts, and the long lines lose their "..." at once. Nothing happens without
// ScrollLongLines.
void StartLineScroll(HWND popup);
// The pointer left or the show ended: the timer stops and the lines are drawn at once as
// they are without scrolling.
void StopLineScroll(HWND popup);
// The tear-down: only the timer stops, and nothing is drawn.
void KillLineScroll(HWND popup);
// kLineScrollTimer's tick.
void LineScrollTick(HWND popup);

// What a paint draws: whether the lines scroll, the time since the pointer came, and
// whether this paint is the tick's own, which only moves lines.
struct LineScrollFrame {
  bool measure;    // ScrollLongLines is on: the paint measures the lines
  bool scrolling;
  uint32_t ms;
  bool tickOnly;
};
LineScrollFrame LineScrollNow();
// A measured paint's boxes and line widths: the timer runs while a line is wider than its
// box and the pointer is on the popup.
void LineScrollMeasured(HWND popup, const PopupFrame& frame);
