/*
 * Turns the text of a scenario file into a list of tracks and steps, or into a list of messages
 * saying what was expected on which line. ParseScenario cuts the text into lines, checks each
 * one's encoding, splits it into words and hands them to a LineParser, which appends to a shared
 * Scenario. Steps refer to tracks by position, so a track line has to come before the lines that
 * use it. Parsing goes on after a bad line, so one run reports the mistakes of many lines, and the
 * caller's Scenario is written only if there were none. Two further functions work out where the
 * mouse goes to be over a popup or beside it.
 */
#include "scenario_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "utf8_rules.h"

namespace scenario {
namespace {

// Indexed by Button value, both when parsing a press line and in ButtonName, so the order here has
// to follow the enum from kPrevBtn to kRepeatBtn.
const char* const kButtonNames[] = {"PrevBtn", "PlayPauseBtn", "NextBtn", "RandomBtn",
                                    "RepeatBtn"};

// Text for the unknown-command message. Nothing ties it to the chain of tests in Parse, so a
// command added there has to be added here by hand.
const char kCommands[] =
    "track, play, change, pause, resume, stop, press, shuffle, repeat, wait, screenshot, "
    "visualizer, hover, leave, options, settings or hotkey";

// One word with its quotes and escapes already removed. `quoted` is set if any part of it stood in
// quotes, which lets ParseScenario tell a quoted "#x" from the start of a comment line.
struct Word {
  std::string text;
  bool quoted = false;
};

bool SameWord(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Splits a line into words; a double-quoted part (which may follow "key=") keeps its spaces.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    Word word;
    // A word ends at a blank outside quotes, so quoted and plain parts that touch join up:
    // name="Blue Sky" becomes the single word name=Blue Sky. Counting \r as a blank drops the end
    // of a Windows line break.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        word.text += line[i++];
        continue;
      }
      // Set even for an empty pair of quotes, which still yields a word, with empty text.
      word.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) {
          error = "a closing double quote (\") before the end of the line";
          return false;
        }
        char c = line[i++];
        if (c == '"') break;
        // Inside quotes a backslash escapes just a quote or another backslash; before anything
        // else it stays as it is. So "a \"b\" c\d" gives a "b" c\d, while a text ending in a
        // single backslash swallows its closing quote and is reported as unclosed.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        word.text += c;
      }
    }
    words.push_back(word);
  }
  return true;
}

// Accepts plain digits, so signs, blanks and fractions are refused. The limit of 9 digits keeps
// the largest input, 999999999, within a 32-bit int before atoi sees it. `value` is also written
// when the number is out of range; callers must drop it when this returns false.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = atoi(text.c_str());
  return value >= low && value <= high;
}

// The ops whose steps carry a picture name. PictureName looks for duplicates among these, so a new
// op that writes a picture belongs here too.
bool IsPicture(Op op) { return op == kScreenshot || op == kVisualizer || op == kOptions; }

bool ValidPictureName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '-' || c == '_'))
      return false;
  return true;
}

// Parses one line and is then thrown away. Each command's method checks the whole line first and
// appends its track or step last, so a line with a mistake leaves the scenario as it was. The
// returned text completes the sentence "line N: expected ...", which is why the messages name what
// should stand there. Keywords match in any letter case, but short names and picture names must
// match exactly.
class LineParser {
 public:
  // `brokenTracks`: the short names of track lines that had a mistake, so that the lines
  // using them are not reported as well.
  LineParser(Scenario& scenario, const std::set<std::string>& brokenTracks, int line,
             std::vector<Word> words)
      : scenario_(scenario), brokenTracks_(brokenTracks), line_(line), words_(std::move(words)) {}

  // Empty when the line is good, otherwise what was expected.
  std::string Parse() {
    // Needs at least one word; ParseScenario skips blank lines before it gets here.
    const std::string& command = words_[0].text;
    if (SameWord(command, "track")) return Track();
    if (SameWord(command, "play")) return TrackStep(kPlay, "play");
    if (SameWord(command, "change")) return TrackStep(kChange, "change");
    if (SameWord(command, "pause")) return Bare(kPause, "pause");
    if (SameWord(command, "resume")) return Bare(kResume, "resume");
    if (SameWord(command, "stop")) return Bare(kStop, "stop");
    if (SameWord(command, "press")) return Press();
    if (SameWord(command, "shuffle")) return Shuffle();
    if (SameWord(command, "repeat")) return RepeatMode();
    if (SameWord(command, "wait")) return Wait();
    if (SameWord(command, "screenshot")) return Screenshot();
    if (SameWord(command, "visualizer")) return Visualizer();
    if (SameWord(command, "hover")) return Bare(kHover, "hover");
    if (SameWord(command, "leave")) return Bare(kLeave, "leave");
    if (SameWord(command, "options")) return Options();
    if (SameWord(command, "settings")) return Settings();
    if (SameWord(command, "hotkey")) return Bare(kHotkey, "hotkey");
    return "a command (" + std::string(kCommands) + "), not \"" + command + "\"";
  }

