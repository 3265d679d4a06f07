/*
 * Checks how ini text is split into sections and entries with their line numbers, how a value is
 * read as a number, and how a file's encoding is told. Text goes through ReadSections, and
 * FindSection and FindEntry then search its result. ReadProfileNumber works on a single value and
 * needs no file. Utf16 supplies the wide files, which with their mark must give the same sections,
 * lines and UTF-8 values as the 8-bit text.
 */
#include "ini_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(IniLines, SectionsEntriesAndTheirLines) {
  const std::string file =
      "\xEF\xBB\xBF; a comment\r\n"
      "StrayKey=1\r\n"
      "[General]\r\n"
      "  StayVisible = 1  \r\n"
      "\r\n"
      "# not read either\r\n"
      "[ skin ] ; trailing words\r\n"
      "Title.left=\"88\"\r\n"
      "FontName='Segoe UI'\r\n"
      "Title.top 8\r\n"
      "Title.right=\r\n"
      "BgImage=a=b.bmp\n"
      "[skin";
  const std::vector<ini::Section> sections = ini::ReadSections(file);
  ASSERT_EQ(sections.size(), 2u) << "lines before the first section belong to none";
  EXPECT_EQ(sections[0].name, "General");
  EXPECT_EQ(sections[0].line, 3);
  ASSERT_EQ(sections[0].entries.size(), 1u);
  EXPECT_EQ(sections[0].entries[0].key, "StayVisible");
  EXPECT_EQ(sections[0].entries[0].value, "1");
  EXPECT_EQ(sections[0].entries[0].line, 4);

  const ini::Section& skin = sections[1];
  EXPECT_EQ(skin.name, "skin");
  EXPECT_EQ(skin.line, 7);
  struct {
    int line;
    const char* key;
    // Separates "Title.right=", a key set to an empty value, from "Title.top 8", where the whole
    // line becomes the key; value is empty in both.
    bool hasEquals;
    const char* value;
  } expected[] = {{8, "Title.left", true, "88"},    {9, "FontName", true, "Segoe UI"},
                  {10, "Title.top 8", false, ""},    {11, "Title.right", true, ""},
                  {12, "BgImage", true, "a=b.bmp"}, {13, "[skin", false, ""}};
  ASSERT_EQ(skin.entries.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < skin.entries.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(skin.entries[i].line, expected[i].line);
    EXPECT_EQ(skin.entries[i].key, expected[i].key);
    EXPECT_EQ(skin.entries[i].hasEquals, expected[i].hasEquals);
    EXPECT_EQ(skin.entries[i].value, expected[i].value);
  }
}

// Only the first section of a name is read, and of a key in it only the first line.
TEST(IniLines, TheFirstOfANameIsTheOneRead) {
  const std::vector<ini::Section> sections =
      ini::ReadSections("[Skin]\nA=1\nb 2\nB=2\na=3\n[SKIN]\nA=4\n");
  const ini::Section* skin = ini::FindSection(sections, "skin");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->line, 1);
  const ini::Entry* a = ini::FindEntry(*skin, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, "1");
  const ini::Entry* b = ini::FindEntry(*skin, "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->line, 4) << "a line without = sets nothing";
  EXPECT_EQ(ini::FindSection(sections, "General"), nullptr);
}

