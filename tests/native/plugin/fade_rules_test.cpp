#include "fade_rules.h"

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
  EXPECT_EQ(FadeAlpha(255, INT32_MAX / 2, INT32_MAX), 127);
  EXPECT_EQ(FadeAlpha(255, 1, INT32_MAX), 0);
  EXPECT_EQ(FadeAlpha(196, 10000000, 20000000), 98);
}

}  // namespace
