// The player bridge, loaded at run time by path and bound by export name. Every caller
// tests its member first: a null member is skipped, a null GetState reads as 0.
#pragma once
#include <windows.h>

#include "bridge_exports.h"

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

extern BridgeEntryPoints bridgeEntryPoints;

void BindBridge();
void UnbindBridge();

// Bridge calls made inside a paint or a press can let host messages in (COM waits pump
// messages). While one runs, a "clr " is only noted, and carried out when it returns.
extern int32_t bridgeCallDepth;
extern int32_t cleanupDeferred;
void CarryOutCleanUp();  // the handler's "clr "

// Runs `call` under that guard; true when a "clr " came meanwhile and has now been carried
// out, so the popup and the bridge are gone.
template <class Call>
bool GuardedBridgeCall(Call call) {
  ++bridgeCallDepth;
  call();
  --bridgeCallDepth;
  if (bridgeCallDepth > 0 || !cleanupDeferred) return false;
  CarryOutCleanUp();
  return true;
}