// The number is read from the start of the value as far as its digits go, and numberText is the
// part used: "0b102" stops at the 2, leaving 0b10, which is 2. "0X10" gives 0, as the upper-case
// prefix does not count. Numbers too large keep their low 32 bits: 4294967297 is 2^32 + 1 and
// reads as 1, and 2147483648 turns into INT32_MIN.
TEST(ProfileNumber, WhatGetPrivateProfileIntReads) {
  const struct {
    const char* value;
    ini::NumberForm form;
    int32_t read;
    const char* numberText;
  } cases[] = {
      {"90", ini::kWholeNumber, 90, "90"},
      {"-50", ini::kWholeNumber, -50, "-50"},
      {"+7", ini::kWholeNumber, 7, "+7"},
      {"007", ini::kWholeNumber, 7, "007"},
      {"0x1F", ini::kWholeNumber, 31, "0x1F"},
      {"0b101", ini::kWholeNumber, 5, "0b101"},
      {"0o17", ini::kWholeNumber, 15, "0o17"},
      {"2147483647", ini::kWholeNumber, 2147483647, "2147483647"},
      {"-2147483648", ini::kWholeNumber, INT32_MIN, "-2147483648"},
      {"", ini::kEmptyValue, 0, ""},
      {"ninety", ini::kNoNumber, 0, ""},
      {"-", ini::kNoNumber, 0, ""},
      {"0x", ini::kNoNumber, 0, ""},
      {"+-5", ini::kNoNumber, 0, ""},
      {"90px", ini::kNumberAndMore, 90, "90"},
      {"12.5", ini::kNumberAndMore, 12, "12"},
      {"42A94967297", ini::kNumberAndMore, 42, "42"},
      {"0X10", ini::kNumberAndMore, 0, "0"},
      {"1 2", ini::kNumberAndMore, 1, "1"},
      {"0b102", ini::kNumberAndMore, 2, "0b10"},
      {"2147483648", ini::kTooLarge, INT32_MIN, "2147483648"},
      {"4294967297", ini::kTooLarge, 1, "4294967297"},
      {"-4294967297", ini::kTooLarge, -1, "-4294967297"},
      {"99999999999999999999999", ini::kTooLarge, int32_t(4135583743u), "99999999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const ini::ProfileNumber n = ini::ReadProfileNumber(c.value);
    EXPECT_EQ(n.form, c.form);
    EXPECT_EQ(n.value, c.read);
    EXPECT_EQ(n.numberText, c.numberText);
  }
}

// UTF-16 in either byte order, `text` written with one unit a character (or two, where the
// text holds a pair), after the byte-order mark when `mark`.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
  std::string bytes;
  // The mark goes in as a unit, so it takes the same byte order as the text: FF FE little-endian,
  // FE FF big-endian.
  std::u16string units = mark ? u"\xFEFF" + text : text;
  for (char16_t u : units) {
    const char high = char(u >> 8), low = char(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// As the profile functions take a file's bytes under Wine (measured with
// GetPrivateProfileStringA): UTF-16 with its mark in either order is read, without it not.
TEST(IniEncoding, Utf16WithItsMarkIsReadWithoutItNot) {
  const std::u16string text =
      u"[General]\r\nskin=Caf\u00E9 \U0001F3B5\r\n\r\n[skin]\r\nTitle.left=88\r\n";
  const std::string utf8 =
      "[General]\r\nskin=Caf\xC3\xA9 \xF0\x9F\x8E\xB5\r\n\r\n[skin]\r\nTitle.left=88\r\n";
  const struct {
    const char* name;
    std::string bytes;
    ini::FileEncoding encoding;
    bool read;
  } cases[] = {
      {"8-bit", utf8, ini::kEightBit, true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, ini::kUtf8Marked, true},
      {"UTF-16 little-endian with its mark", Utf16(text, false, true), ini::kUtf16Marked, true},
      {"UTF-16 big-endian with its mark", Utf16(text, true, true), ini::kUtf16Marked, true},
      {"UTF-16 little-endian without", Utf16(text, false, false), ini::kUtf16Unmarked, false},
      {"UTF-16 big-endian without", Utf16(text, true, false), ini::kUtf16Unmarked, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ini::EncodingOf(c.bytes), c.encoding);
    const std::vector<ini::Section> sections = ini::ReadSections(c.bytes);
    if (!c.read) {
      EXPECT_TRUE(sections.empty());
      continue;
    }
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_EQ(sections[0].entries.size(), 1u);
    EXPECT_EQ(sections[0].entries[0].value, "Caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    EXPECT_EQ(sections[1].line, 4);
    ASSERT_EQ(sections[1].entries.size(), 1u);
    EXPECT_EQ(sections[1].entries[0].line, 5) << "lines count as in the 8-bit file";
    EXPECT_EQ(sections[1].entries[0].value, "88");
  }
  // A surrogate without its other half, and an odd last byte.
  std::string broken = Utf16(u"[skin]\r\nFontName=a", false, true);
  // The unit D800 stands alone before "b", and the closing 01 is half a unit. The length 2 is
  // given because the zero byte would end the literal. The lone surrogate becomes U+FFFD and the
  // odd byte is dropped.
  broken += std::string("\x00\xD8", 2) + "b" + std::string(1, '\0') + "\x01";
  const std::vector<ini::Section> sections = ini::ReadSections(broken);
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].entries.size(), 1u);
  // The literal is split because "b" is a hex digit and would be taken into the \xBD escape.
  EXPECT_EQ(sections[0].entries[0].value, "a\xEF\xBF\xBD" "b");
}

}  // namespace
