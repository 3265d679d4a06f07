// The handler's per-instance record: allocated on the host's "init", handed to the host
// as the reference that comes back with every later message, freed on "clr ".
#pragma once
#include <cstdint>

#include "host_interface.h"

struct VisualInstance {
  void* hostCookie;
  host::HostCallback hostCallback;
  void* viewTarget;  // the visualizer area's window (HWND), null while hidden
  host::Rect viewRect;
  uint32_t viewOptions;
  host::RenderData renderCopy;
  uint32_t renderStamp;
  int8_t samples[2][host::kWaveformSamples];  // the last waveform, centred on 0
  uint8_t peak[2];                              // 0 to 127 per channel
  host::TrackRecord trackCopy;
  host::StreamRecord streamCopy;
  uint8_t isPlaying;
};
