// The player-facing rules of the bridge, apart from COM: what counts as playing, how the
// shuffle and repeat buttons step the current playlist's modes, and how GetState packs
// what it read. Values are the player's own: a state, a VARIANT_BOOL flag, a repeat mode.
#pragma once
#include <cstdint>

// The player's song repeat modes, as the automation interface numbers them.
constexpr int32_t kSongRepeatOff = 0;
constexpr int32_t kSongRepeatOne = 1;
constexpr int32_t kSongRepeatAll = 2;

// 1 for playing (1), fast-forwarding (2) and rewinding (3); 0 for anything else.
int32_t PlayingBit(int32_t playerState);

// The shuffle flag the shuffle button writes: off (0) when any non-zero flag was read,
// on (-1, VARIANT_TRUE) when it was off.
int16_t ToggledShuffle(int32_t shuffleFlag);

// The repeat mode the repeat button writes: off -> all -> one -> off; a mode the player
// does not define is written back unchanged.
int32_t NextSongRepeat(int32_t songRepeat);

// The player's mode as the state word's repeat code (off 0, all 1, one 2); unknown -> 0.
int32_t RepeatCodeFor(int32_t songRepeat);

// The state word from what GetState read; a value it could not read is 0.
int32_t StateWordFrom(int32_t playerState, int32_t shuffleFlag, int32_t songRepeat);
