/*
 * Checks how text from the host's UTF-16 records becomes the popup's display lines. Small builders
 * make counted fields; one group of tests cuts them to a line with a leading space, another picks
 * the line texts from a track or a stream, and the last takes those texts out of raw records by
 * the length each record claims. The expected strings come from the same a-to-z cycle as the
 * fields, so a cut text is compared unit by unit. No state passes from one test to the next.
 */
#include "popup/text_rules.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A UTF-16 field that counts `length` units, `length` letters cycling a..z, then units past
// the counted ones that must never show.
host::Utf16Field MakeField(size_t length) {
  // The field is left uninitialised because the loop below writes every unit.
  host::Utf16Field field;
  for (char16_t& unit : field.chars) unit = u'#';
  field.length = uint16_t(length);
  // The letters stop at the field's 255 units, while `length` keeps the full claim. MakeField(300)
  // therefore counts 300 but holds 255 letters, the kind of count that a reader has to clamp.
  for (size_t n = 0; n < length && n < 255; ++n) field.chars[n] = char16_t(u'a' + n % 26);
  return field;
}

host::Utf16Field Field(const std::u16string& text) {
  // Zeroed first, so the units after the text are 0. The copy has no bound of its own: `text` must
  // fit the field's 255 units.
  host::Utf16Field field = {};
  field.length = uint16_t(text.size());
  memcpy(field.chars, text.data(), text.size() * sizeof(char16_t));
  return field;
}

// Runs through the same cycle as MakeField, so Letters(126) equals the first 126 units of any
// longer field made there.
std::u16string Letters(size_t length) {
  std::u16string text;
  for (size_t n = 0; n < length; ++n) text += char16_t(u'a' + n % 26);
  return text;
}

