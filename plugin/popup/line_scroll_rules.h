// How far a line too long for its box is scrolled while the pointer is on the popup. From
// the moment the pointer came the line rests at its start, moves left at a steady speed
// until its end stands at the box's right edge, rests there, moves back at the same speed,
// rests at its start again, and so on. The speed is in pixels, so a long line takes longer
// than a short one, and every line of the popup keeps its own pace.
#pragma once
#include <cstdint>

struct LineScrollPace {
  int32_t pixelsPerSecond;
  uint32_t restMs;  // at each end
};

// The popup's pace: slow enough to read as it goes.
constexpr LineScrollPace kLineScrollPace = {30, 1200};

// The line's offset, 0 to `overflow`: how many pixels it is drawn left of its box's left
// edge `elapsedMs` after the pointer came. `overflow` is how much wider than its box the
// line is; one that fits (0 or less) never moves, nor does any line at a speed of 0 or less.
// The offset is whole pixels, truncated, so it never passes either end.
int32_t LineScrollOffset(int32_t overflow, uint32_t elapsedMs, const LineScrollPace& pace);
