/*
 * Feeds literal inputs to ReadWaveform, ViewColor and DecideViewSteps and compares the results
 * with values worked out by hand. The waveform tests start from a record that reads as silence and
 * chain setters onto it, so a case spells out just the samples that matter. The table-driven tests
 * put the case name in a SCOPED_TRACE, so a failed expectation tells which row it came from.
 */
#include "view/view_rules.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// A render record whose two channels hold silence (128) apart from the given samples.
struct Waveform {
  host::RenderData data;
  Waveform() {
    // The zeroing has to come before the waveform fill: done afterwards it would turn the 128s
    // into 0, a sample value the peak rule treats specially.
    memset(&data, 0, sizeof data);
    data.waveformChannels = 2;
    memset(data.waveform, 128, sizeof data.waveform);
  }
  Waveform& Fill(int channel, uint8_t value) {
    memset(data.waveform[channel], value, host::kWaveformSamples);
    return *this;
  }
  // Returns the object itself so that calls chain on a temporary inside a case table. The index is
  // not checked and must stay below kWaveformSamples.
  Waveform& Set(int channel, size_t index, uint8_t value) {
    data.waveform[channel][index] = value;
    return *this;
  }
  Waveform& Alternate(int channel, uint8_t even, uint8_t odd) {
    for (size_t i = 0; i < host::kWaveformSamples; ++i)
      data.waveform[channel][i] = i % 2 ? odd : even;
    return *this;
  }
};

TEST(ReadWaveform, PeakIsTheLargestDistanceFrom128LeavingOutZero) {
  struct {
    // A peak is the distance from 128, so 255 and 1 both give 127 and 150 gives 22. A 0 would give
    // 128, but it is skipped, which is why a channel of zeros peaks at 0.
    const char* name;
    Waveform wave;
    uint8_t peak0, peak1;
  } cases[] = {
      {"silence", Waveform(), 0, 0},
      {"one 255 in the first channel", Waveform().Set(0, 100, 255), 127, 0},
      {"one 1 in the second channel", Waveform().Set(1, 7, 1), 0, 127},
      {"all 0", Waveform().Fill(0, 0).Fill(1, 0), 0, 0},
      {"0 and 128", Waveform().Alternate(0, 0, 128).Alternate(1, 128, 0), 0, 0},
      {"127 and 129", Waveform().Alternate(0, 127, 129).Alternate(1, 129, 127), 1, 1},
      {"0 beside 1 counts only the 1", Waveform().Alternate(0, 0, 1), 127, 0},
      {"first sample", Waveform().Set(0, 0, 150), 22, 0},
      {"last sample", Waveform().Set(1, 511, 200), 0, 72},
      {"largest of many", Waveform().Set(0, 3, 140).Set(0, 9, 100).Set(0, 20, 150), 28, 0},
      {"both loud", Waveform().Set(0, 1, 255).Set(1, 2, 1), 127, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int8_t samples[2][host::kWaveformSamples];
    // No case expects 99, so a peak that is left unwritten fails instead of passing by luck.
    uint8_t peak[2] = {99, 99};
    ReadWaveform(c.wave.data, samples, peak);
    EXPECT_EQ(peak[0], c.peak0);
    EXPECT_EQ(peak[1], c.peak1);
  }
}

TEST(ReadWaveform, SamplesAreCentredOnZero) {
  Waveform wave;
  wave.Set(0, 0, 255).Set(0, 1, 0).Set(0, 2, 1).Set(0, 3, 129).Set(1, 511, 127).Set(1, 0, 200);
  int8_t samples[2][host::kWaveformSamples];
  // 55 is none of the expected samples, so an element that was not written shows up.
  memset(samples, 55, sizeof samples);
  uint8_t peak[2];
  ReadWaveform(wave.data, samples, peak);
  EXPECT_EQ(samples[0][0], 127);
  // A 0 is left out of the peak but is still converted: 0 - 128 = -128.
  EXPECT_EQ(samples[0][1], -128);
  EXPECT_EQ(samples[0][2], -127);
  EXPECT_EQ(samples[0][3], 1);
  EXPECT_EQ(samples[0][4], 0);
  EXPECT_EQ(samples[1][0], 72);
  EXPECT_EQ(samples[1][511], -1);
  EXPECT_EQ(samples[1][1], 0);
}

TEST(ViewColor, SecondChannelRedAndGreenFirstChannelBlue) {
  struct {
    uint8_t peak0, peak1;
    // Each peak is doubled, so 127 becomes 254 (0xFE). The second channel fills the two low bytes
    // and the first channel the third: peaks 1 and 2 give 02, 04, 04.
    uint32_t color;
    const char* name;
  } cases[] = {
      {0, 0, 0x00000000u, "black"},
      {127, 0, 0x00FE0000u, "blue 254"},
      {0, 127, 0x0000FEFEu, "yellow 254"},
      {127, 127, 0x00FEFEFEu, "nearly white"},
      {1, 2, 0x00020404u, "small peaks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t peak[2] = {c.peak0, c.peak1};
    EXPECT_EQ(ViewColor(peak), c.color);
  }
}

TEST(DecideViewSteps, AttachAndDetachOnlyWhenTargetOrRectangleChanges) {
  const host::Rect held = {10, 20, 110, 220};  // top, left, bottom, right
  // An equal copy in another object. The four rectangles after it each differ from the held one in
  // a single edge, so a comparison that forgets an edge fails exactly one case.
  const host::Rect same = held;
  const host::Rect top = {11, 20, 110, 220};
  const host::Rect left = {10, 21, 110, 220};
  const host::Rect bottom = {10, 20, 111, 220};
  const host::Rect right = {10, 20, 110, 221};
  struct {
    const char* name;
    bool holdsTarget, newTarget;
    const host::Rect* rect;
    // A hide asks for a detach even when no target is held, while a changed rectangle asks for
    // both steps.
    bool detach, attach;
  } cases[] = {
      {"first target", false, true, &same, false, true},
      {"same rectangle again", true, true, &same, false, false},
      {"top changed", true, true, &top, true, true},
      {"left changed", true, true, &left, true, true},
      {"bottom changed", true, true, &bottom, true, true},
      {"right changed", true, true, &right, true, true},
      {"new target without rectangle keeps the old one", true, true, nullptr, false, false},
      {"hide while showing", true, false, nullptr, true, false},
      {"hide while hidden", false, false, nullptr, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSteps steps = DecideViewSteps(c.holdsTarget, held, c.newTarget, c.rect);
    EXPECT_EQ(steps.detach, c.detach);
    EXPECT_EQ(steps.attach, c.attach);
  }
}

}  // namespace
