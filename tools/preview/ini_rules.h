// "Lyrafen.ini" line by line, the way the Win32 profile functions read it, so the skin
// checker can name the line of a setting. Measured under Wine: names of sections and keys
// match without regard to case; of two sections of one name only the first is read, and of
// two keys of one name in a section only the first; a value is trimmed and loses one pair of
// quotes around it; GetPrivateProfileInt reads an empty value as the default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ini {

struct Entry {
  int line = 0;           // from 1
  std::string key;        // trimmed
  bool hasEquals = false; // false: a line of text without "=", which sets nothing
  std::string value;      // trimmed, without the quotes around it
};

struct Section {
  std::string name;  // as in its header, trimmed
  int line = 0;      // of the header
  std::vector<Entry> entries;
};

// How the profile functions take a file's bytes, measured under Wine: UTF-16 that starts with
// its byte-order mark (either byte order) is read as text, its characters handed to an ANSI
// caller in the code page; UTF-16 without the mark is not read at all, so every setting takes
// its default; anything else is 8-bit text, a UTF-8 mark before it left out.
enum FileEncoding { kEightBit, kUtf8Marked, kUtf16Marked, kUtf16Unmarked };
FileEncoding EncodingOf(const std::string& file);

// Every section with its lines in file order, from the file's bytes in any encoding above
// (UTF-16 comes back as UTF-8; a file not read gives none). Left out: blank lines, comments
// (";" first), lines that start with "#" (a key of that name, which nothing reads) and lines
// before the first section, which no setting can be in.
std::vector<Section> ReadSections(const std::string& file);

// The section the profile functions read for `name`: the first of that name, or null.
const Section* FindSection(const std::vector<Section>& sections, const std::string& name);

// The entry they read for `key` in that section: the first of that name, or null.
const Entry* FindEntry(const Section& section, const std::string& key);

bool SameName(const std::string& a, const std::string& b);  // without regard to case

// What GetPrivateProfileInt makes of a value: an optional sign, a base given by a prefix
// (0x hexadecimal, 0o octal, 0b binary, else decimal), digits up to the first other
// character, kept in 32 bits as they wrap.
enum NumberForm {
  kWholeNumber,   // the whole value is a number that fits
  kEmptyValue,    // nothing after "=": the key's default is used
  kNoNumber,      // no digit at its start: read as 0
  kNumberAndMore, // a number followed by something else, which is left out
  kTooLarge,      // outside -2147483648 .. 2147483647: read wrapped around
};

struct ProfileNumber {
  NumberForm form;
  int32_t value;           // what is read; 0 for an empty value, which reads the default
  std::string numberText;  // the part read as the number; empty when there is none
};

ProfileNumber ReadProfileNumber(const std::string& value);

}  // namespace ini
