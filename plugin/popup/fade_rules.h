// The opacity of each step of the popup's fades, and where a fade goes next. The fades run on
// the popup's own timer, one step per tick, so the host's thread is never held for one.
#pragma once
#include <cstdint>

// Step i of `steps` stands at alphaBlendValue * i / steps, truncated as signed integer
// division. The product is taken in 64 bits: it is the 32-bit result wherever that one does
// not overflow, and stays within 0..alphaBlendValue for any step count. Only called with
// 1 <= i <= steps.
int32_t FadeAlpha(int32_t alphaBlendValue, int32_t i, int32_t steps);

// Runs `step`(alpha) for every step of a fade: i = 1 .. steps going in, steps .. 1 going out,
// so the fade-in ends and the fade-out starts at alphaBlendValue itself and alpha 0 is never
// set. With steps of 0 or less there is no step and nothing is divided.
template <class Step>
void ForEachFadeStep(int32_t alphaBlendValue, int32_t steps, bool fadeIn, Step step) {
  for (int32_t n = 1; n <= steps; ++n)
    step(FadeAlpha(alphaBlendValue, fadeIn ? n : steps + 1 - n, steps));
}

// A fade as it stands: which way it goes (kFadeNone once it has ended or before any) and the
// step whose alpha the popup has. Walking a fade from BeginFade through NextFadeStep sets the
// alphas of ForEachFadeStep in the same order, one a tick.
enum FadeDirection { kFadeNone, kFadeIn, kFadeOut };
struct FadeState {
  FadeDirection direction;
  int32_t step;  // 1 .. steps while a fade runs
};

// The state a fade starts in; its step's alpha is set at once unless `now` was already
// running that way at that step. A fade in the other direction is taken over from the step it
// has reached, so the popup never jumps; one already going this way goes on. No steps: none.
FadeState BeginFade(FadeState now, FadeDirection direction, int32_t steps);

// One tick later: the next step, or kFadeNone when the last step has had its tick (a fade-out
// then ends the show).
FadeState NextFadeStep(FadeState now, int32_t steps);