 private:
  Step NewStep(Op op) {
    Step step;
    step.op = op;
    step.line = line_;
    return step;
  }

  std::string Bare(Op op, const char* command) {
    if (words_.size() > 1)
      return std::string("nothing after \"") + command + "\", not \"" + words_[1].text + "\"";
    scenario_.steps.push_back(NewStep(op));
    return "";
  }

  std::string Track() {
    // An equals sign in the second word means the short name was left out, as in: track
    // name="Title". Without this test, name=Title would become the short name.
    if (words_.size() < 2 || words_[1].text.find('=') != std::string::npos)
      return "a track's short name after \"track\", as in: track t1 name=\"Title\" "
             "artist=\"Artist\" album=\"Album\" cover=cover.jpg";
    // Inside this class the plain name Track means the method, so the type has to be qualified.
    scenario::Track track;
    track.id = words_[1].text;
    track.line = line_;
    for (const scenario::Track& other : scenario_.tracks)
      if (other.id == track.id)
        return "a new short name: track \"" + track.id + "\" is already on line " +
               std::to_string(other.line);
    // Kept apart from the text because name="" is accepted: the key must be present, but its value
    // may be empty.
    bool named = false;
    for (size_t i = 2; i < words_.size(); ++i) {
      const std::string& word = words_[i].text;
      size_t equals = word.find('=');
      if (equals == std::string::npos)
        return "key=value after the track's short name (name=, artist=, album=, cover=), not \"" +
               word + "\"";
      // Cut at the first equals sign, so a value may contain more of them: name="A=B" gives A=B.
      // If a key is repeated, the last value wins.
      std::string key = word.substr(0, equals), value = word.substr(equals + 1);
      if (SameWord(key, "name")) {
        track.name = value;
        named = true;
      } else if (SameWord(key, "artist")) {
        track.artist = value;
      } else if (SameWord(key, "album")) {
        track.album = value;
      } else if (SameWord(key, "cover")) {
        if (value.empty()) return "a file name after cover= (leave cover= out for no artwork)";
        track.cover = value;
      } else {
        return "name=, artist=, album= or cover=, not \"" + key + "=\"";
      }
    }
    if (!named) return "name=\"...\" on the track line: every track needs a name";
    scenario_.tracks.push_back(track);
    return "";
  }

  std::string TrackStep(Op op, const char* command) {
    if (words_.size() != 2)
      return std::string("one track's short name after \"") + command + "\", as in: " +
             command + " t1";
    for (size_t i = 0; i < scenario_.tracks.size(); ++i)
      if (scenario_.tracks[i].id == words_[1].text) {
        Step step = NewStep(op);
        // The step keeps an index into scenario_.tracks. That works because tracks are only ever
        // appended during parsing; sorting or removing them would make steps point at the wrong
        // track.
        step.track = int(i);
        scenario_.steps.push_back(step);
        return "";
      }
    // Reached only if no good track has this name. Returning empty without adding a step is
    // harmless, since the broken track line has already put an error in the list and the scenario
    // will be refused anyway.
    if (brokenTracks_.count(words_[1].text)) return "";  // its own line is reported
    return "a track defined on an earlier track line; there is no track \"" + words_[1].text +
           "\"";
  }

  std::string Press() {
    if (words_.size() == 2)
      for (int b = kPrevBtn; b <= kRepeatBtn; ++b)
        if (SameWord(words_[1].text, kButtonNames[b])) {
          Step step = NewStep(kPress);
          step.button = Button(b);
          scenario_.steps.push_back(step);
          return "";
        }
    return "a button after \"press\": PrevBtn, PlayPauseBtn, NextBtn, RandomBtn or RepeatBtn";
  }

  std::string Shuffle() {
    if (words_.size() == 2 && (SameWord(words_[1].text, "on") || SameWord(words_[1].text, "off"))) {
      Step step = NewStep(kShuffle);
      step.value = SameWord(words_[1].text, "on") ? 1 : 0;
      scenario_.steps.push_back(step);
      return "";
    }
    return "on or off after \"shuffle\"";
  }

