// What the popup's paint and press handling decide, apart from any drawing: which button
// looks the player's state word asks for, and which button a press falls on.
#pragma once
#include <cstdint>

#include "popup/text_rules.h"  // DisplayLines

// A rectangle in popup client pixels, laid out as a Win32 RECT; right and bottom are outside.
struct PaintRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

enum RepeatLook { kRepeatLookNone, kRepeatLookAll, kRepeatLookOne };

struct PopupLooks {
  bool pause;
  bool shuffleOn;
  RepeatLook repeat;
};

// The looks drawn over the skin: pause while playing, shuffle from state / 2 being odd,
// repeat from state / 2 / 2 (1 all, 2 one, anything else none). The divisions are signed
// and truncate, as the state word is a signed value.
PopupLooks LooksForState(int32_t state, bool playing);

// The buttons in the order they are tested; a press goes to the first that holds it.
enum PopupButton {
  kNoButton = -1,
  kPrevButton = 0,
  kPlayPauseButton,
  kNextButton,
  kRandomButton,
  kRepeatButton,
  kButtonCount
};

// PtInRect's rule: left <= x < right and top <= y < bottom, so an empty rectangle holds nothing.
bool PointInPaintRect(const PaintRect& rect, int32_t x, int32_t y);
PopupButton HitButton(const PaintRect (&buttons)[kButtonCount], int32_t x, int32_t y);

// The press point from a mouse message's lParam: x the low 16 bits, y the high 16 bits, both
// signed client coordinates.
void PressPoint(uint32_t lParam, int32_t* x, int32_t* y);

// How many pixels a line of this width passes its box by; 0 when it fits.
int32_t LineOverflow(int32_t width, const PaintRect& box);

// What stands in the skin's place when there is no skin bitmap: a dark grey that keeps white
// lines readable, never the colour key (which would make the popup see-through).
uint32_t PlainBackgroundColor(uint32_t colorKey);

// Everything the popup's picture depends on, taken once per paint by the Win32 code: the
// layout, colours, lines, the looks the player's state asks for, and what is there to draw.
// It is taken after the player has answered, since the host may change the lines or the
// cover from inside that call.
struct PopupFrame {
  DisplayLines lines;
  int32_t width;
  int32_t height;
  bool hasSkin;
  bool hasCover;
  bool askedState;  // the popup is ready, so the player was asked for its state
  int32_t state;    // the player's state word, when asked
  bool playing;
  uint32_t colorKey;
  uint32_t fontColor;
  bool textEllipsis;  // lines too long for their boxes end in "..."
  // With ScrollLongLines: the paint measures each line in its font (lineWidths), and while
  // the pointer is on the popup a line wider than its box is drawn scrolled, as it stands
  // `scrollMs` after the pointer came.
  bool measureLines;
  bool scrolling;
  uint32_t scrollMs;
  int32_t lineWidths[kLineCount];
  PaintRect title, artist, album, artwork;
  PaintRect playPauseBtn, randomBtn, repeatBtn;
  // The sprites' top-left corners in the skin bitmap.
  PaintRect pauseSprite, randomOnSprite, repeatAllSprite, repeatOneSprite;
};

// One step of the paint, in order.
enum PaintStepKind {
  kPaintSkin,   // the skin's top-left corner over `target` (the whole popup)
  kPaintPlain,  // `color` over `target`: no skin
  kPaintLook,   // the skin at (sourceX, sourceY) over `target`, at the target's size
  kPaintCover,  // the cover's top-left corner over `target`, unscaled
  kPaintLine,   // line `line` in `target`, bold for the title, in `color`; a scrolled one
                // from `scrollX` pixels left of the target's left edge, clipped to it
};

struct PaintStep {
  PaintStepKind kind;
  PaintRect target;
  int32_t sourceX;
  int32_t sourceY;
  int32_t line;
  uint32_t color;
  bool ellipsis;  // a line: end it in "..." when it does not fit
  bool scrolled;  // a line: drawn at its scroll, never with "..."
  int32_t scrollX;
};

constexpr int kMaxPaintSteps = 8;  // background, three looks, cover, three lines
struct PopupPaintPlan {
  PaintStep steps[kMaxPaintSteps];
  int count;
};

// The background (the skin, or the plain colour without one), the pause, shuffle and repeat
// looks the state asks for (only with a skin), the cover, then title, artist and album. A
// line scrolls (LineScrollOffset at kLineScrollPace) while the frame is scrolling and its
// width passes its box's; the others are drawn as without scrolling.
PopupPaintPlan PlanPopupPaint(const PopupFrame& frame);
