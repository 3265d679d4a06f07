#include "popup/line_scroll_rules.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// 100 pixels a second and half a second's rest: a 50-pixel overflow rests 0-499 ms, moves
// 500-999, rests at its end 1000-1499, comes back 1500-1999, and starts again at 2000.
constexpr LineScrollPace kPace = {100, 500};

TEST(LineScrollOffset, RestsMovesHoldsItsEndAndComesBack) {
  struct {
    int32_t overflow;
    uint32_t elapsedMs;
    int32_t expected;
    const char* name;
  } cases[] = {
      {0, 0, 0, "a line that fits, at the start"},
      {0, 750, 0, "a line that fits, later"},
      {-12, 750, 0, "a line narrower than its box"},
      {50, 0, 0, "the pointer just came: the start shows"},
      {50, 499, 0, "still resting"},
      {50, 500, 0, "the move begins"},
      {50, 510, 1, "one pixel after 10 ms at 100 pixels a second"},
      {50, 750, 25, "half way"},
      {50, 999, 49, "one pixel short of the end"},
      {50, 1000, 50, "the end reached"},
      {50, 1499, 50, "the end held"},
      {50, 1500, 50, "the way back begins"},
      {50, 1750, 25, "half way back"},
      {50, 1999, 1, "nearly back"},
      {50, 2000, 0, "back at the start, resting again"},
      {50, 2750, 25, "the second round goes the same way"},
      {1, 505, 0, "a one-pixel overflow: not a whole pixel yet"},
      {1, 510, 1, "a one-pixel overflow reaches its end in 10 ms"},
      {1, 1019, 1, "and is back after its rest and 10 ms more"},
      {1, 1020, 0, "its round is 1020 ms"},
      {1000, 5500, 500, "a long overflow moves at the same speed"},
      {1000, 10499, 999, "and takes 10 s to reach its end"},
      {1000, 10500, 1000, "its end"},
      {1000, 10999, 1000, "held for the same rest"},
      {1000, 16000, 500, "half way back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineScrollOffset(c.overflow, c.elapsedMs, kPace), c.expected);
  }
}

// A speed that does not divide a second: the move is rounded up to whole milliseconds, so
// the end is reached and never passed.
TEST(LineScrollOffset, ASpeedThatDoesNotDivideASecondStillReachesTheEnd) {
  const LineScrollPace pace = {30, 1200};
  EXPECT_EQ(LineScrollOffset(7, 1200 + 233, pace), 6);  // 7 pixels at 30 a second: 233.3 ms
  EXPECT_EQ(LineScrollOffset(7, 1200 + 234, pace), 7);
  EXPECT_EQ(LineScrollOffset(7, 1200 + 234 + 1199, pace), 7);
}

TEST(LineScrollOffset, NoSpeedNoMove) {
  for (int32_t speed : {0, -30, INT32_MIN}) {
    SCOPED_TRACE(speed);
    for (uint32_t t : {0u, 700u, 5000u}) EXPECT_EQ(LineScrollOffset(50, t, {speed, 500}), 0);
  }
}

TEST(LineScrollOffset, NoRestMovesAtOnce) {
  const LineScrollPace pace = {100, 0};
  EXPECT_EQ(LineScrollOffset(50, 0, pace), 0);
  EXPECT_EQ(LineScrollOffset(50, 250, pace), 25);
  EXPECT_EQ(LineScrollOffset(50, 500, pace), 50);
  EXPECT_EQ(LineScrollOffset(50, 750, pace), 25);
}

// Every millisecond of a round, at 100 pixels a second (under one pixel a millisecond): the
// line moves by at most one pixel at a time, stays between its ends, and passes every
// offset on the way, so no part of it is skipped.
TEST(LineScrollOffset, SteadyAndWithinItsEndsThroughARound) {
  for (int32_t overflow : {1, 2, 37, 50, 333}) {
    SCOPED_TRACE(overflow);
    const uint32_t round = 2 * (kPace.restMs + uint32_t(overflow) * 10);
    std::vector<bool> seen(size_t(overflow) + 1, false);
    int32_t last = LineScrollOffset(overflow, 0, kPace);
    for (uint32_t t = 0; t <= round; ++t) {
      int32_t now = LineScrollOffset(overflow, t, kPace);
      ASSERT_GE(now, 0) << t;
      ASSERT_LE(now, overflow) << t;
      ASSERT_LE(std::abs(now - last), 1) << t;
      seen[size_t(now)] = true;
      last = now;
    }
    for (int32_t offset = 0; offset <= overflow; ++offset) EXPECT_TRUE(seen[size_t(offset)]);
    EXPECT_EQ(last, 0) << "a round ends where it began";
  }
}

// The time since the pointer came counts up to 49 days in 32 bits: the largest still gives
// an offset between the ends.
TEST(LineScrollOffset, TheLargestTimeStaysWithinTheEnds) {
  for (int32_t overflow : {1, 50, INT32_MAX}) {
    SCOPED_TRACE(overflow);
    int32_t offset = LineScrollOffset(overflow, UINT32_MAX, kPace);
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, overflow);
  }
}

}  // namespace
