// The log's lines and its bound, apart from any file: each line is stamped with the local
// time and ends in CR LF; the file stays within kMaxLogSize by dropping its older half, at a
// line boundary, whenever a write would pass the bound.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxLogSize = 64 * 1024;
constexpr size_t kMaxLogLine = 1024;  // a line longer than this, stamp and end included, is cut

struct LogStamp {
  uint16_t year, month, day, hour, minute, second;
};

// "2026-12-19 07:58:53  <text>\r\n" into `line` (terminated), and its length without the
// terminator. `text` is UTF-8; a line break or tab in it becomes a space, so one call is one
// line; a text too long for `size` is cut at a character's start, never inside a UTF-8
// sequence. `size` must hold at least the stamp and the line end (24 bytes).
size_t FormatLogLine(const LogStamp& stamp, const char* text, char* line, size_t size);

// Where the kept part of a log of `length` bytes begins when `adding` bytes are to be
// appended: 0 when the whole fits within `limit`. Otherwise the older half goes, and again
// while what is left and the addition would still pass `limit`; each cut is at the start of
// a line. `length` (nothing kept) when no line boundary leaves enough room.
size_t LogKeepFrom(const char* text, size_t length, size_t adding, size_t limit);
