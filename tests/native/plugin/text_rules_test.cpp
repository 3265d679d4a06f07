#include "text_rules.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// A host field with `length` in its length byte, then `length` letters cycling a..z, then
// bytes past the counted ones that must never show.
void MakeField(uint8_t (&field)[host::kTextFieldSize], size_t length) {
  memset(field, '#', sizeof field);
  field[0] = uint8_t(length);
  for (size_t n = 0; n < length; ++n) field[1 + n] = uint8_t('a' + n % 26);
}

std::string Letters(size_t length) {
  std::string text;
  for (size_t n = 0; n < length; ++n) text += char('a' + n % 26);
  return text;
}

TEST(LineFromTextField, SpaceThenCountedCharactersCutToTheLine) {
  struct {
    size_t length;
    size_t shown;
    const char* name;
  } cases[] = {
      {0, 0, "empty field"},   {1, 1, "one character"}, {12, 12, "normal"},
      {125, 125, "short of full"}, {126, 126, "a full line"}, {127, 126, "127 characters"},
      {128, 126, "128 characters"}, {200, 126, "200 characters"}, {255, 126, "255 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t field[host::kTextFieldSize];
    MakeField(field, c.length);
    struct {
      char line[kLineSize];
      char after[16];  // the next line's bytes, which must stay untouched
    } lines;
    memset(&lines, '@', sizeof lines);
    LineFromTextField(field, lines.line);
    EXPECT_EQ(std::string(lines.line), " " + Letters(c.shown));
    for (char byte : lines.after) ASSERT_EQ(byte, '@');
  }
}

TEST(LineFromTextField, KeepsOtherBytesAsTheyAre) {
  uint8_t field[host::kTextFieldSize] = {3, 'A', '&', 0xE9};
  char line[kLineSize];
  LineFromTextField(field, line);
  EXPECT_STREQ(line, " A&\xE9");
}

TEST(SetLine, CutsAFixedTextToTheLine) {
  char line[kLineSize];
  SetLine(line, " no track info !");
  EXPECT_STREQ(line, " no track info !");
  std::string longText(300, 'x');
  SetLine(line, longText.c_str());
  EXPECT_EQ(strlen(line), kLineSize - 1);
}

struct Lines {
  std::string title, artist, album;
};

Lines Fill(const host::TrackRecord* track, const host::StreamRecord* stream, bool play) {
  DisplayLines lines;
  for (auto& line : lines) SetLine(line, "old");
  FillLines(track, stream, play, lines);
  return {lines[kTitleLine], lines[kArtistLine], lines[kAlbumLine]};
}

void SetField(uint8_t (&field)[host::kTextFieldSize], const std::string& text) {
  memset(field, 0, sizeof field);
  field[0] = uint8_t(text.size());
  memcpy(field + 1, text.data(), text.size());
}

TEST(FillLines, ForEachMixOfRecords) {
  host::TrackRecord track = {};
  SetField(track.name, "Song");
  SetField(track.artist, "Singer");
  SetField(track.album, "");
  host::StreamRecord stream = {};
  SetField(stream.streamTitle, "Radio One");
  SetField(stream.streamUrl, "http://radio.example/live");
  struct {
    const host::TrackRecord* track;
    const host::StreamRecord* stream;
    bool play;
    Lines expected;
    const char* name;
  } cases[] = {
      {&track, nullptr, true, {" Song", " Singer", " "}, "track on play, empty album"},
      {&track, nullptr, false, {" Song", " Singer", " "}, "track on track change"},
      {&track, &stream, true, {" Song", " Singer", " "}, "the track wins over the stream"},
      {nullptr, &stream, true, {" Radio One", " ", " http://radio.example/live"}, "stream on play"},
      {nullptr, &stream, false, {" Radio One", " ", " http://radio.example/live"},
       "stream on track change"},
      {nullptr, nullptr, true, {" no track/stream info !", " ", " "}, "neither on play"},
      {nullptr, nullptr, false, {" no track info !", " ", " "}, "neither on track change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = Fill(c.track, c.stream, c.play);
    EXPECT_EQ(lines.title, c.expected.title);
    EXPECT_EQ(lines.artist, c.expected.artist);
    EXPECT_EQ(lines.album, c.expected.album);
  }
}

TEST(FillLines, ALongNameLeavesTheOtherLinesWhole) {
  host::TrackRecord track = {};
  SetField(track.name, std::string(255, 'n'));
  SetField(track.artist, "Singer");
  SetField(track.album, "Album");
  Lines lines = Fill(&track, nullptr, true);
  EXPECT_EQ(lines.title, " " + std::string(126, 'n'));
  EXPECT_EQ(lines.artist, " Singer");
  EXPECT_EQ(lines.album, " Album");
}

}  // namespace