  std::string RepeatMode() {
    // Indexed by the repeat constants, so the order must match kRepeatOff to kRepeatOne; the
    // matching index is stored as the step's value.
    const char* modes[] = {"off", "all", "one"};
    if (words_.size() == 2)
      for (int m = kRepeatOff; m <= kRepeatOne; ++m)
        if (SameWord(words_[1].text, modes[m])) {
          Step step = NewStep(kRepeat);
          step.value = m;
          scenario_.steps.push_back(step);
          return "";
        }
    return "off, all or one after \"repeat\"";
  }

  std::string Wait() {
    Step step = NewStep(kWait);
    // The size test comes first so that words_[1] is read only when it exists. ParseNumber writes
    // straight into the step, which is dropped if the range check fails.
    if (words_.size() != 2 || !ParseNumber(words_[1].text, 0, 600000, step.value))
      return "a time in milliseconds from 0 to 600000 after \"wait\", as in: wait 3500";
    scenario_.steps.push_back(step);
    return "";
  }

  // The picture's name must be new; it becomes <name>.png.
  std::string PictureName(const char* command, Step& step) {
    if (words_.size() < 2 || !ValidPictureName(words_[1].text))
      return std::string("a picture name after \"") + command +
             "\" (letters, digits, - and _, at most 64), as in: " + command + " first-track";
    // Screenshot, visualizer and options lines share one set of names, because each name becomes a
    // file: after "screenshot intro", the line "options intro" is refused.
    for (const Step& other : scenario_.steps)
      if (IsPicture(other.op) && other.name == words_[1].text)
        return "a new picture name: \"" + words_[1].text + "\" is already taken on line " +
               std::to_string(other.line);
    step.name = words_[1].text;
    return "";
  }

  bool TakeCaption(size_t i, Step& step) {
    const std::string& word = words_[i].text;
    // The prefix is 8 characters long, and the rest of the word is the caption. A shorter word
    // simply compares as different. A second caption on the line replaces the first.
    if (word.compare(0, 8, "caption=") != 0 && word.compare(0, 8, "CAPTION=") != 0) return false;
    step.caption = word.substr(8);
    return true;
  }

  std::string Screenshot() {
    Step step = NewStep(kScreenshot);
    std::string error = PictureName("screenshot", step);
    if (!error.empty()) return error;
    for (size_t i = 2; i < words_.size(); ++i) {
      // A second mid-fade fails this test, goes on to TakeCaption, which refuses it, and so is
      // reported.
      if (SameWord(words_[i].text, "mid-fade") && !step.midFade)
        step.midFade = true;
      else if (!TakeCaption(i, step))
        return "mid-fade or caption=\"...\" after the picture name, not \"" + words_[i].text +
               "\"";
    }
    scenario_.steps.push_back(step);
    return "";
  }

  std::string Visualizer() {
    Step step = NewStep(kVisualizer);
    std::string error = PictureName("visualizer", step);
    if (!error.empty()) return error;
    const char usage[] =
        "two levels from 0 to 127 after the picture name, first channel then second, as in: "
        "visualizer loud 120 40";
    // The first level goes to value and the second to value2; both are required, so captions start
    // at word 4.
    if (words_.size() < 4 || !ParseNumber(words_[2].text, 0, 127, step.value) ||
        !ParseNumber(words_[3].text, 0, 127, step.value2))
      return usage;
    for (size_t i = 4; i < words_.size(); ++i)
      if (!TakeCaption(i, step))
        return "caption=\"...\" after the two levels, not \"" + words_[i].text + "\"";
    scenario_.steps.push_back(step);
    return "";
  }

  std::string Options() {
    Step step = NewStep(kOptions);
    std::string error = PictureName("options", step);
    if (!error.empty()) return error;
    for (size_t i = 2; i < words_.size(); ++i)
      if (!TakeCaption(i, step))
        return "caption=\"...\" after the picture name, not \"" + words_[i].text + "\"";
    scenario_.steps.push_back(step);
    return "";
  }

  // Keys as Lyrafen.ini writes them: letters, digits and dots (PopupWindow.top).
  static bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.'))
        return false;
    return true;
  }

  std::string Settings() {
    const char usage[] = "key=value after \"settings\", as in: settings Scale=200 skin=light";
    if (words_.size() < 2) return usage;
    Step step = NewStep(kSettings);
    for (size_t i = 1; i < words_.size(); ++i) {
      const std::string& word = words_[i].text;
      const size_t equals = word.find('=');
      if (equals == std::string::npos || !ValidKey(word.substr(0, equals)))
        return std::string(usage) + ", not \"" + word + "\"";
      // Pairs are kept in the order written, repeated keys included. The value is not checked and
      // may be empty or hold further equals signs.
      step.general.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    scenario_.steps.push_back(step);
    return "";
  }

  Scenario& scenario_;
  const std::set<std::string>& brokenTracks_;
  int line_;
  std::vector<Word> words_;
};

