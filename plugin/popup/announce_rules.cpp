#include "popup/announce_rules.h"

namespace {

// The text of a line, within its bounds even without a zero, with the spaces at its ends
// left out: [*begin, *end).
void LineText(const char16_t (&line)[kLineSize], size_t* begin, size_t* end) {
  size_t length = 0;
  while (length < kLineSize && line[length]) ++length;
  size_t first = 0;
  while (first < length && line[first] == u' ') ++first;
  while (length > first && line[length - 1] == u' ') --length;
  *begin = first;
  *end = length;
}

}  // namespace

void SpokenNameFromLines(const DisplayLines& lines, SpokenText& name) {
  constexpr char16_t kSeparator[] = u", ";
  size_t at = 0;
  for (const auto& line : lines) {
    size_t begin, end;
    LineText(line, &begin, &end);
    if (begin == end) continue;
    if (at > 0)
      for (const char16_t* s = kSeparator; *s; ++s) name[at++] = *s;
    for (size_t n = begin; n < end; ++n) name[at++] = line[n];
  }
  name[at] = u'\0';
}
