// What the test bridges count: every call of each of their exports, and what the plug-in
// passed or is to be answered. A test reads it through the bridge's own "BridgeCalls" export,
// from the same loaded module as the plug-in uses.
#pragma once
#include <cstdint>

struct BridgeCalls {
  int initialize;
  int release;
  int getArtwork;
  int nextTrack;
  int playPause;
  int previousTrack;
  int random;
  int repeat;
  int getState;
  int32_t lastArtworkWidth;
  int32_t state;  // what GetState answers
  // What GetArtwork does as the real bridge would: copy this file over the cover bitmap
  // (nothing when empty), after waiting this long; then it counts a finished conversion.
  wchar_t coverSource[300];
  int32_t artworkDelayMs;
  volatile long artworkFinished;
  // Called inside GetState and the five controls, as a host's message would arrive in the
  // middle of a COM call.
  void (*duringCall)();
};

typedef BridgeCalls*(__cdecl* BridgeCallsFn)();
