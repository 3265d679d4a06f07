// Binds Pictavo.dll, the player bridge, by its full path in the plug-ins folder and looks up
// the seven exports the plug-in calls. Its Initialize and Release are never looked up.
#include "bridge_binding.h"

#include "popup_window.h"
#include "settings.h"

BridgeEntryPoints bridgeEntryPoints;
int32_t bridgeCallDepth;
int32_t cleanupDeferred;

void BindBridge() {
  BridgeEntryPoints& b = bridgeEntryPoints;
  // A binding left by an earlier "init" without "clr " goes first: one reference at a time.
  if (b.bridgeModule) FreeLibrary(b.bridgeModule);
  b = BridgeEntryPoints{};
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
  // The popup's extra reference to user32: the library itself stays, since we link to it.
  if (user32Module) FreeLibrary(user32Module);
  user32Module = nullptr;
  bridgeEntryPoints = BridgeEntryPoints{};
}
