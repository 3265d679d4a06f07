// What the visualizer view computes, apart from any drawing: the waveform and its peaks from
// a render record, the fill colour from the peaks, and when the view attaches and detaches.
#pragma once
#include <cstdint>

#include "host_interface.h"

// Reads both waveform channels: each byte b becomes b - 128 in `samples`, and `peak` is the
// largest distance from 128 over the channel, 0 to 127. A byte of 0 gives -128 in signed
// 8-bit arithmetic and so never counts.
void ReadWaveform(const host::RenderData& data, int8_t (&samples)[2][host::kWaveformSamples],
                  uint8_t (&peak)[2]);

// The fill colour as a COLORREF: red and green twice the second channel's peak, blue twice
// the first's.
uint32_t ViewColor(const uint8_t (&peak)[2]);

struct ViewSteps {
  bool detach;
  bool attach;
};

// With a new target: a held target is detached and the view attached again only when the
// rectangle changes (no rectangle keeps the old one); without a held target, attach only.
// Without a new target: detach only.
ViewSteps DecideViewSteps(bool holdsTarget, const host::Rect& held, bool newTarget,
                          const host::Rect* rect);
