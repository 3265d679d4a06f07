// A stand-in for Pictavo.dll with the same exports, each of which only counts its calls.
// Built twice: with every export, and without "GetState".
#include <windows.h>

#include "bridge_calls.h"

static BridgeCalls calls;

extern "C" {
BridgeCalls* BridgeCalls_() { return &calls; }
void Initialize() { ++calls.initialize; }
void Release() { ++calls.release; }
void __stdcall GetArtwork(int32_t width) {
  ++calls.getArtwork;
  calls.lastArtworkWidth = width;
}
void NextTrack() { ++calls.nextTrack; }
void PlayPause() { ++calls.playPause; }
void PreviousTrack() { ++calls.previousTrack; }
void Random() { ++calls.random; }
void Repeat() { ++calls.repeat; }
int32_t GetState() {
  ++calls.getState;
  return calls.state;
}
}
