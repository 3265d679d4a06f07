// Texts of the scenario file: UTF-8, which the preview host checks as it reads them and turns
// into the UTF-16 the host's records carry.
#pragma once
#include <cstddef>
#include <string>

namespace utf8 {

constexpr size_t kValid = std::string::npos;

// Where the first byte that does not begin or continue a UTF-8 character is: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a value past
// U+10FFFF. kValid when the text is all UTF-8.
size_t FirstInvalidByte(const std::string& text);

// How many characters come before `offset` (a byte offset where one starts) in a text that
// is UTF-8 up to there: what an editor counts as that place's column, less one.
size_t CharactersBefore(const std::string& text, size_t offset);

// Drops a leading byte-order mark (EF BB BF); true when there was one.
bool StripByteOrderMark(std::string& text);

// True when the text starts with a UTF-16 byte-order mark (FF FE or FE FF).
bool LooksLikeUtf16(const std::string& text);

// The text as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::u16string ToUtf16(const std::string& text);

// The longest start of `text` with at most `units` units that does not end in the first
// half of a surrogate pair.
std::u16string CutUtf16(const std::u16string& text, size_t units);

}  // namespace utf8
