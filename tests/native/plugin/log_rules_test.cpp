/*
 * Checks how a log line is built and how the log is kept within its size. FormatLogLine puts a
 * time stamp before a text, keeps it on one line and cuts it to the buffer; LogKeepFrom gives the
 * offset from which the old log is kept before a new line is added. Both work on memory alone, so
 * no log file is written here.
 */
#include "base/log_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// One-digit fields, so that the zeros in front of them are tested too.
constexpr LogStamp kStamp = {2026, 12, 9, 7, 5, 3};
constexpr char kStampText[] = "2026-12-09 07:05:03  ";
// 21 bytes; sizeof counts the terminator, which is taken off.
constexpr size_t kStampLength = sizeof kStampText - 1;

std::string Format(const std::string& text, size_t size = kMaxLogLine) {
  // Filled with x so that the check of line[length] finds a terminator FormatLogLine really wrote,
  // not a zero that was there before.
  std::string line(size, 'x');
  size_t length = FormatLogLine(kStamp, text.c_str(), &line[0], size);
  EXPECT_EQ(line[length], '\0');
  return line.substr(0, length);
}

TEST(FormatLogLine, OneStampedLineWhateverTheText) {
  struct {
    const char* name;
    std::string text;
    std::string line;
  } cases[] = {
      {"plain", "Lyrafen 1.0.0 (win32) started", std::string(kStampText) +
                                                     "Lyrafen 1.0.0 (win32) started\r\n"},
      {"empty", "", std::string(kStampText) + "\r\n"},
      {"line breaks and tabs become spaces", "a\r\nb\tc\n",
       std::string(kStampText) + "a  b c \r\n"},
      {"UTF-8 kept", "C:\\Users\\J\xC3\xBCrgen", std::string(kStampText) +
                                                    "C:\\Users\\J\xC3\xBCrgen\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.text), c.line);
  }
}

TEST(FormatLogLine, ALongTextIsCutAtACharactersStart) {
  const size_t size = 40;  // room for 40 - 3 - the stamp bytes of text
  // The 3 bytes are the line break \r\n and the terminator, which leaves 40 - 3 - 21 = 16 bytes of
  // text.
  const size_t room = size - 3 - kStampLength;
  struct {
    const char* name;
    std::string text;
    std::string kept;
  } cases[] = {
      {"ASCII", std::string(room + 5, 'a'), std::string(room, 'a')},
      {"exactly the room", std::string(room, 'b'), std::string(room, 'b')},
      // A two-byte character whose second byte would fall past the room goes whole.
      {"inside a two-byte character", std::string(room - 1, 'c') + "\xC3\xBC" + "d",
       std::string(room - 1, 'c')},
      {"inside a four-byte character", std::string(room - 2, 'e') + "\xF0\x9F\x8E\xB5",
       std::string(room - 2, 'e')},
      {"a character that ends at the room", std::string(room - 2, 'f') + "\xC3\xBC" + "g",
       std::string(room - 2, 'f') + "\xC3\xBC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = Format(c.text, size);
    EXPECT_EQ(line, std::string(kStampText) + c.kept + "\r\n");
    EXPECT_LE(line.size() + 1, size);
  }
}

// Lines of ten bytes each ("line 0001\n" ...).
std::string Lines(int count) {
  std::string text;
  char line[16];
  for (int n = 0; n < count; ++n) {
    // Four digits keep each line at ten bytes, on which the offsets expected below rest.
    snprintf(line, sizeof line, "line %04d\n", n);
    text += line;
  }
  return text;
}

// Nothing goes while log and addition together fit the limit. Otherwise the first half goes, then
// half of the rest until it fits: with 1000 bytes, 700 to add and a limit of 1000, keeping 500
// makes 1200, keeping 250 makes 950, so the offset is 750.
TEST(LogKeepFrom, TheOlderHalfGoesAtALineBoundaryWhenTheBoundWouldPass) {
  struct {
    const char* name;
    std::string log;
    size_t adding;
    size_t limit;
    size_t keepFrom;
  } cases[] = {
      {"it fits", Lines(10), 10, 200, 0},
      {"exactly the bound", Lines(10), 10, 110, 0},
      {"one byte over: half goes", Lines(10), 11, 110, 50},
      // Half of 100 bytes is byte 50, a line's start; 51 is inside line 5, so line 6 starts.
      {"half falls inside a line", Lines(10) + "x", 10, 105, 60},
      {"an empty log", "", 200, 100, 0},
      {"an addition larger than half: halved again", Lines(100), 700, 1000, 750},
      {"one line without an end", std::string(100, 'z'), 10, 100, 100},
      {"an addition larger than the bound: nothing kept", Lines(10), 200, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t keep = LogKeepFrom(c.log.data(), c.log.size(), c.adding, c.limit);
    EXPECT_EQ(keep, c.keepFrom);
    ASSERT_LE(keep, c.log.size());
    EXPECT_TRUE(keep == 0 || keep == c.log.size() || c.log[keep - 1] == '\n')
        << "the kept part begins a line";
    // Checked only when something is kept, as an addition may be larger than the limit by itself.
    if (keep < c.log.size()) EXPECT_LE(c.log.size() - keep + c.adding, c.limit);
  }
}

// A full-sized log written line after line never passes its bound, and each cut drops about
// half of it.
TEST(LogKeepFrom, ALogFedLineByLineStaysWithinItsBound) {
  std::string log;
  const std::string line = "2026-12-09 07:05:03  Show hotkey: Ctrl+Alt+Shift+F8 registered\r\n";
  size_t cuts = 0;
  for (int n = 0; n < 5000; ++n) {
    size_t keep = LogKeepFrom(log.data(), log.size(), line.size(), kMaxLogSize);
    if (keep > 0) {
      ++cuts;
      EXPECT_GE(keep, log.size() / 2);
      EXPECT_LE(log.size() - keep, kMaxLogSize / 2 + line.size());
    }
    // The cut comes before the append, as LogKeepFrom has already counted the new line in. An
    // offset of 0 erases nothing.
    log.erase(0, keep);
    log += line;
    ASSERT_LE(log.size(), kMaxLogSize);
  }
  // 5000 lines of 64 bytes make 320,000 bytes; without this check the test would also pass if no
  // cut ever happened.
  EXPECT_GT(cuts, 4u);
}

}  // namespace
