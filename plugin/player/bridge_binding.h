// The player bridge, Pictavo.dll, loaded at run time by its full path and bound by export
// name. Its entry points are owned here; the popup asks the player through the two calls
// below, which run inside the host-call guard. A missing export is skipped, a missing
// GetState reads as 0.
#pragma once
#include <cstdint>

#include "bridge_exports.h"

void BindBridge(const char* bridgePath);  // an empty path binds nothing
void UnbindBridge();

// For the cover worker, which calls it on its own thread; null without it.
GetArtworkFn BridgeGetArtwork();

// The paint's question: the player's state word, 0 without the bridge.
int32_t AskPlayerState();

// A press on one of the popup's five buttons, in their order.
enum PlayerControl { kControlPrevious, kControlPlayPause, kControlNext, kControlRandom,
                     kControlRepeat, kPlayerControlCount };
void PressPlayerControl(PlayerControl control);
