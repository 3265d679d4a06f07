// The opacity of each step of the popup's fades.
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
