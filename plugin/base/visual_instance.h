// The handler's per-instance record: allocated on the host's "init", handed to the host
// as the reference that comes back with every later message, freed on "clr ".
#pragma once
#include <cstdint>

#include "host_interface.h"

struct VisualInstance {
  void* hostCookie;
  host::HostCallback hostCallback;
  uint32_t hostMajorVersion;  // the host's message version, from its "init"
  uint32_t hostMinorVersion;
  void* viewTarget;  // the visualizer area's window (HWND), null while hidden
  host::Rect viewRect;
  uint8_t viewWholeClient;  // the area is the window's whole client area, measured per draw
  uint32_t viewOptions;
  host::RenderData renderCopy;
  uint32_t renderStamp;
  int8_t samples[2][host::kWaveformSamples];  // the last waveform, centred on 0
  uint8_t peak[2];                              // 0 to 127 per channel
  host::TrackRecord trackCopy;  // the classic 8-bit records, as the host last lent them
  host::StreamRecord streamCopy;
  uint8_t isPlaying;
  // A "clr " that came inside a call of ours retires the instance at once and frees it when
  // the call returns; messages for it meanwhile are dropped.
  uint8_t retired;
  VisualInstance* nextRetired;
};
