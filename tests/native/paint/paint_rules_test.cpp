/*
 * Checks the popup's rules as plain values, without a window or any drawing: which looks a state
 * word asks for, which button a press hits, and which paint steps a frame leads to. Most tests
 * walk a table of inputs and expected results, tracing the case that fails. The plan tests start
 * from Frame(), change a few fields, call PlanPopupPaint and read its steps directly or as letters
 * through Kinds. The expected order is background, looks, cover, then the three text lines, so
 * later steps are painted over earlier ones.
 */
#include "popup/paint_rules.h"

#include "popup/line_scroll_rules.h"

#include <climits>

#include <string>

#include <gtest/gtest.h>

namespace {

// The expected values follow from two divisions: shuffle is on when state / 2 leaves remainder 1
// on division by 2, and state / 4 is the repeat code, 1 for all and 2 for one. State 22 gives 11,
// odd, so shuffle is on. Its repeat code is 5, which means none, though its lowest two bits alone
// would say repeat all.
struct LooksCase {
  int32_t state;
  bool shuffleOn;
  RepeatLook repeat;
};

TEST(LooksForState, ShuffleAndRepeatFromEveryStateWord) {
  const LooksCase cases[] = {
      {0, false, kRepeatLookNone},  {1, false, kRepeatLookNone},  {2, true, kRepeatLookNone},
      {3, true, kRepeatLookNone},   {4, false, kRepeatLookAll},   {5, false, kRepeatLookAll},
      {6, true, kRepeatLookAll},    {7, true, kRepeatLookAll},    {8, false, kRepeatLookOne},
      {9, false, kRepeatLookOne},   {10, true, kRepeatLookOne},   {11, true, kRepeatLookOne},
      // Repeat code 3 is no mode the player has: no repeat look.
      {12, false, kRepeatLookNone}, {13, false, kRepeatLookNone}, {14, true, kRepeatLookNone},
      {15, true, kRepeatLookNone},  {16, false, kRepeatLookNone}, {22, true, kRepeatLookNone},
      // Signed division: the remainder of a negative half is never 1, and its repeat code is
      // never 1 or 2, though the bit patterns would say otherwise.
      {-1, false, kRepeatLookNone}, {-2, false, kRepeatLookNone}, {-3, false, kRepeatLookNone},
      {-6, false, kRepeatLookNone}, {-8, false, kRepeatLookNone}, {-10, false, kRepeatLookNone},
      {-12, false, kRepeatLookNone}, {INT32_MIN, false, kRepeatLookNone},
      {INT32_MAX, true, kRepeatLookNone},
  };
  for (const LooksCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    PopupLooks looks = LooksForState(c.state, false);
    EXPECT_EQ(looks.shuffleOn, c.shuffleOn);
    EXPECT_EQ(looks.repeat, c.repeat);
    // Playing is passed as false throughout, so odd state words must not bring up the pause look
    // either.
    EXPECT_FALSE(looks.pause);
  }
}

TEST(LooksForState, PauseFollowsPlayingNotTheStateWord) {
  // State 1 without playing and state 0 with it rule out the lowest bit of the word as the source
  // of the pause look.
  EXPECT_FALSE(LooksForState(1, false).pause);
  EXPECT_TRUE(LooksForState(0, true).pause);
  PopupLooks looks = LooksForState(9, true);
  EXPECT_TRUE(looks.pause);
  EXPECT_FALSE(looks.shuffleOn);
  EXPECT_EQ(looks.repeat, kRepeatLookOne);
}

TEST(PointInPaintRect, LeftAndTopInsideRightAndBottomOutside) {
  // The order is left, top, right, bottom. With right and bottom excluded, x runs from 10 to 29,
  // and two boxes that share an edge never both claim a pixel.
  const PaintRect rect = {10, 20, 30, 40};
  struct {
    int32_t x, y;
    bool inside;
    const char* name;
  } cases[] = {
      {10, 20, true, "top-left corner"},  {29, 39, true, "last pixel"},
      {30, 25, false, "right edge"},      {15, 40, false, "bottom edge"},
      {9, 25, false, "left of it"},       {15, 19, false, "above it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointInPaintRect(rect, c.x, c.y), c.inside);
  }
}

TEST(HitButton, FirstButtonInTableOrderThatHoldsThePress) {
  // Zeroing the table first makes a button that is not set an empty rectangle, which no point can
  // hit.
  PaintRect buttons[kButtonCount] = {};
  buttons[kPrevButton] = {10, 10, 20, 20};
  buttons[kPlayPauseButton] = {15, 15, 30, 30};  // overlaps Prev
  buttons[kNextButton] = {0, 0, 0, 0};           // left out by the skin
  buttons[kRandomButton] = {40, 10, 50, 20};
  // Random takes x from 40 to 49 and Repeat is left with 50 to 59, so 45 and 55 tell them apart.
  buttons[kRepeatButton] = {40, 10, 60, 20};     // lies under Random and beyond it
  struct {
    int32_t x, y;
    PopupButton hit;
    const char* name;
  } cases[] = {
      {10, 10, kPrevButton, "prev top-left"},
      {17, 17, kPrevButton, "overlap goes to the earlier"},
      {20, 17, kPlayPauseButton, "prev's right edge, inside play/pause"},
      {20, 12, kNoButton, "prev's right edge, nothing else"},
      {12, 20, kNoButton, "prev's bottom edge"},
      {29, 29, kPlayPauseButton, "play/pause last pixel"},
      {30, 29, kNoButton, "play/pause right edge"},
      {0, 0, kNoButton, "the empty rectangle's corner"},
      {45, 15, kRandomButton, "random over repeat"},
      {55, 15, kRepeatButton, "repeat beyond random"},
      {60, 15, kNoButton, "repeat right edge"},
      {-1, -1, kNoButton, "negative point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitButton(buttons, c.x, c.y), c.hit);
  }
}

TEST(HitButton, EmptyOrInvertedRectanglesAreNeverHit) {
  PaintRect buttons[kButtonCount] = {};
  buttons[kPrevButton] = {5, 5, 5, 9};       // no width
  buttons[kNextButton] = {20, 20, 10, 10};   // right and bottom before left and top
  // The scan covers the corners of both rectangles and the span between 10 and 20 that the
  // inverted one would fill if its sides were swapped. The assertion stops at the first hit rather
  // than reporting up to 729 points.
  for (int32_t y = -2; y < 25; ++y)
    for (int32_t x = -2; x < 25; ++x)
      ASSERT_EQ(HitButton(buttons, x, y), kNoButton) << x << "," << y;
}

// The low word is x and the high word y, each sign-extended from 16 bits: 0x0005FFFE has low word
// 0xFFFE, so x is -2, and high word 5. Read as unsigned, that x would be 65534.
TEST(PressPoint, LowAndHighWordsAsSignedCoordinates) {
  struct {
    uint32_t lParam;
    int32_t x, y;
  } cases[] = {
      {0x00000000u, 0, 0},          {0x00140010u, 16, 20},       {0xFFFFFFFFu, -1, -1},
      {0x80007FFFu, 32767, -32768}, {0x0005FFFEu, -2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lParam);
    // No case expects 99, so an output that is never written fails.
    int32_t x = 99, y = 99;
    PressPoint(c.lParam, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(PlainBackgroundColor, DarkAndNeverTheColourKey) {
  // The third key is the very colour returned for the first one, so it forces a different choice.
  // The fourth is that colour with red and blue exchanged. Colours are stored as 0x00BBGGRR.
  const uint32_t keys[] = {0x00FF00FF, 0x00000000, 0x00242020, 0x00202024, 0x00FFFFFF};
  for (uint32_t key : keys) {
    SCOPED_TRACE(testing::Message() << std::hex << key);
    uint32_t color = PlainBackgroundColor(key);
    EXPECT_NE(color, key);
    // Dark means at most 64 in each of the three channels, whichever colour is picked.
    for (int shift : {0, 8, 16}) EXPECT_LE((color >> shift) & 0xFF, 64u);
    EXPECT_EQ(color >> 24, 0u);
  }
  EXPECT_EQ(PlainBackgroundColor(0x00FF00FF), 0x00242020u);  // RGB(32, 32, 36)
}

// A frame of a 225 x 85 popup with every box and sprite somewhere of its own.
PopupFrame Frame() {
  // Zeroing leaves cover, asked, playing, ellipsis and scrolling off and the state at 0, so an
  // unchanged frame plans just the skin and the three lines.
  PopupFrame f = {};
  f.width = 225;
  f.height = 85;
  f.hasSkin = true;
  f.colorKey = 0x00FF00FF;
  f.fontColor = 0x00FFFFFF;
  // The three text boxes are 130 pixels wide and meet without overlapping. The scrolling cases
  // count on that width.
  f.title = {88, 8, 218, 26};
  f.artist = {88, 26, 218, 42};
  f.album = {88, 42, 218, 58};
  f.artwork = {5, 5, 80, 80};
  f.playPauseBtn = {110, 61, 132, 81};
  f.randomBtn = {172, 61, 194, 81};
  f.repeatBtn = {196, 61, 218, 81};
  // A sprite gives just its left and top, as the size comes from the button it covers. The four
  // lefts must stay distinct, because Kinds tells the looks apart by them.
  f.pauseSprite = {229, 61, 0, 0};
  f.randomOnSprite = {253, 61, 0, 0};
  f.repeatAllSprite = {277, 61, 0, 0};
  f.repeatOneSprite = {301, 61, 0, 0};
  return f;
}

// A plan as letters, one a step: S skin, P plain, p pause, s shuffle, a repeat all, o repeat
// one, C cover, then the lines by number.
std::string Kinds(const PopupPaintPlan& plan, const PopupFrame& f) {
  std::string kinds;
  for (int n = 0; n < plan.count; ++n) {
    const PaintStep& step = plan.steps[n];
    switch (step.kind) {
      case kPaintSkin: kinds += 'S'; break;
      case kPaintPlain: kinds += 'P'; break;
      case kPaintCover: kinds += 'C'; break;
      case kPaintLine: kinds += char('0' + step.line); break;
      // All looks share one step kind, so the source x decides the letter. A source that matches
      // no sprite becomes '?', which no expected string contains.
      case kPaintLook:
        kinds += step.sourceX == f.pauseSprite.left       ? 'p'
                 : step.sourceX == f.randomOnSprite.left  ? 's'
                 : step.sourceX == f.repeatAllSprite.left ? 'a'
                 : step.sourceX == f.repeatOneSprite.left ? 'o'
                                                          : '?';
        break;
    }
  }
  return kinds;
}

TEST(PlanPopupPaint, TheStepsForEachFrame) {
  // State 7 is shuffle with repeat all: 7 / 2 is 3, odd, and 7 / 4 is 1. A look needs both a skin
  // and a frame that asked for the state, while the cover depends on neither.
  struct {
    bool skin, cover, asked, playing;
    int32_t state;
    const char* expected;
    const char* name;
  } cases[] = {
      {true, false, false, false, 0, "S012", "the start-up paint asks nothing, shows no look"},
      {true, false, false, true, 7, "S012", "not asked: no looks whatever the word"},
      {true, false, true, false, 0, "S012", "asked, resting"},
      {true, true, true, true, 0, "SpC012", "playing with a cover"},
      {true, false, true, false, 2, "Ss012", "shuffle on"},
      {true, false, true, true, 7, "Spsa012", "playing, shuffle, repeat all"},
      {true, false, true, false, 8, "So012", "repeat one"},
      {true, false, true, false, 12, "S012", "an unknown repeat code shows none"},
      {false, true, true, true, 7, "PC012", "no skin: plain, no looks, still the cover"},
      {false, false, false, false, 0, "P012", "no skin, no cover"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new frame for each case keeps flags from carrying over.
    PopupFrame f = Frame();
    f.hasSkin = c.skin;
    f.hasCover = c.cover;
    f.askedState = c.asked;
    f.playing = c.playing;
    f.state = c.state;
    EXPECT_EQ(Kinds(PlanPopupPaint(f), f), c.expected);
  }
}

TEST(PlanPopupPaint, EachStepHasItsPlaceSourceAndColour) {
  PopupFrame f = Frame();
  f.askedState = true;
  f.playing = true;
  // 10 / 2 is 5, odd, so shuffle is on, and 10 / 4 is 2, repeat one.
  f.state = 2 + 8;  // shuffle, repeat one
  f.hasCover = true;
  PopupPaintPlan plan = PlanPopupPaint(f);
  // Skin, pause, shuffle, repeat, cover and three lines make 8. The checks below index up to step
  // 7, so another count ends the test here.
  ASSERT_EQ(plan.count, 8);
  const PaintStep* s = plan.steps;
  EXPECT_EQ(s[0].target.right, 225);
  EXPECT_EQ(s[0].target.bottom, 85);
  EXPECT_EQ(s[1].target.left, f.playPauseBtn.left);  // pause over play/pause, from its sprite
  EXPECT_EQ(s[1].target.right, f.playPauseBtn.right);
  EXPECT_EQ(s[1].sourceY, f.pauseSprite.top);
  EXPECT_EQ(s[2].target.left, f.randomBtn.left);
  EXPECT_EQ(s[3].target.left, f.repeatBtn.left);
  EXPECT_EQ(s[3].sourceX, f.repeatOneSprite.left);
  EXPECT_EQ(s[4].target.left, f.artwork.left);
  EXPECT_EQ(s[4].target.bottom, f.artwork.bottom);
  // The text lines are steps 5, 6 and 7, in the order title, artist, album.
  const PaintRect* boxes[] = {&f.title, &f.artist, &f.album};
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(s[5 + line].target.top, boxes[line]->top);
    EXPECT_EQ(s[5 + line].color, 0x00FFFFFFu);
  }
}

TEST(PlanPopupPaint, WithoutASkinThePlainColourIsNeverTheKey) {
  PopupFrame f = Frame();
  f.hasSkin = false;
  // The second key is the plain colour chosen for the first, so the plan must move to another
  // colour instead of keeping a fixed one.
  for (uint32_t key : {0x00FF00FFu, PlainBackgroundColor(0x00FF00FF)}) {
    f.colorKey = key;
    PopupPaintPlan plan = PlanPopupPaint(f);
    EXPECT_EQ(plan.steps[0].kind, kPaintPlain);
    EXPECT_NE(plan.steps[0].color, key);
  }
}

TEST(PlanPopupPaint, LinesEndInAnEllipsisOnlyWhenTheSettingSaysSo) {
  for (bool ellipsis : {false, true}) {
    PopupFrame f = Frame();
    f.textEllipsis = ellipsis;
    PopupPaintPlan plan = PlanPopupPaint(f);
    // Steps that are not text must have the flag off even when the setting is on.
    for (int n = 0; n < plan.count; ++n)
      EXPECT_EQ(plan.steps[n].ellipsis, plan.steps[n].kind == kPaintLine && ellipsis) << n;
  }
}

// While the pointer is on the popup each line wider than its 130-pixel box scrolls by its
// own overflow, without "..."; a line that fits, and every line without the pointer, is
// drawn as it always was.
TEST(PlanPopupPaint, ALineWiderThanItsBoxScrollsByItsOwnOverflow) {
  const uint32_t ms = kLineScrollPace.restMs + 1000;  // a second into the move
  // The overflows of the first two lines in the table: 230 - 130 = 100 and 150 - 130 = 20.
  const int32_t longOffset = LineScrollOffset(100, ms, kLineScrollPace);
  const int32_t shortOffset = LineScrollOffset(20, ms, kLineScrollPace);
  // These guard the table itself. An offset of 0 would look like a line at rest, and equal offsets
  // would hide a plan that moves both lines by one shared overflow.
  ASSERT_GT(longOffset, 0);
  ASSERT_GT(shortOffset, 0);
  ASSERT_NE(longOffset, shortOffset) << "the case below needs paces that differ";
  struct {
    bool scrolling;
    int32_t widths[3];
    bool textEllipsis;
    int32_t scrollX[3];  // -1: not scrolled
    const char* name;
  } cases[] = {
      {true, {230, 150, 130}, true, {longOffset, shortOffset, -1},
       "100 and 20 pixels over, and one that just fits"},
      {true, {230, 150, 130}, false, {longOffset, shortOffset, -1}, "without TextEllipsis"},
      {true, {90, 129, 0}, true, {-1, -1, -1}, "all fit: nothing moves"},
      {false, {230, 150, 130}, true, {-1, -1, -1}, "the pointer gone: as before"},
      {false, {230, 150, 130}, false, {-1, -1, -1}, "the pointer gone, no ellipsis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PopupFrame f = Frame();
    // Widths are marked as measured in all cases, also without the pointer, so the scrolling flag
    // alone must keep a wide line still.
    f.measureLines = true;
    f.scrolling = c.scrolling;
    f.scrollMs = ms;
    f.textEllipsis = c.textEllipsis;
    for (int line = 0; line < 3; ++line) f.lineWidths[line] = c.widths[line];
    PopupPaintPlan plan = PlanPopupPaint(f);
    // Scrolling adds no step and changes no order; it shows in the fields of the line steps, which
    // start at index 1.
    ASSERT_EQ(Kinds(plan, f), "S012");
    const PaintRect* boxes[] = {&f.title, &f.artist, &f.album};
    for (int line = 0; line < 3; ++line) {
      SCOPED_TRACE(line);
      const PaintStep& step = plan.steps[1 + line];
      const bool scrolled = c.scrollX[line] >= 0;
      EXPECT_EQ(step.scrolled, scrolled);
      EXPECT_EQ(step.scrollX, scrolled ? c.scrollX[line] : 0);
      // The choice is made per line: in the first case the two moving lines lose the ellipsis
      // while the third, which fits exactly, keeps it.
      EXPECT_EQ(step.ellipsis, c.textEllipsis && !scrolled);
      EXPECT_EQ(step.target.left, boxes[line]->left) << "the box stays; the text moves in it";
      EXPECT_EQ(step.target.right, boxes[line]->right);
    }
  }
}

// Overflow is the width less right minus left, held between 0 and INT32_MAX. An inverted box
// counts as negative width, so 50 in 20..10 gives 60. In the last two cases the box spans
// 4294967295 in size, more than 32 bits can hold signed: wrapped arithmetic would make the final
// box -1 wide and return 11 instead of 0.
TEST(LineOverflow, HowFarALinePassesItsBox) {
  struct {
    int32_t width;
    PaintRect box;
    int32_t expected;
  } cases[] = {
      {130, {88, 8, 218, 26}, 0},        {131, {88, 8, 218, 26}, 1},
      {0, {88, 8, 218, 26}, 0},          {50, {10, 0, 10, 0}, 50},
      {50, {20, 0, 10, 0}, 60},          {INT32_MAX, {INT32_MAX, 0, INT32_MIN, 0}, INT32_MAX},
      {10, {INT32_MIN, 0, INT32_MAX, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " in " << c.box.left << ".." << c.box.right);
    EXPECT_EQ(LineOverflow(c.width, c.box), c.expected);
  }
}

}  // namespace
