/*
 * Turns a snapshot of the popup into an ordered list of paint steps, and mouse points into
 * buttons, without calling Windows. PlanPopupPaint starts from an empty plan and appends through
 * Add, so later steps cover earlier ones: background, button looks, cover, then text. The
 * long-line helpers decide per line between scrolling and an ellipsis. Nothing is kept between
 * calls, so equal frames give equal plans.
 */
#include "popup/paint_rules.h"

#include "popup/line_scroll_rules.h"

PopupLooks LooksForState(int32_t state, bool playing) {
  PopupLooks looks = {};
  looks.pause = playing;
  int32_t half = state / 2;
  // State 7 gives half 3, which is odd, so shuffle is on, and code 1, repeat all. An odd negative
  // half leaves -1 here, so shuffle stays off.
  looks.shuffleOn = half % 2 == 1;
  int32_t code = half / 2;
  looks.repeat = code == 1 ? kRepeatLookAll : code == 2 ? kRepeatLookOne : kRepeatLookNone;
  return looks;
}

bool PointInPaintRect(const PaintRect& rect, int32_t x, int32_t y) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

PopupButton HitButton(const PaintRect (&buttons)[kButtonCount], int32_t x, int32_t y) {
  for (int i = 0; i < kButtonCount; ++i)
    if (PointInPaintRect(buttons[i], x, y)) return PopupButton(i);
  return kNoButton;
}

// The int16_t casts keep the sign: a low word of 0xFFFF is x = -1, not 65535.
void PressPoint(uint32_t lParam, int32_t* x, int32_t* y) {
  *x = int16_t(uint16_t(lParam & 0xFFFF));
  *y = int16_t(uint16_t(lParam >> 16));
}

uint32_t PlainBackgroundColor(uint32_t colorKey) {
  const uint32_t dark = 0x00242020;  // RGB(32, 32, 36)
  const uint32_t other = 0x00202024;  // RGB(36, 32, 32)
  return colorKey == dark ? other : dark;
}

int32_t LineOverflow(int32_t width, const PaintRect& box) {
  const int64_t overflow = int64_t(width) - (int64_t(box.right) - box.left);
  return overflow > INT32_MAX ? INT32_MAX : overflow < 0 ? 0 : int32_t(overflow);
}

namespace {

void Add(PopupPaintPlan& plan, PaintStepKind kind, const PaintRect& target, int32_t sourceX = 0,
         int32_t sourceY = 0, int32_t line = 0, uint32_t color = 0) {
  // There is no bounds check: kMaxPaintSteps must cover the longest plan, so a new kind of step
  // needs a larger array.
  PaintStep& step = plan.steps[plan.count++];
  step = PaintStep{};
  step.kind = kind;
  step.target = target;
  step.sourceX = sourceX;
  step.sourceY = sourceY;
  step.line = line;
  step.color = color;
}

// Only the sprite's corner is used; the button's rectangle sets the size copied.
void AddLook(PopupPaintPlan& plan, const PaintRect& sprite, const PaintRect& button) {
  Add(plan, kPaintLook, button, sprite.left, sprite.top);
}

}  // namespace

PopupPaintPlan PlanPopupPaint(const PopupFrame& frame) {
  PopupPaintPlan plan = {};
  const PaintRect whole = {0, 0, frame.width, frame.height};
  if (frame.hasSkin)
    Add(plan, kPaintSkin, whole);
  else
    Add(plan, kPaintPlain, whole, 0, 0, 0, PlainBackgroundColor(frame.colorKey));
  if (frame.hasSkin && frame.askedState) {
    PopupLooks looks = LooksForState(frame.state, frame.playing);
    if (looks.pause) AddLook(plan, frame.pauseSprite, frame.playPauseBtn);
    if (looks.shuffleOn) AddLook(plan, frame.randomOnSprite, frame.randomBtn);
    if (looks.repeat == kRepeatLookAll)
      AddLook(plan, frame.repeatAllSprite, frame.repeatBtn);
    else if (looks.repeat == kRepeatLookOne)
      AddLook(plan, frame.repeatOneSprite, frame.repeatBtn);
  }
  if (frame.hasCover) Add(plan, kPaintCover, frame.artwork);
  const PaintRect* boxes[] = {&frame.title, &frame.artist, &frame.album};
  for (int32_t line = 0; line < 3; ++line) {
    Add(plan, kPaintLine, *boxes[line], 0, 0, line, frame.fontColor);
    PaintStep& step = plan.steps[plan.count - 1];
    const int32_t overflow = LineOverflow(frame.lineWidths[line], *boxes[line]);
    // A scrolled line gives up its ellipsis, since its hidden end comes into view. A width of 100
    // in a box of 80 overflows by 20, the furthest scrollX can go.
    step.scrolled = frame.scrolling && overflow > 0;
    step.ellipsis = frame.textEllipsis && !step.scrolled;
    if (step.scrolled) step.scrollX = LineScrollOffset(overflow, frame.scrollMs, kLineScrollPace);
  }
  return plan;
}
