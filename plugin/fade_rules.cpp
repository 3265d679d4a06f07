/*
 * Multiplies in 64 bits before dividing: 255 at step 3 of 10 gives 76.
 */
#include "fade_rules.h"

int32_t FadeAlpha(int32_t alphaBlendValue, int32_t i, int32_t steps) {
  return int32_t(int64_t(alphaBlendValue) * i / steps);
}
