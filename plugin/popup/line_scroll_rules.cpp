#include "popup/line_scroll_rules.h"

int32_t LineScrollOffset(int32_t overflow, uint32_t elapsedMs, const LineScrollPace& pace) {
  if (overflow <= 0 || pace.pixelsPerSecond <= 0) return 0;
  const int64_t speed = pace.pixelsPerSecond;
  const int64_t rest = pace.restMs;
  // Rounded up, so the move's last millisecond reaches the end and the rest holds it there.
  const int64_t travel = (int64_t(overflow) * 1000 + speed - 1) / speed;
  int64_t t = int64_t(elapsedMs) % (2 * (rest + travel));
  if (t < rest) return 0;
  t -= rest;
  if (t < travel) return int32_t(t * speed / 1000);
  t -= travel;
  if (t < rest) return overflow;
  t -= rest;
  return overflow - int32_t(t * speed / 1000);
}