// A full line is the leading space, 126 units and the terminator, 128 in all. That is why a count
// of 127 already loses one unit, and counts of 256 and 65535 show no more than 255 does.
TEST(LineFromField, SpaceThenCountedUnitsCutToTheLine) {
  struct {
    size_t length;
    size_t shown;
    const char* name;
  } cases[] = {
      {0, 0, "empty field"},         {1, 1, "one unit"},           {12, 12, "normal"},
      {125, 125, "short of full"},   {126, 126, "a full line"},    {127, 126, "127 units"},
      {200, 126, "200 units"},       {255, 126, "255 units"},
      {256, 126, "a count past the field"}, {65535, 126, "the largest count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::Utf16Field field = MakeField(c.length);
    // Both arrays sit in one struct so that `after` begins where `line` ends, and a write past the
    // line lands in units the test can inspect.
    struct {
      char16_t line[kLineSize];
      char16_t after[16];  // the next line's units, which must stay untouched
    } lines;
    // With no zeros in the line beforehand, the string compared below ends properly only if
    // LineFromField writes the terminator itself.
    for (char16_t& unit : lines.line) unit = u'@';
    for (char16_t& unit : lines.after) unit = u'@';
    LineFromField(field, lines.line);
    EXPECT_EQ(std::u16string(lines.line), u" " + Letters(c.shown));
    for (char16_t unit : lines.after) ASSERT_EQ(unit, u'@');
  }
}

// A line has room for 126 units after its space. 125 letters and a pair make 127, so a plain cut
// would keep half the emoji; the line drops to 125 instead. With 124 letters the pair ends exactly
// at 126 and stays, and only the x is lost.
TEST(LineFromField, NeverSplitsASurrogatePair) {
  const std::u16string pair = u"\U0001F389";  // one emoji, two units
  struct {
    std::u16string text;
    std::u16string shown;
    const char* name;
  } cases[] = {
      {Letters(125) + pair, Letters(125), "the pair would end past the line: it goes whole"},
      {Letters(124) + pair + u"x", Letters(124) + pair, "the pair ends the line: it stays"},
      {Letters(126) + pair, Letters(126), "the cut falls before the pair"},
      {pair + u" Party", pair + u" Party", "a short line keeps it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t line[kLineSize];
    LineFromField(Field(c.text), line);
    EXPECT_EQ(std::u16string(line), u" " + c.shown);
  }
}

// The ampersand must come through single and undoubled, like the other characters.
TEST(LineFromField, KeepsEveryScriptAsItIs) {
  const std::u16string texts[] = {u"星空のディスタンス", u"Звезда по имени Солнце",
                                  u"Τα παιδιά του Πειραιά", u"A&B \u00E9"};
  for (const std::u16string& text : texts) {
    char16_t line[kLineSize];
    LineFromField(Field(text), line);
    EXPECT_EQ(std::u16string(line), u" " + text);
  }
}

// Unlike LineFromField, SetLine adds no space: the fixed text brings its own. Of 300 units,
// kLineSize - 1 remain, the last place being the terminator's.
TEST(SetLine, CutsAFixedTextToTheLine) {
  char16_t line[kLineSize];
  SetLine(line, u" no track info !");
  EXPECT_EQ(std::u16string(line), u" no track info !");
  std::u16string longText(300, u'x');
  SetLine(line, longText.c_str());
  EXPECT_EQ(std::u16string(line).size(), kLineSize - 1);
}

struct Lines {
  std::u16string title, artist, album;
};

Lines Fill(const TrackTexts* track, const StreamTexts* stream, bool play) {
  DisplayLines lines;
  // Old text goes in first, so a line that FillLines failed to write would show up as "old"
  // instead of passing for blank.
  for (auto& line : lines) SetLine(line, u"old");
  FillLines(track, stream, play, lines);
  return {lines[kTitleLine], lines[kArtistLine], lines[kAlbumLine]};
}

// A stream's address goes to the album line and its artist line is blank. `play` changes the
// result only when both records are null, where it selects the wording of the notice. A blank line
// is still one space, since the leading space is written for an empty field too.
TEST(FillLines, ForEachMixOfRecords) {
  TrackTexts track = {Field(u"Song"), Field(u"Singer"), Field(u"")};
  StreamTexts stream = {Field(u"Radio One"), Field(u"http://radio.example/live")};
  struct {
    const TrackTexts* track;
    const StreamTexts* stream;
    bool play;
    Lines expected;
    const char* name;
  } cases[] = {
      {&track, nullptr, true, {u" Song", u" Singer", u" "}, "track on play, empty album"},
      {&track, nullptr, false, {u" Song", u" Singer", u" "}, "track on track change"},
      {&track, &stream, true, {u" Song", u" Singer", u" "}, "the track wins over the stream"},
      {nullptr, &stream, true, {u" Radio One", u" ", u" http://radio.example/live"},
       "stream on play"},
      {nullptr, &stream, false, {u" Radio One", u" ", u" http://radio.example/live"},
       "stream on track change"},
      {nullptr, nullptr, true, {u" no track/stream info !", u" ", u" "}, "neither on play"},
      {nullptr, nullptr, false, {u" no track info !", u" ", u" "}, "neither on track change"},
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
  TrackTexts track = {MakeField(255), Field(u"Singer"), Field(u"Album")};
  Lines lines = Fill(&track, nullptr, true);
  EXPECT_EQ(lines.title, u" " + Letters(126));
  EXPECT_EQ(lines.artist, u" Singer");
  EXPECT_EQ(lines.album, u" Album");
}

// The album claims 300 units and comes out as 255, the field's capacity. The other two must stop
// at their own counts, because 0xAB bytes would follow if they read on.
TEST(TrackTextsFrom, TakesTheCountedUnitsOfNameArtistAndAlbum) {
  host::Utf16TrackRecord record;
  memset(&record, 0xAB, sizeof record);  // what a host leaves in the unused units
  record.recordLength = sizeof record;
  record.name = Field(u"Name");
  record.fileName = Field(u"C:\\Music\\file.m4a");
  record.artist = Field(u"Artist");
  record.album = MakeField(300);  // a count past the field
  TrackTexts texts = TrackTextsFrom(record);
  EXPECT_EQ(std::u16string(texts.name.chars, texts.name.length), u"Name");
  EXPECT_EQ(std::u16string(texts.artist.chars, texts.artist.length), u"Artist");
  EXPECT_EQ(texts.album.length, 255);
  EXPECT_EQ(std::u16string(texts.album.chars, texts.album.length), Letters(255));
}

// The record is copied into a buffer of exactly the length it claims, so AddressSanitizer
// catches any byte read past it.
TEST(TrackTextsWithin, ReadsOnlyTheFieldsTheRecordsLengthHolds) {
  host::Utf16TrackRecord whole;
  memset(&whole, 0xAB, sizeof whole);
  whole.name = Field(u"Name");
  whole.fileName = Field(u"file.m4a");
  whole.artist = Field(u"Artist");
  whole.album = Field(u"Album");
  // Each field takes 512 bytes, a 2-byte count and 255 units, and the first starts after the
  // 8-byte header. The artist follows the name and the file name, at 8 + 2 * 512 = 1032, and the
  // album ends at 1544 + 512 = 2056. A field that the length covers only in part comes back empty,
  // not shortened.
  struct {
    uint32_t length;
    const char16_t* name;
    const char16_t* artist;
    const char16_t* album;
  } cases[] = {
      {8, u"", u"", u""},                       // the header alone
      {8 + 511, u"", u"", u""},                 // the name cut short
      {8 + 512, u"Name", u"", u""},             // up to the end of the name
      {1032 + 512, u"Name", u"Artist", u""},    // through the artist
      {2055, u"Name", u"Artist", u""},          // one byte short of the album's end
      {2056, u"Name", u"Artist", u"Album"},     // the whole of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // Set before the copy, so the bytes carry the same length as the buffer that holds them.
    whole.recordLength = c.length;
    std::vector<uint8_t> bytes(c.length);
    memcpy(bytes.data(), &whole, c.length);
    TrackTexts texts = TrackTextsWithin(reinterpret_cast<const host::Utf16TrackRecord*>(bytes.data()));
    EXPECT_EQ(std::u16string(texts.name.chars, texts.name.length), c.name);
    EXPECT_EQ(std::u16string(texts.artist.chars, texts.artist.length), c.artist);
    EXPECT_EQ(std::u16string(texts.album.chars, texts.album.length), c.album);
  }
}

TEST(TrackTextsWithin, ALengthBeyondTheRecordReadsNoFurtherThanItsFields) {
  host::Utf16TrackRecord record = {};
  // The largest 32-bit length; a bound computed from it must not wrap round and lose the album.
  record.recordLength = 0xFFFFFFFF;
  record.album = Field(u"Album");
  TrackTexts texts = TrackTextsWithin(&record);
  EXPECT_EQ(std::u16string(texts.album.chars, texts.album.length), u"Album");
}

TEST(StreamTextsFrom, TakesTitleAndAddress) {
  host::Utf16StreamRecord record = {};
  record.streamTitle = Field(u"Радио");
  record.streamUrl = Field(u"http://radio.example/");
  // Filled so that a mix-up of the fields would put this text in one of the two results.
  record.streamMessage = Field(u"not shown");
  StreamTexts texts = StreamTextsFrom(record);
  EXPECT_EQ(std::u16string(texts.title.chars, texts.title.length), u"Радио");
  EXPECT_EQ(std::u16string(texts.url.chars, texts.url.length), u"http://radio.example/");
}

// The minor version counts only when the major is 10: 9.9 is refused despite its higher minor, and
// 11.0 is accepted despite its lower one.
TEST(HostSendsUtf16Records, FromMessageVersion10Point5On) {
  struct {
    uint32_t major, minor;
    bool expected;
  } cases[] = {{0, 0, false}, {9, 9, false}, {10, 4, false}, {10, 5, true},
               {10, 7, true}, {11, 0, true}, {12, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    EXPECT_EQ(HostSendsUtf16Records(c.major, c.minor), c.expected);
  }
}

// The album starts at byte 1544 and ends at 2056, so 2055 is one byte short. Longer claims pass as
// well, up to the largest value.
TEST(Utf16TrackIsWhole, OnlyWhenItsLengthReachesPastTheAlbum) {
  host::Utf16TrackRecord record = {};
  for (uint32_t length : {0u, 8u, 1544u, 2055u}) {
    record.recordLength = length;
    EXPECT_FALSE(Utf16TrackIsWhole(record)) << length;
  }
  for (uint32_t length : {2056u, 2116u, 0xFFFFFFFFu}) {
    record.recordLength = length;
    EXPECT_TRUE(Utf16TrackIsWhole(record)) << length;
  }
}

}  // namespace
