#include "utf8_rules.h"

namespace utf8 {
namespace {

// Reads the character that starts at text[at]: its length in bytes, or 0 when the bytes
// there are not one.
size_t ReadCharacter(const std::string& text, size_t at, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t length;
  char32_t lowest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    lowest = 0x10000;
  } else {
    return 0;  // a continuation byte, C0, C1 or F5 to FF
  }
  if (text.size() - at < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = c << 6 | (next & 0x3F);
  }
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

size_t FirstInvalidByte(const std::string& text) {
  char32_t c;
  for (size_t at = 0; at < text.size();) {
    size_t length = ReadCharacter(text, at, c);
    if (length == 0) return at;
    at += length;
  }
  return kValid;
}

size_t CharactersBefore(const std::string& text, size_t offset) {
  size_t count = 0;
  char32_t c;
  for (size_t at = 0; at < offset && at < text.size(); ++count) {
    size_t length = ReadCharacter(text, at, c);
    at += length ? length : 1;
  }
  return count;
}

bool StripByteOrderMark(std::string& text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return false;
  text.erase(0, 3);
  return true;
}

bool LooksLikeUtf16(const std::string& text) {
  return text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
}

std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  char32_t c;
  for (size_t at = 0; at < text.size();) {
    size_t length = ReadCharacter(text, at, c);
    if (length == 0) {
      c = 0xFFFD;
      length = 1;
    }
    at += length;
    if (c < 0x10000) {
      out += char16_t(c);
    } else {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    }
  }
  return out;
}

std::u16string CutUtf16(const std::u16string& text, size_t units) {
  if (text.size() <= units) return text;
  size_t length = units;
  if (length > 0 && IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

}  // namespace utf8
