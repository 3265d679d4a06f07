/*
 * Pure functions on plain integers: StateWordFrom reduces the raw values through PlayingBit and
 * RepeatCodeFor before packing them, and the two button rules stand alone.
 */
#include "state_rules.h"

#include "bridge_exports.h"

int32_t PlayingBit(int32_t playerState) { return playerState >= 1 && playerState <= 3 ? 1 : 0; }

int16_t ToggledShuffle(int32_t shuffleFlag) { return shuffleFlag != 0 ? 0 : -1; }

int32_t NextSongRepeat(int32_t songRepeat) {
  switch (songRepeat) {
    case kSongRepeatOff: return kSongRepeatAll;
    case kSongRepeatAll: return kSongRepeatOne;
    case kSongRepeatOne: return kSongRepeatOff;
    default: return songRepeat;
  }
}

int32_t RepeatCodeFor(int32_t songRepeat) {
  switch (songRepeat) {
    case kSongRepeatOne: return kRepeatCodeOne;
    case kSongRepeatAll: return kRepeatCodeAll;
    default: return kRepeatCodeOff;
  }
}

int32_t StateWordFrom(int32_t playerState, int32_t shuffleFlag, int32_t songRepeat) {
  // Playing (1), shuffle -1 and repeat all (2) give 1 + 2 + 4 * 1 = 7; comparing with zero keeps
  // the -1 itself out of the sum.
  return PackPlayerStateWord(PlayingBit(playerState) != 0, shuffleFlag != 0,
                             RepeatCodeFor(songRepeat));
}
