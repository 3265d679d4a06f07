/*
 * Checks how SpokenNameFromLines turns three fixed-size lines into one text: spaces at both ends
 * of a line go, empty lines are skipped and the rest are joined by a comma and a space. The table
 * test first fills lines and output with marker characters, so units read past a terminator or
 * left unwritten show up in the comparison.
 */
#include "popup/announce_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

void SetLines(DisplayLines& lines, const std::u16string& title, const std::u16string& artist,
              const std::u16string& album) {
  const std::u16string* texts[kLineCount] = {&title, &artist, &album};
  for (int n = 0; n < kLineCount; ++n) {
    for (char16_t& unit : lines[n]) unit = u'#';  // what a zero cut short must not show
    // copy adds no zero, so the next line writes it at the text's size; a text must therefore be
    // shorter than kLineSize.
    texts[n]->copy(lines[n], kLineSize - 1);
    lines[n][texts[n]->size()] = u'\0';
  }
}

TEST(SpokenNameFromLines, JoinsTheLinesInReadingOrderLeavingOutEmptyOnes) {
  struct {
    const char* name;
    std::u16string title, artist, album;
    std::u16string spoken;
  } cases[] = {
      {"three lines", u" Song", u" Singer", u" Album", u"Song, Singer, Album"},
      {"no artist (a stream)", u" Radio One", u" ", u" http://radio.example/one",
       u"Radio One, http://radio.example/one"},
      {"title alone", u" Song", u" ", u" ", u"Song"},
      {"album alone", u" ", u" ", u" Album", u"Album"},
      {"all empty", u" ", u" ", u" ", u""},
      {"lines without their leading space", u"", u"Singer", u"", u"Singer"},
      {"spaces around a text, kept inside it", u"   Two  Words  ", u"  ", u" X ",
       u"Two  Words, X"},
      {"commas and ampersands are the text's own", u" Live, Loud", u" Simon & Garfunkel",
       u" A & B", u"Live, Loud, Simon & Garfunkel, A & B"},
      {"other scripts and a surrogate pair", u" \u65e5\u672c", u" \U0001F3B5", u" \u00e9t\u00e9",
       u"\u65e5\u672c, \U0001F3B5, \u00e9t\u00e9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayLines lines;
    SetLines(lines, c.title, c.artist, c.album);
    SpokenText spoken;
    for (char16_t& unit : spoken) unit = u'@';
    SpokenNameFromLines(lines, spoken);
    // Constructing the string reads up to the first zero, so a missing one would let '@' units
    // into the result.
    EXPECT_EQ(std::u16string(spoken), c.spoken);
  }
}

// Three full lines, none with a zero inside its 128 units: the name stops at each line's end
// and still fits with its separators and its zero.
TEST(SpokenNameFromLines, FullLinesWithoutTheirZeroStayWithinTheirBounds) {
  DisplayLines lines;
  const char16_t letters[kLineCount] = {u'a', u'b', u'c'};
  for (int n = 0; n < kLineCount; ++n)
    for (char16_t& unit : lines[n]) unit = letters[n];
  SpokenText spoken;
  SpokenNameFromLines(lines, spoken);
  // Three lines of 128 units and two separators of 2 make 388 units, and the zero needs one more.
  std::u16string expected = std::u16string(kLineSize, u'a') + u", " +
                            std::u16string(kLineSize, u'b') + u", " +
                            std::u16string(kLineSize, u'c');
  EXPECT_EQ(std::u16string(spoken), expected);
}

}  // namespace
