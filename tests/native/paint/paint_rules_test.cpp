#include "paint_rules.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_FALSE(looks.pause);
  }
}

TEST(LooksForState, PauseFollowsPlayingNotTheStateWord) {
  EXPECT_FALSE(LooksForState(1, false).pause);
  EXPECT_TRUE(LooksForState(0, true).pause);
  PopupLooks looks = LooksForState(9, true);
  EXPECT_TRUE(looks.pause);
  EXPECT_FALSE(looks.shuffleOn);
  EXPECT_EQ(looks.repeat, kRepeatLookOne);
}

TEST(PointInPaintRect, LeftAndTopInsideRightAndBottomOutside) {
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
  PaintRect buttons[kButtonCount] = {};
  buttons[kPrevButton] = {10, 10, 20, 20};
  buttons[kPlayPauseButton] = {15, 15, 30, 30};  // overlaps Prev
  buttons[kNextButton] = {0, 0, 0, 0};           // left out by the skin
  buttons[kRandomButton] = {40, 10, 50, 20};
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
  for (int32_t y = -2; y < 25; ++y)
    for (int32_t x = -2; x < 25; ++x)
      ASSERT_EQ(HitButton(buttons, x, y), kNoButton) << x << "," << y;
}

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
    int32_t x = 99, y = 99;
    PressPoint(c.lParam, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(PlainBackgroundColor, DarkAndNeverTheColourKey) {
  const uint32_t keys[] = {0x00FF00FF, 0x00000000, 0x00242020, 0x00202024, 0x00FFFFFF};
  for (uint32_t key : keys) {
    SCOPED_TRACE(testing::Message() << std::hex << key);
    uint32_t color = PlainBackgroundColor(key);
    EXPECT_NE(color, key);
    for (int shift : {0, 8, 16}) EXPECT_LE((color >> shift) & 0xFF, 64u);
    EXPECT_EQ(color >> 24, 0u);
  }
  EXPECT_EQ(PlainBackgroundColor(0x00FF00FF), 0x00242020u);  // RGB(32, 32, 36)
}

}  // namespace
