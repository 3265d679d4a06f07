/*
 * Checks the alpha values of a popup's fade in both of its forms: ForEachFadeStep, which runs
 * through all steps in one call, and the FadeState that BeginFade starts and NextFadeStep moves on
 * by one step per tick. Both must give the same sequence. The timer form can also be turned round
 * half way, which the last tests cover.
 */
#include "popup/fade_rules.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> Fade(int32_t alpha, int32_t steps, bool fadeIn) {
  std::vector<int32_t> seen;
  ForEachFadeStep(alpha, steps, fadeIn, [&](int32_t value) { seen.push_back(value); });
  return seen;
}

TEST(ForEachFadeStep, TheSequencesOfAFade) {
  typedef std::vector<int32_t> V;
  // Step i of n has the alpha alpha * i / n, cut to a whole number: 196 * 1 / 15 gives 13 and 196
  // * 14 / 15 gives 182. A fade-in ends at the full alpha; a fade-out starts there and ends at
  // step 1, not at 0.
  struct {
    int32_t alpha, steps;
    bool fadeIn;
    V expected;
    const char* name;
  } cases[] = {
      {196, 15, true, V{13, 26, 39, 52, 65, 78, 91, 104, 117, 130, 143, 156, 169, 182, 196},
       "default fade-in"},
      {196, 15, false, V{196, 182, 169, 156, 143, 130, 117, 104, 91, 78, 65, 52, 39, 26, 13},
       "default fade-out"},
      {196, 1, true, V{196}, "one step in"},
      {196, 1, false, V{196}, "one step out"},
      {196, 0, true, V{}, "no steps in"},
      {196, 0, false, V{}, "no steps out"},
      {196, -3, true, V{}, "negative in"},
      {196, -3, false, V{}, "negative out"},
      {255, 4, true, V{63, 127, 191, 255}, "truncated quotients"},
      {0, 3, false, V{0, 0, 0}, "invisible popup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fade(c.alpha, c.steps, c.fadeIn), c.expected);
  }
}

TEST(FadeAlpha, ALargeStepCountStaysWithinTheAlpha) {
  // 255 * i overflows 32 bits past i = 8421504; the step still lies between 0 and alpha.
  EXPECT_EQ(FadeAlpha(255, INT32_MAX, INT32_MAX), 255);
  // The exact quotient is just below 127.5, so cutting it gives 127.
  EXPECT_EQ(FadeAlpha(255, INT32_MAX / 2, INT32_MAX), 127);
  EXPECT_EQ(FadeAlpha(255, 1, INT32_MAX), 0);
  EXPECT_EQ(FadeAlpha(196, 10000000, 20000000), 98);
}

}  // namespace

namespace {

// The alphas a timer-driven fade sets, tick by tick, from `start` until it ends.
std::vector<int32_t> Walk(FadeState start, int32_t alpha, int32_t steps, FadeState* end) {
  // The alpha is taken before the state moves on, so the step BeginFade chose is seen too. A start
  // with kFadeNone gives an empty list, and a fade that never reached kFadeNone would keep this
  // loop running.
  std::vector<int32_t> seen;
  FadeState state = start;
  while (state.direction != kFadeNone) {
    seen.push_back(FadeAlpha(alpha, state.step, steps));
    state = NextFadeStep(state, steps);
  }
  if (end) *end = state;
  return seen;
}

TEST(TimerFade, SetsTheSameAlphasInTheSameOrderAsABlockingFade) {
  for (int32_t steps : {1, 2, 3, 15, 64}) {
    for (bool fadeIn : {true, false}) {
      SCOPED_TRACE(testing::Message() << steps << (fadeIn ? " in" : " out"));
      std::vector<int32_t> blocking;
      ForEachFadeStep(196, steps, fadeIn, [&](int32_t a) { blocking.push_back(a); });
      FadeState start = BeginFade({kFadeNone, 0}, fadeIn ? kFadeIn : kFadeOut, steps);
      EXPECT_EQ(Walk(start, 196, steps, nullptr), blocking);
    }
  }
}

TEST(TimerFade, NoStepsNoFade) {
  for (int32_t steps : {0, -1, -100000}) {
    EXPECT_EQ(BeginFade({kFadeNone, 0}, kFadeIn, steps).direction, kFadeNone);
    // With no steps a fade already under way ends as well, instead of going on in its old
    // direction.
    EXPECT_EQ(BeginFade({kFadeOut, 3}, kFadeIn, steps).direction, kFadeNone);
  }
}

// Turning round moves one step the new way and stays within 1 to 15: out at 10 becomes in at 11,
// out at 15 stays at 15, in at 1 stays at 1. After kFadeNone the old step does not count: a
// fade-in starts at 1 and a fade-out at 15.
TEST(TimerFade, AFadeTheOtherWayIsTakenOverFromItsStep) {
  struct {
    FadeState now;
    FadeDirection direction;
    FadeState expected;
    const char* name;
  } cases[] = {
      {{kFadeOut, 10}, kFadeIn, {kFadeIn, 11}, "a show half way out climbs from there"},
      {{kFadeOut, 15}, kFadeIn, {kFadeIn, 15}, "a show at the first step out stays full"},
      {{kFadeOut, 1}, kFadeIn, {kFadeIn, 2}, "a show at the last step out"},
      {{kFadeIn, 6}, kFadeOut, {kFadeOut, 5}, "a hide half way in sinks from there"},
      {{kFadeIn, 1}, kFadeOut, {kFadeOut, 1}, "a hide at the first step in"},
      {{kFadeIn, 6}, kFadeIn, {kFadeIn, 6}, "a show during a fade-in goes on"},
      {{kFadeOut, 4}, kFadeOut, {kFadeOut, 4}, "a hide during a fade-out goes on"},
      {{kFadeNone, 15}, kFadeIn, {kFadeIn, 1}, "a show after a finished fade starts again"},
      {{kFadeNone, 15}, kFadeOut, {kFadeOut, 15}, "a hide after a finished fade-in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FadeState state = BeginFade(c.now, c.direction, 15);
    EXPECT_EQ(state.direction, c.expected.direction);
    EXPECT_EQ(state.step, c.expected.step);
  }
}

TEST(TimerFade, ATakenOverFadeEndsAtItsUsualEnd) {
  FadeState end;
  // Out at 13 becomes in at 14, which leaves two alphas: 196 * 14 / 15 = 182, then 196.
  std::vector<int32_t> seen = Walk(BeginFade({kFadeOut, 13}, kFadeIn, 15), 196, 15, &end);
  EXPECT_EQ(seen, (std::vector<int32_t>{182, 196}));
  EXPECT_EQ(end.step, 15);
  // In at 3 becomes out at 2, so 26 and 13 remain.
  seen = Walk(BeginFade({kFadeIn, 3}, kFadeOut, 15), 196, 15, &end);
  EXPECT_EQ(seen, (std::vector<int32_t>{26, 13}));
  EXPECT_EQ(end.direction, kFadeNone);
}

}  // namespace
