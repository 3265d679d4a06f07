/*
 * Holds the view's arithmetic and its attach decision, without state or drawing. The peaks from
 * ReadWaveform feed ViewColor, while DecideViewSteps only reports steps for its caller to carry
 * out.
 */
#include "view/view_rules.h"

void ReadWaveform(const host::RenderData& data, int8_t (&samples)[2][host::kWaveformSamples],
                  uint8_t (&peak)[2]) {
  for (int c = 0; c < 2; ++c) {
    peak[c] = 0;
    for (size_t i = 0; i < host::kWaveformSamples; ++i) {
      int b = data.waveform[c][i];
      samples[c][i] = int8_t(b - 128);
      int8_t magnitude = int8_t(b >= 128 ? b - 128 : 128 - b);  // 0 wraps to -128
      if (magnitude > int(peak[c])) peak[c] = uint8_t(magnitude);
    }
  }
}

uint32_t ViewColor(const uint8_t (&peak)[2]) {
  // A peak is at most 127, so doubling gives at most 254 and no channel carries into the next.
  // Peaks {10, 20} give 0x142828.
  uint32_t yellow = 2u * peak[1];
  uint32_t blue = 2u * peak[0];
  return yellow + yellow * 256u + blue * 65536u;
}

static bool SameRect(const host::Rect& a, const host::Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

ViewSteps DecideViewSteps(bool holdsTarget, const host::Rect& held, bool newTarget,
                          const host::Rect* rect) {
  if (!newTarget) return {true, false};
  if (!holdsTarget) return {false, true};
  // A null rectangle counts as unchanged, so neither step runs.
  bool changed = rect && !SameRect(*rect, held);
  return {changed, changed};
}