// Empty when the line is UTF-8, otherwise what was expected and where it went wrong.
std::string CheckUtf8(const std::string& line) {
  size_t bad = utf8::FirstInvalidByte(line);
  if (bad == utf8::kValid) return "";
  char byte[8];
  // Without the cast to unsigned char, a byte such as 0xE9 could be sign-extended to 0xFFFFFFE9
  // and no longer fit the buffer.
  snprintf(byte, sizeof byte, "0x%02X", unsigned(static_cast<unsigned char>(line[bad])));
  return "UTF-8 text, not the byte " + std::string(byte) + " at column " +
         std::to_string(utf8::CharactersBefore(line, bad) + 1) +
         " (save the scenario file as UTF-8)";
}

}  // namespace

// `button` must be one of the five named buttons, as it is used directly as an index.
const char* ButtonName(Button button) { return kButtonNames[button]; }

Point HoverPoint(const Rect& popup) {
  return {(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2};
}

// Finds a spot beside the popup where the arrow does not touch it, trying left, right, above and
// below in that order. For a popup from 10 to 310 across and 40 to 140 down on a 1920 x 1080
// screen, the left gives x = 10 - 12 - 12 = -14, which is off the screen, so the right is taken: x
// = 310 - 1 + 12 = 321, y = 90. Returns false and leaves `out` alone if no side has room.
bool LeavePoint(const Rect& popup, int screenWidth, int screenHeight, Point& out) {
  // The arrow hangs right and down from its tip: on the left and above, the tip goes the
  // arrow's size further out, so that the same gap is left on every side.
  constexpr int kArrowWidth = 12, kArrowHeight = 20, kGap = 12;
  const int middleX = (popup.left + popup.right) / 2, middleY = (popup.top + popup.bottom) / 2;
  const Point sides[] = {{popup.left - kGap - kArrowWidth, middleY},
                         {popup.right - 1 + kGap, middleY},
                         {middleX, popup.top - kGap - kArrowHeight},
                         {middleX, popup.bottom - 1 + kGap}};
  for (const Point& p : sides)
    if (p.x >= 0 && p.y >= 0 && p.x < screenWidth && p.y < screenHeight) {
      out = p;
      return true;
    }
  return false;
}

bool ParseScenario(const std::string& file, Scenario& out, std::vector<std::string>& errors) {
  errors.clear();
  if (utf8::LooksLikeUtf16(file)) {
    errors.push_back("line 1: expected UTF-8 text, not UTF-16 (save the scenario file as UTF-8)");
    return false;
  }
  std::string text = file;
  utf8::StripByteOrderMark(text);  // editors on Windows write one
  // Filled locally and copied to `out` at the very end, so a failed parse leaves the caller's
  // scenario untouched.
  Scenario scenario;
  std::set<std::string> brokenTracks;
  bool pictureLine = false;  // a screenshot, visualizer or options line, even a wrong one
  int number = 0;
  size_t start = 0;
  // With <=, an empty file still counts as one line, and text ending in a line break gets a last
  // empty line. `number` is therefore at least 1 when the message after the loop uses it.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::vector<Word> words;
    std::string expected = CheckUtf8(line);
    // SplitWords runs only if the encoding check passed, so the two never overwrite each other's
    // message in `expected`.
    if (!expected.empty() || !SplitWords(line, words, expected)) {
      errors.push_back("line " + std::to_string(number) + ": expected " + expected);
      continue;
    }
    if (words.empty() || (!words[0].quoted && words[0].text.compare(0, 1, "#") == 0)) continue;
    const std::string& command = words[0].text;
    // Noted before the line is parsed, so that a mistake in the sole picture line does not also
    // bring up the complaint about having none.
    pictureLine |= SameWord(command, "screenshot") || SameWord(command, "visualizer") ||
                   SameWord(command, "options");
    // `words` is copied here, not moved, because `command` refers into it and both are read again
    // below.
    expected = LineParser(scenario, brokenTracks, number, words).Parse();
    if (expected.empty()) continue;
    errors.push_back("line " + std::to_string(number) + ": expected " + expected);
    // Remembers the name if the line had one, using the same equals-sign test as Track, so that
    // later play and change lines are not reported for it.
    if (SameWord(command, "track") && words.size() >= 2 &&
        words[1].text.find('=') == std::string::npos)
      brokenTracks.insert(words[1].text);
  }
  if (!pictureLine)
    errors.push_back("line " + std::to_string(number) +
                     ": expected at least one screenshot, visualizer or options line before the "
                     "end of the file");
  if (!errors.empty()) return false;
  out = scenario;
  return true;
}

}  // namespace scenario
