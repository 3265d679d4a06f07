/*
 * Parses the settings text into sections and entries that keep their line numbers. ReadSections
 * lets EncodingOf decide how the bytes become text, then trims each line and takes it as a header,
 * an entry or nothing. FindSection and FindEntry search from the front, so the first of a repeated
 * name wins; the pointers they return lead into the caller's data and last only as long as it
 * does. ReadProfileNumber works on one value by itself.
 */
#include "ini_rules.h"

#include <cctype>

namespace ini {
namespace {

// The '\r' matters for files with CR LF line ends, because lines are split at '\n' alone.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && IsSpace(text[start])) ++start;
  while (end > start && IsSpace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string WithoutQuotes(const std::string& value) {
  // The length test keeps a lone quote from counting as both ends of a pair.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

// Letters after f give 16 to 35, which the caller's test against the base rejects.
int DigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// For example, U+00E9 becomes C3 A9.
void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// UTF-16 after its mark as UTF-8; a surrogate without its other half becomes U+FFFD, and an
// odd last byte is left out.
std::string FromUtf16(const std::string& file, bool bigEndian) {
  std::string text;
  auto unit = [&](size_t i) {
    const unsigned char a = static_cast<unsigned char>(file[i]);
    const unsigned char b = static_cast<unsigned char>(file[i + 1]);
    return bigEndian ? uint32_t(a) << 8 | b : uint32_t(b) << 8 | a;
  };
  for (size_t i = 2; i + 1 < file.size(); i += 2) {
    uint32_t c = unit(i);
    // The size test makes sure that a complete second unit follows.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < file.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A joined pair is at least 0x10000 by now, so only lone halves are caught.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    AppendUtf8(c, text);
  }
  return text;
}

}  // namespace

FileEncoding EncodingOf(const std::string& file) {
  if (file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0)
    return kUtf16Marked;
  if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) return kUtf8Marked;
  // A settings file starts with a letter, a bracket or a space: in UTF-16 one of its two
  // bytes is zero.
  if (file.size() >= 2 && (file[0] == '\0') != (file[1] == '\0')) return kUtf16Unmarked;
  return kEightBit;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is undefined for negative values, which bytes above 0x7F can
  // be as plain char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::vector<Section> ReadSections(const std::string& file) {
  std::vector<Section> sections;
  std::string text;
  switch (EncodingOf(file)) {
    case kEightBit: text = file; break;
    case kUtf8Marked: text = file.substr(3); break;
    case kUtf16Marked: text = FromUtf16(file, file[0] == '\xFE'); break;
    case kUtf16Unmarked: return sections;
  }
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before any line is skipped, so blank lines and comments keep the numbers in step
    // with the file.
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The last bracket closes the name: "[a]b] c" is the section "a]b". A line with "[" but no "]"
    // goes on to be read as an entry.
    size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string::npos) {
      sections.push_back({Trim(line.substr(1, close - 1)), number, {}});
      continue;
    }
    if (sections.empty()) continue;
    Entry entry;
    entry.line = number;
    size_t equals = line.find('=');
    entry.hasEquals = equals != std::string::npos;
    // Without "=" the position is npos, so the whole line becomes the key.
    entry.key = Trim(line.substr(0, equals));
    // Splits at the first "=", so "a=b=c" has the value "b=c". Trimming comes before the quotes
    // are removed, which keeps spaces inside them.
    if (entry.hasEquals) entry.value = WithoutQuotes(Trim(line.substr(equals + 1)));
    sections.back().entries.push_back(entry);
  }
  return sections;
}

const Section* FindSection(const std::vector<Section>& sections, const std::string& name) {
  for (const Section& s : sections)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

const Entry* FindEntry(const Section& section, const std::string& key) {
  for (const Entry& e : section.entries)
    if (e.hasEquals && SameName(e.key, key)) return &e;
  return nullptr;
}

ProfileNumber ReadProfileNumber(const std::string& value) {
  if (value.empty()) return {kEmptyValue, 0, ""};
  size_t i = 0;
  bool minus = false;
  if (value[i] == '+' || value[i] == '-') minus = value[i++] == '-';
  int base = 10;
  if (i + 1 < value.size() && value[i] == '0') {
    const char prefix = value[i + 1];
    // Only lower-case prefixes count: "0X10" is read as 0 with text after it, and "010" is decimal
    // ten.
    base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  const size_t firstDigit = i;
  uint32_t wrapped = 0;
  uint64_t magnitude = 0;  // stops growing once past any 32-bit value
  for (; i < value.size(); ++i) {
    int digit = DigitOf(value[i]);
    if (digit < 0 || digit >= base) break;
    wrapped = wrapped * uint32_t(base) + uint32_t(digit);
    // One more step from at most 0xFFFFFFFF in base 16 still fits in 64 bits, so the size test
    // stays correct however many digits follow.
    if (magnitude <= 0xFFFFFFFFu) magnitude = magnitude * uint64_t(base) + uint64_t(digit);
  }
  ProfileNumber n;
  // Unsigned subtraction negates without signed overflow, even for 0x80000000.
  n.value = int32_t(minus ? 0u - wrapped : wrapped);
  n.numberText = value.substr(0, i);
  // Also reached by a sign or prefix alone, such as "-" or "0x".
  if (i == firstDigit) {
    n.form = kNoNumber;
    n.value = 0;
    n.numberText.clear();
  } else if (magnitude > (minus ? 0x80000000u : 0x7FFFFFFFu)) {
    // The negative side reaches one further: -2147483648 fits, while 2147483648 lands here and is
    // read as -2147483648. Likewise 4294967297 wraps to 1.
    n.form = kTooLarge;
  } else {
    // "12px" stops at "p": value 12, numberText "12", form kNumberAndMore.
    n.form = i == value.size() ? kWholeNumber : kNumberAndMore;
  }
  return n;
}

}  // namespace ini
