/*
 * Works only on the state passed in: BeginFade picks a fade's first step, NextFadeStep moves it
 * one tick on, and FadeAlpha gives the opacity of the step reached.
 */
#include "popup/fade_rules.h"

int32_t FadeAlpha(int32_t alphaBlendValue, int32_t i, int32_t steps) {
  return int32_t(int64_t(alphaBlendValue) * i / steps);
}

FadeState BeginFade(FadeState now, FadeDirection direction, int32_t steps) {
  if (steps <= 0 || direction == kFadeNone) return {kFadeNone, 0};
  if (now.direction == direction) return now;
  if (now.direction == kFadeNone) return {direction, direction == kFadeIn ? 1 : steps};
  // The other way: from the step reached, one further in the new direction.
  int32_t step = direction == kFadeIn ? now.step + 1 : now.step - 1;
  // A turn at either end would leave 1..steps: with 8 steps, a fade-in taking over at step 8 asks
  // for 9.
  if (step > steps) step = steps;
  if (step < 1) step = 1;
  return {direction, step};
}

FadeState NextFadeStep(FadeState now, int32_t steps) {
  if (now.direction == kFadeIn && now.step < steps) return {kFadeIn, now.step + 1};
  if (now.direction == kFadeOut && now.step > 1) return {kFadeOut, now.step - 1};
  return {kFadeNone, now.step};
}
