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
