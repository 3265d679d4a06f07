/*
 * Tests the byte-level UTF-8 helpers: finding the first bad byte, counting characters before a
 * byte position, recognising byte-order marks, converting to UTF-16 and cutting UTF-16 to a
 * length. The inputs are written as hex escapes, so the bytes tested do not depend on the encoding
 * of the source.
 */
#include "utf8_rules.h"

#include <gtest/gtest.h>

namespace {

struct Bytes {
  const char* name;
  std::string text;
  size_t firstInvalid;  // utf8::kValid when all of it is UTF-8
};

TEST(Utf8Check, FindsTheFirstByteThatIsNotUtf8) {
  // The expected place is the first byte of the bad sequence, not the byte where it breaks: ok
  // followed by a cut three-byte character gives 2. Limits are tested from both sides: ED 9F BF is
  // U+D7FF and valid, ED A0 80 would be the surrogate U+D800. C0 AF and E0 80 AF both spell a
  // slash in more bytes than it needs.
  const Bytes cases[] = {
      {"empty", "", utf8::kValid},
      {"ASCII", "Blue Hour", utf8::kValid},
      {"two-byte", "Caf\xC3\xA9", utf8::kValid},
      {"three-byte", "\xE6\x98\x9F\xE7\xA9\xBA", utf8::kValid},  // 星空
      {"four-byte", "\xF0\x9F\x8E\x89", utf8::kValid},           // U+1F389
      {"highest", "\xF4\x8F\xBF\xBF", utf8::kValid},             // U+10FFFF
      {"last before the surrogates", "\xED\x9F\xBF", utf8::kValid},
      {"Latin-1", "Caf\xE9", 3},
      {"stray continuation", "ab\x80", 2},
      {"cut at the end", "ok\xE6\x98", 2},
      {"cut by a space", "\xE6\x98 x", 0},
      {"overlong slash", "/\xC0\xAF", 1},
      {"overlong three-byte", "\xE0\x80\xAF", 0},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
      {"C1", "\xC1\xBF", 0},
      {"surrogate", "x\xED\xA0\x80", 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"F5", "\xF5\x80\x80\x80", 0},
      {"FF", "\xFF", 0},
      {"after good ones", "\xE6\x98\x9F-\xFE", 4},
  };
  for (const Bytes& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::FirstInvalidByte(c.text), c.firstInvalid);
  }
}

TEST(Utf8Check, CountsCharactersNotBytesBeforeAPlace) {
  // The literal is split before ab because a hex escape takes in every hex digit that follows, and
  // a and b are hex digits. The characters start at bytes 0, 3, 7 and 8.
  const std::string text = "\xE6\x98\x9F\xF0\x9F\x8E\x89" "ab";  // 星, U+1F389, a, b
  EXPECT_EQ(utf8::CharactersBefore(text, 0), 0u);
  EXPECT_EQ(utf8::CharactersBefore(text, 3), 1u);
  EXPECT_EQ(utf8::CharactersBefore(text, 7), 2u);
  EXPECT_EQ(utf8::CharactersBefore(text, 8), 3u);
  EXPECT_EQ(utf8::CharactersBefore("a\xFF" "b", 2), 2u) << "a bad byte counts as one";
}

TEST(Utf8Marks, ByteOrderMarksAtTheStartOnly) {
  std::string marked = "\xEF\xBB\xBFtrack", plain = "track", inside = "a\xEF\xBB\xBF";
  EXPECT_TRUE(utf8::StripByteOrderMark(marked));
  EXPECT_EQ(marked, "track");
  EXPECT_FALSE(utf8::StripByteOrderMark(plain));
  EXPECT_EQ(plain, "track");
  EXPECT_FALSE(utf8::StripByteOrderMark(inside));
  EXPECT_EQ(inside, "a\xEF\xBB\xBF");
  std::string half = "\xEF\xBB";
  EXPECT_FALSE(utf8::StripByteOrderMark(half));

  // The length is passed because a zero byte would otherwise end the string early.
  EXPECT_TRUE(utf8::LooksLikeUtf16(std::string("\xFF\xFEt\0", 4)));
  EXPECT_TRUE(utf8::LooksLikeUtf16(std::string("\xFE\xFF\0t", 4)));
  EXPECT_FALSE(utf8::LooksLikeUtf16("\xEF\xBB\xBFt"));
  EXPECT_FALSE(utf8::LooksLikeUtf16("\xFF"));
}

struct Conversion {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf8ToUtf16, EveryScriptAndPairsForTheAstralPlanes) {
  // Each bad byte becomes its own U+FFFD: FF gives one and the cut sequence E6 98 gives two, so
  // three stand between a and b. A byte-order mark that is not at the start is kept as U+FEFF.
  const Conversion cases[] = {
      {"ASCII", "Blue Hour", u"Blue Hour"},
      {"Japanese", "\xE6\x98\x9F\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83\x87\xE3\x82\xA3", u"星空のディ"},
      {"Cyrillic", "\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0", u"Звезда"},
      {"Greek", "\xCE\xA4\xCE\xB1 \xCF\x80\xCE\xB1\xCE\xB9\xCE\xB4\xCE\xB9\xCE\xAC", u"Τα παιδιά"},
      {"emoji", "Party \xF0\x9F\x8E\x89", u"Party \U0001F389"},
      {"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"bad bytes", "a\xFF\xE6\x98" "b", u"a\uFFFD\uFFFD\uFFFDb"},
      {"byte-order mark inside", "a\xEF\xBB\xBF", u"a\uFEFF"},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::ToUtf16(c.utf8), c.utf16);
  }
  EXPECT_EQ(utf8::ToUtf16("Party \xF0\x9F\x8E\x89").size(), 8u) << "one pair, two units";
}

TEST(Utf16Cut, KeepsWholeCharacters) {
  // The pair takes units 2 and 3. A limit of 3 would fall between its halves, so the cut goes back
  // to 2 units; a limit past the end returns the text whole.
  const std::u16string text = u"ab\U0001F389c";  // a, b, a pair, c: 5 units
  EXPECT_EQ(utf8::CutUtf16(text, 10), text);
  EXPECT_EQ(utf8::CutUtf16(text, 5), text);
  EXPECT_EQ(utf8::CutUtf16(text, 4), u"ab\U0001F389");
  EXPECT_EQ(utf8::CutUtf16(text, 3), u"ab") << "not the first half of the pair";
  EXPECT_EQ(utf8::CutUtf16(text, 2), u"ab");
  EXPECT_EQ(utf8::CutUtf16(text, 0), u"");
  EXPECT_EQ(utf8::CutUtf16(u"\U0001F389", 1), u"");
}

}  // namespace
