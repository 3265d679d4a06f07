// The shuffle and repeat steps and the state word, as tables of the player's values.
#include "state_rules.h"

#include <gtest/gtest.h>

#include "bridge_exports.h"

// Playing is the closed range 1 to 3. The neighbours 0 and 4, a negative value and both ends of
// int32_t must all give 0.
TEST(StateRules, PlayingBitCountsPlayingFastForwardAndRewind) {
  struct Case {
    int32_t state;
    int32_t bit;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(PlayingBit(c.state), c.bit);
  }
}

// On is written as -1, yet any non-zero value reads as on. 0x10000 has its low 16 bits clear, so
// narrowing it to int16_t before the test would take it for off and write -1.
TEST(StateRules, ShuffleToggleWritesOffForAnyNonZeroFlag) {
  struct Case {
    int32_t read;
    int16_t written;
  } cases[] = {{-1, 0}, {0, -1}, {1, 0}, {0x10000, 0}, {-32768, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(ToggledShuffle(c.read), c.written);
  }
}

// The order is 0, 2, 1, 0, not counting upwards; a mode outside these three comes back unchanged
// instead of being reset.
TEST(StateRules, RepeatCyclesOffAllOneAndKeepsUnknownModes) {
  struct Case {
    int32_t read;
    int32_t written;
  } cases[] = {{0, 2}, {2, 1}, {1, 0}, {7, 7}, {-1, -1}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    EXPECT_EQ(NextSongRepeat(c.read), c.written);
  }
  // Three presses from off come back to off, through all and one.
  int32_t mode = kSongRepeatOff;
  mode = NextSongRepeat(mode);
  EXPECT_EQ(mode, kSongRepeatAll);
  mode = NextSongRepeat(mode);
  EXPECT_EQ(mode, kSongRepeatOne);
  EXPECT_EQ(NextSongRepeat(mode), kSongRepeatOff);
}

// Mode 1 becomes code 2 and mode 2 becomes code 1, while any other mode in the table falls back to
// off.
TEST(StateRules, RepeatCodeSwapsOneAndAll) {
  struct Case {
    int32_t mode;
    int32_t code;
  } cases[] = {{0, kRepeatCodeOff}, {1, kRepeatCodeOne}, {2, kRepeatCodeAll},
               {3, kRepeatCodeOff}, {-1, kRepeatCodeOff}, {7, kRepeatCodeOff}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(RepeatCodeFor(c.mode), c.code);
  }
}

// Bit 0 is playing, bit 1 shuffle, and the repeat code starts at bit 2: state 2, shuffle -1 and
// repeat 1 give 1 + 2 + (2 << 2) = 11. Shuffle must shrink to one bit first, since a raw -1 would
// set every bit above it.
TEST(StateRules, StateWordPacksPlayingShuffleAndRepeatCode) {
  struct Case {
    const char* name;
    int32_t state, shuffle, repeat;
    int32_t word;
  } cases[] = {
      {"fast-forwarding, shuffle on, repeat one", 2, -1, 1, 11},
      {"stopped, shuffle off, repeat all", 0, 0, 2, 4},
      {"rewinding, nothing else", 3, 0, 0, 1},
      {"state 4 is not playing", 4, 0, 0, 0},
      {"state -1 is not playing", -1, 0, 0, 0},
      {"shuffle 1 counts as on", 0, 1, 0, 2},
      {"unknown repeat mode reads as off", 1, 0, 7, 1},
      {"nothing read", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StateWordFrom(c.state, c.shuffle, c.repeat), c.word);
  }
}

// All 12 combinations are unpacked again, so a field that spills into its neighbour shows up, as
// does anything above bit 3.
TEST(StateRules, PackedWordKeepsHighBitsClear) {
  for (int playing = 0; playing < 2; ++playing)
    for (int shuffle = 0; shuffle < 2; ++shuffle)
      for (int32_t code : {kRepeatCodeOff, kRepeatCodeAll, kRepeatCodeOne}) {
        int32_t word = PackPlayerStateWord(playing, shuffle, code);
        EXPECT_EQ(word & 1, playing);
        EXPECT_EQ((word >> 1) & 1, shuffle);
        EXPECT_EQ((word >> 2) & 3, code);
        EXPECT_EQ(word >> 4, 0);
      }
}
