// The player bridge's exported functions as the plug-in calls them, and the state word
// that GetState returns. Both DLLs include this; nothing else crosses between them but
// these calls and the cover bitmap file.
#pragma once
#include <cstdint>

#if defined(_WIN32)
#define LYRAFEN_WINAPI __stdcall
#else
#define LYRAFEN_WINAPI
#endif

// GetArtwork takes one 32-bit argument that the callee removes (stdcall); the six other
// bound exports are C functions without parameters, and only GetState returns a value.
typedef void(LYRAFEN_WINAPI* GetArtworkFn)(int32_t coverWidth);
typedef void (*BridgeControlFn)();
typedef int32_t (*GetStateFn)();

// PlayerStateWord: bit 0 playing, bit 1 shuffle on, bits 2-3 the repeat code.
constexpr int32_t kRepeatCodeOff = 0;
constexpr int32_t kRepeatCodeAll = 1;
constexpr int32_t kRepeatCodeOne = 2;

constexpr int32_t PackPlayerStateWord(bool playing, bool shuffle, int32_t repeatCode) {
  return (playing ? 1 : 0) + 2 * (shuffle ? 1 : 0) + 4 * repeatCode;
}
