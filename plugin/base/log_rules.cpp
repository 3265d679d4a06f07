#include "base/log_rules.h"

#include <cstdio>

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first line start at or after `from`: `length` when there is none.
size_t LineStartFrom(const char* text, size_t length, size_t from) {
  if (from == 0) return 0;
  for (size_t n = from; n <= length; ++n)
    if (n == length || text[n - 1] == '\n') return n;
  return length;
}

}  // namespace

size_t FormatLogLine(const LogStamp& stamp, const char* text, char* line, size_t size) {
  int written = snprintf(line, size, "%04u-%02u-%02u %02u:%02u:%02u  ", unsigned(stamp.year),
                         unsigned(stamp.month), unsigned(stamp.day), unsigned(stamp.hour),
                         unsigned(stamp.minute), unsigned(stamp.second));
  const size_t head = written > 0 && size_t(written) < size - 2 ? size_t(written) : 0;
  const size_t room = size - 3;  // CR, LF and the terminator
  size_t n = head;
  for (; *text && n < room; ++text) {
    char c = *text;
    line[n++] = c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  // Cut inside a character: the line ends before that character's first byte. The stamp is
  // ASCII, so the search stops there.
  if (*text && IsContinuation(*text)) {
    while (n > head && IsContinuation(line[n - 1])) --n;
    if (n > head) --n;
  }
  line[n++] = '\r';
  line[n++] = '\n';
  line[n] = '\0';
  return n;
}

size_t LogKeepFrom(const char* text, size_t length, size_t adding, size_t limit) {
  size_t keep = 0;
  while ((length - keep) + adding > limit) {
    if (keep == length) return length;
    keep = LineStartFrom(text, length, keep + (length - keep + 1) / 2);
  }
  return keep;
}
