// Binds Pictavo.dll, the player bridge, by its full path in the plug-ins folder and looks up
// the seven exports the plug-in calls. Its Initialize and Release are never looked up.
#include "player/bridge_binding.h"

#include <windows.h>

#include "player/host_call_guard.h"

namespace {

struct BridgeEntryPoints {
  HMODULE bridgeModule;
  GetArtworkFn GetArtwork;
  BridgeControlFn NextTrack;
  BridgeControlFn PlayPause;
  BridgeControlFn PreviousTrack;
  BridgeControlFn Random;
  BridgeControlFn Repeat;
  GetStateFn GetState;
};

BridgeEntryPoints bridgeEntryPoints;

}  // namespace

void BindBridge(const char* bridgePath) {
  UnbindBridge();  // one reference at a time
  BridgeEntryPoints& b = bridgeEntryPoints;
  // An empty path is one that did not fit: no bridge rather than a cut name.
  b.bridgeModule = bridgePath[0] ? LoadLibraryA(bridgePath) : nullptr;
  if (!b.bridgeModule) return;
  HMODULE m = b.bridgeModule;
  b.GetArtwork = reinterpret_cast<GetArtworkFn>(GetProcAddress(m, "GetArtwork"));
  b.NextTrack = reinterpret_cast<BridgeControlFn>(GetProcAddress(m, "NextTrack"));
  b.PlayPause = reinterpret_cast<BridgeControlFn>(GetProcAddress(m, "PlayPause"));
  b.PreviousTrack = reinterpret_cast<BridgeControlFn>(GetProcAddress(m, "PreviousTrack"));
  b.Random = reinterpret_cast<BridgeControlFn>(GetProcAddress(m, "Random"));
  b.Repeat = reinterpret_cast<BridgeControlFn>(GetProcAddress(m, "Repeat"));
  b.GetState = reinterpret_cast<GetStateFn>(GetProcAddress(m, "GetState"));
}

void UnbindBridge() {
  if (bridgeEntryPoints.bridgeModule) FreeLibrary(bridgeEntryPoints.bridgeModule);
  bridgeEntryPoints = BridgeEntryPoints{};
}

GetArtworkFn BridgeGetArtwork() { return bridgeEntryPoints.GetArtwork; }

int32_t AskPlayerState() {
  int32_t state = 0;
  if (GetStateFn getState = bridgeEntryPoints.GetState)
    CallIntoPlayer(kPaintStateCall, [&] { state = getState(); });
  return state;
}

void PressPlayerControl(PlayerControl control) {
  const BridgeEntryPoints& b = bridgeEntryPoints;
  const BridgeControlFn controls[kPlayerControlCount] = {b.PreviousTrack, b.PlayPause,
                                                         b.NextTrack, b.Random, b.Repeat};
  if (control < 0 || control >= kPlayerControlCount) return;
  if (BridgeControlFn call = controls[control]) CallIntoPlayer(kPressControlCall, call);
}
