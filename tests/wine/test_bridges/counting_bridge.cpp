// A stand-in for Pictavo.dll with the same exports, each of which only counts its calls.
// Built twice: with every export, and without "GetState".
#include <windows.h>

#include "bridge_calls.h"
#include "cover_paths.h"

static BridgeCalls calls;

static void DuringCall() {
  if (calls.duringCall) calls.duringCall();
}

extern "C" {
BridgeCalls* BridgeCalls_() { return &calls; }
void Initialize() { ++calls.initialize; }
void Release() { ++calls.release; }
void __stdcall GetArtwork(int32_t width) {
  ++calls.getArtwork;
  calls.lastArtworkWidth = width;
  if (calls.artworkDelayMs > 0) Sleep(DWORD(calls.artworkDelayMs));
  wchar_t path[kCoverPathSize];
  if (calls.coverSource[0] && CoverBitmapPath(path)) CopyFileW(calls.coverSource, path, FALSE);
  InterlockedIncrement(&calls.artworkFinished);
}
void NextTrack() { ++calls.nextTrack; DuringCall(); }
void PlayPause() { ++calls.playPause; DuringCall(); }
void PreviousTrack() { ++calls.previousTrack; DuringCall(); }
void Random() { ++calls.random; DuringCall(); }
void Repeat() { ++calls.repeat; DuringCall(); }
int32_t GetState() {
  ++calls.getState;
  DuringCall();
  return calls.state;
}
}
