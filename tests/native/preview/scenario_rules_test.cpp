#include "scenario_rules.h"

#include <gtest/gtest.h>

namespace {

using scenario::ParseScenario;
using scenario::Scenario;
using scenario::Step;

// A file's errors, one a line, for the failure messages.
std::string Joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  return all;
}

const char kTracks[] =
    "track t1 name=\"Blue Hour\" artist=\"Mira Vale\" album=\"Night Lines\" cover=covers/a.jpg\n"
    "track t2 name=Plain\n";

TEST(ScenarioTracks, KeepTheirTextsAndCover) {
  Scenario s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario(std::string(kTracks) + "screenshot x\n", s, errors)) << Joined(errors);
  ASSERT_EQ(s.tracks.size(), 2u);
  EXPECT_EQ(s.tracks[0].id, "t1");
  EXPECT_EQ(s.tracks[0].name, "Blue Hour");
  EXPECT_EQ(s.tracks[0].artist, "Mira Vale");
  EXPECT_EQ(s.tracks[0].album, "Night Lines");
  EXPECT_EQ(s.tracks[0].cover, "covers/a.jpg");
  EXPECT_EQ(s.tracks[0].line, 1);
  EXPECT_EQ(s.tracks[1].name, "Plain");
  EXPECT_EQ(s.tracks[1].artist, "");
  EXPECT_EQ(s.tracks[1].cover, "") << "a track without cover= has no artwork";
}

TEST(ScenarioTracks, QuotesEscapesAndComments) {
  Scenario s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario("# a comment\n\n   \r\n"
                            "track q name=\"Say \\\"Hi\\\" \\\\ & more\" album=\"\"\r\n"
                            "  # indented comment\n"
                            "screenshot x\n",
                            s, errors))
      << Joined(errors);
  ASSERT_EQ(s.tracks.size(), 1u);
  EXPECT_EQ(s.tracks[0].name, "Say \"Hi\" \\ & more");
  EXPECT_EQ(s.tracks[0].album, "");
  EXPECT_EQ(s.tracks[0].line, 4);
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].line, 6);
}

struct Script {
  const char* name;
  const char* title;
  const char* artist;
  const char* album;
};

// The texts are UTF-8 bytes written as escapes, so they do not depend on how the compiler reads
// this source. No album may hold a space, because the test writes it without quotes.
const Script kScripts[] = {
    {"Japanese", "\xE6\x98\x9F\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83\x87\xE3\x82\xA3"
                 "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xB9",  // 星空のディスタンス
     "\xE3\x81\x82\xE3\x81\x8A\xE3\x81\x84", "\xE5\xA4\x9C"},
    {"Cyrillic", "\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0 \xD0\xBF\xD0\xBE "
                 "\xD0\xB8\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB8",  // Звезда по имени
     "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0"},
    {"Greek", "\xCE\xA4\xCE\xB1 \xCF\x80\xCE\xB1\xCE\xB9\xCE\xB4\xCE\xB9\xCE\xAC",  // Τα παιδιά
     "\xCE\x9C\xCE\xAC\xCE\xBD\xCE\xBF\xCF\x82", "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82"},
    {"emoji", "Party \xF0\x9F\x8E\x89 Time", "DJ \xF0\x9F\x8E\xA7", "\xE2\x9C\xA8"},
};

TEST(ScenarioTracks, TextsInAnyScriptWithOrWithoutAByteOrderMark) {
  for (const Script& t : kScripts)
    for (const char* start : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(std::string(t.name) + (*start ? " with a byte-order mark" : " without one"));
      std::string file = std::string(start) + "track t1 name=\"" + t.title + "\" artist=\"" +
                         t.artist + "\" album=" + t.album +
                         "\nscreenshot x caption=\"" + t.title + "\"\n";
      Scenario s;
      std::vector<std::string> errors;
      ASSERT_TRUE(ParseScenario(file, s, errors)) << Joined(errors);
      ASSERT_EQ(s.tracks.size(), 1u);
      // With the mark in front, "track" must still be recognised as the first word and the line
      // still be 1: the three bytes are no part of the line.
      EXPECT_EQ(s.tracks[0].id, "t1");
      EXPECT_EQ(s.tracks[0].name, t.title);
      EXPECT_EQ(s.tracks[0].artist, t.artist);
      EXPECT_EQ(s.tracks[0].album, t.album);
      EXPECT_EQ(s.tracks[0].line, 1);
      ASSERT_EQ(s.steps.size(), 1u);
      EXPECT_EQ(s.steps[0].caption, t.title);
      EXPECT_EQ(s.steps[0].line, 2);
    }
}

TEST(ScenarioTracks, AByteOrderMarkBeforeACommentOrAlone) {
  Scenario s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario("\xEF\xBB\xBF# first line\r\nscreenshot x\r\n", s, errors))
      << Joined(errors);
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].line, 2);
  EXPECT_FALSE(ParseScenario("\xEF\xBB\xBF", s, errors));
  ASSERT_EQ(errors.size(), 1u) << Joined(errors);
  EXPECT_EQ(errors[0].rfind("line 1: expected at least one screenshot", 0), 0u) << errors[0];
  // Only the file's first three bytes are a mark; one later on is a character of the line.
  EXPECT_FALSE(ParseScenario("screenshot x\n\xEF\xBB\xBFscreenshot y\n", s, errors));
  ASSERT_EQ(errors.size(), 1u) << Joined(errors);
  EXPECT_EQ(errors[0].rfind("line 2: expected a command", 0), 0u) << errors[0];
}

// One command line and the step it should give. track is an index into Scenario::tracks, so t1 is
// 0, and it is -1 where the command names no track. value carries the command's number or choice:
// 1 or 0 for shuffle, the repeat mode, the milliseconds of wait, or the first level of visualizer,
// whose second is in value2. picture is compared with Step::name.
struct GoodLine {
  const char* name;
  const char* line;
  scenario::Op op;
  int track;
  int button;
  int value;
  int value2;
  bool midFade;
  const char* picture;
  const char* caption;
};

// Command and button names are taken in any case, as STOP and playpausebtn show, and mid-fade and
// caption= may come in either order after the picture name.
TEST(ScenarioSteps, EachCommandGivesItsStep) {
  const GoodLine cases[] = {
      {"play", "play t2", scenario::kPlay, 1, 0, 0, 0, false, "", ""},
      {"change", "change t1", scenario::kChange, 0, 0, 0, 0, false, "", ""},
      {"pause", "pause", scenario::kPause, -1, 0, 0, 0, false, "", ""},
      {"resume", "resume", scenario::kResume, -1, 0, 0, 0, false, "", ""},
      {"stop upper case", "STOP", scenario::kStop, -1, 0, 0, 0, false, "", ""},
      {"press prev", "press PrevBtn", scenario::kPress, -1, scenario::kPrevBtn, 0, 0, false, "", ""},
      {"press any case", "press playpausebtn", scenario::kPress, -1, scenario::kPlayPauseBtn, 0, 0,
       false, "", ""},
      {"press repeat", "press RepeatBtn", scenario::kPress, -1, scenario::kRepeatBtn, 0, 0, false,
       "", ""},
      {"shuffle on", "shuffle on", scenario::kShuffle, -1, 0, 1, 0, false, "", ""},
      {"shuffle off", "shuffle off", scenario::kShuffle, -1, 0, 0, 0, false, "", ""},
      {"repeat one", "repeat one", scenario::kRepeat, -1, 0, scenario::kRepeatOne, 0, false, "", ""},
      {"repeat all", "repeat all", scenario::kRepeat, -1, 0, scenario::kRepeatAll, 0, false, "", ""},
      {"wait", "wait 3500", scenario::kWait, -1, 0, 3500, 0, false, "", ""},
      {"wait zero", "wait 0", scenario::kWait, -1, 0, 0, 0, false, "", ""},
      {"screenshot", "screenshot first_up", scenario::kScreenshot, -1, 0, 0, 0, false, "first_up",
       ""},
      {"screenshot mid-fade captioned", "screenshot f-2 mid-fade caption=\"Half way\"",
       scenario::kScreenshot, -1, 0, 0, 0, true, "f-2", "Half way"},
      {"caption before mid-fade", "screenshot g caption=x mid-fade", scenario::kScreenshot, -1, 0,
       0, 0, true, "g", "x"},
      {"visualizer", "visualizer loud 127 0 caption=\"Loud left\"", scenario::kVisualizer, -1, 0,
       127, 0, false, "loud", "Loud left"},
      {"hover", "hover", scenario::kHover, -1, 0, 0, 0, false, "", ""},
      {"leave any case", "Leave", scenario::kLeave, -1, 0, 0, 0, false, "", ""},
      {"hotkey", "hotkey", scenario::kHotkey, -1, 0, 0, 0, false, "", ""},
      {"options", "options dialog", scenario::kOptions, -1, 0, 0, 0, false, "dialog", ""},
      {"options captioned", "OPTIONS set-up caption=\"Options...\"", scenario::kOptions, -1, 0, 0,
       0, false, "set-up", "Options..."},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    std::vector<std::string> errors;
    // The added screenshot gives commands such as pause the picture a file must have. Its name
    // must differ from the pictures in the table, since a name can be taken once. Track lines make
    // no step, so the tested command is steps[0].
    ASSERT_TRUE(ParseScenario(std::string(kTracks) + c.line + "\nscreenshot last\n", s, errors))
        << Joined(errors);
    ASSERT_EQ(s.steps.size(), 2u);
    const Step& step = s.steps[0];
    EXPECT_EQ(step.op, c.op);
    EXPECT_EQ(step.line, 3);
    EXPECT_EQ(step.track, c.track);
    // Compared for press alone, so the 0 in the other rows says nothing about what the parser
    // leaves in button.
    if (c.op == scenario::kPress) EXPECT_EQ(step.button, c.button);
    EXPECT_EQ(step.value, c.value);
    EXPECT_EQ(step.value2, c.value2);
    EXPECT_EQ(step.midFade, c.midFade);
    EXPECT_EQ(step.name, c.picture);
    EXPECT_EQ(step.caption, c.caption);
  }
}

// The keys in their order, as the ini takes them: a dotted name, a quoted value with spaces,
// an empty value (the key removed), and "=" inside a value.
TEST(ScenarioSteps, SettingsKeepTheirKeysAndValuesInOrder) {
  Scenario s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario(std::string(kTracks) +
                                "settings Scale=150 PopupWindow.top=-50 FontName=\"DejaVu Sans\" "
                                "LightSkin= ShowHotkey=Ctrl+Alt+=\nscreenshot up\n",
                            s, errors))
      << Joined(errors);
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].op, scenario::kSettings);
  // Comparing the whole list checks order and count as well as content. ShowHotkey is split at its
  // first =, so the second stays at the end of the value.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Scale", "150"}, {"PopupWindow.top", "-50"}, {"FontName", "DejaVu Sans"},
      {"LightSkin", ""}, {"ShowHotkey", "Ctrl+Alt+="}};
  EXPECT_EQ(s.steps[0].general, want);
}

// error is the start of the first message, not all of it. A case can cause further messages, such
// as one for a missing picture, and those are not compared.
struct BadFile {
  const char* name;
  const char* text;  // follows kTracks, so its first line is line 3
  const char* error;
};

TEST(ScenarioErrors, NameTheLineAndWhatWasExpected) {
  const BadFile cases[] = {
      {"unknown command", "paly t1\n", "line 3: expected a command (track, play"},
      {"unknown track", "play t9\n", "line 3: expected a track defined on an earlier track line; "
                                     "there is no track \"t9\""},
      {"track used before its line", "play t3\ntrack t3 name=x\n", "line 3:"},
      {"play without track", "play\n", "line 3: expected one track's short name after \"play\""},
      {"change with two tracks", "change t1 t2\n", "line 3: expected one track's short name"},
      {"duplicate track", "screenshot a\ntrack t1 name=y\n",
       "line 4: expected a new short name: track \"t1\" is already on line 1"},
      {"track without id", "track name=x\n", "line 3: expected a track's short name"},
      {"track without name", "track t3 artist=x\n", "line 3: expected name=\"...\""},
      {"track bad key", "track t3 name=x colour=red\n",
       "line 3: expected name=, artist=, album= or cover=, not \"colour=\""},
      {"track bare word", "track t3 name=x loud\n", "line 3: expected key=value"},
      {"empty cover", "track t3 name=x cover=\n", "line 3: expected a file name after cover="},
      {"open quote", "track t3 name=\"Blue\n", "line 3: expected a closing double quote"},
      {"pause with argument", "pause now\n", "line 3: expected nothing after \"pause\""},
      {"press unknown button", "press Stop\n", "line 3: expected a button after \"press\""},
      {"press nothing", "press\n", "line 3: expected a button"},
      {"shuffle maybe", "shuffle maybe\n", "line 3: expected on or off after \"shuffle\""},
      {"repeat twice", "repeat twice\n", "line 3: expected off, all or one after \"repeat\""},
      {"wait negative", "wait -5\n", "line 3: expected a time in milliseconds"},
      {"wait word", "wait soon\n", "line 3: expected a time in milliseconds"},
      {"wait too long", "wait 600001\n", "line 3: expected a time in milliseconds"},
      {"wait with unit", "wait 10ms\n", "line 3: expected a time in milliseconds"},
      {"screenshot no name", "screenshot\n", "line 3: expected a picture name"},
      {"screenshot path name", "screenshot ../up\n", "line 3: expected a picture name"},
      {"screenshot unknown word", "screenshot up later\n",
       "line 3: expected mid-fade or caption=\"...\" after the picture name, not \"later\""},
      {"screenshot twice mid-fade", "screenshot up mid-fade mid-fade\n",
       "line 3: expected mid-fade or caption"},
      {"duplicate picture", "screenshot up\nvisualizer up 1 2\n",
       "line 4: expected a new picture name: \"up\" is already taken on line 3"},
      {"visualizer one level", "visualizer v 10\n", "line 3: expected two levels from 0 to 127"},
      {"visualizer level too high", "visualizer v 128 0\n", "line 3: expected two levels"},
      {"visualizer extra", "visualizer v 1 2 3\n", "line 3: expected caption=\"...\" after the two"},
      {"nothing to picture", "play t1\nwait 10\n",
       "line 5: expected at least one screenshot, visualizer or options line"},
      {"hover with a place", "hover PrevBtn\n", "line 3: expected nothing after \"hover\", not "
                                                "\"PrevBtn\""},
      {"leave with a time", "leave 300\n", "line 3: expected nothing after \"leave\""},
      {"hotkey with keys", "hotkey Ctrl+Alt+L\n",
       "line 3: expected nothing after \"hotkey\", not \"Ctrl+Alt+L\""},
      {"options no name", "options\n", "line 3: expected a picture name after \"options\""},
      {"options caption as name", "options caption=x\n", "line 3: expected a picture name"},
      {"options mid-fade", "options d mid-fade\n",
       "line 3: expected caption=\"...\" after the picture name, not \"mid-fade\""},
      {"options name taken", "screenshot d\noptions d\n",
       "line 4: expected a new picture name: \"d\" is already taken on line 3"},
      {"screenshot after options of its name", "options d\nscreenshot d\n",
       "line 4: expected a new picture name: \"d\" is already taken on line 3"},
      {"settings with nothing", "settings\n", "line 3: expected key=value after \"settings\""},
      {"settings bare word", "settings Scale=200 light\n",
       "line 3: expected key=value after \"settings\", as in: settings Scale=200 skin=light, "
       "not \"light\""},
      {"settings without a key", "settings =200\n", "line 3: expected key=value"},
      {"settings key with a bracket", "settings [General]Scale=2\n", "line 3: expected key=value"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    // No case defines seven tracks, so finding seven afterwards shows that the failed parse did
    // not replace the list.
    s.tracks.resize(7);
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScenario(std::string(kTracks) + c.text, s, errors));
    ASSERT_FALSE(errors.empty());
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << "got: " << Joined(errors);
    EXPECT_EQ(s.tracks.size(), 7u) << "a failed parse leaves the scenario as it was";
  }
}

// file is a std::string and not a pointer because the UTF-16 case holds zero bytes, which would
// cut a C string short; its length of 6 is given for the same reason.
struct NotUtf8 {
  const char* name;
  std::string file;
  const char* error;
};

// The column counts characters from 1: after the 14 of "track t1 name=" come two three-byte
// characters, so the stray 0x80 is at 17, where counting bytes would give 21. A sequence cut short
// is reported at its first byte, as the 0xE6 at column 15. Overlong forms and encoded surrogates
// are refused too, and comments are checked like other lines. FF FE at the start gives the UTF-16
// message instead, with no column.
TEST(ScenarioErrors, AFileThatIsNotUtf8NamesTheLine) {
  const NotUtf8 cases[] = {
      {"Latin-1 title", "track t1 name=\"Caf\xE9\"\nscreenshot x\n",
       "line 1: expected UTF-8 text, not the byte 0xE9 at column 19 (save the scenario file as "
       "UTF-8)"},
      {"after a byte-order mark", "\xEF\xBB\xBF# ok\nscreenshot x\ntrack t1 name=\xFF\n",
       "line 3: expected UTF-8 text, not the byte 0xFF at column 15"},
      {"columns count characters", "screenshot x\ntrack t1 name=\xE6\x98\x9F\xE7\xA9\xBA\x80\n",
       "line 2: expected UTF-8 text, not the byte 0x80 at column 17"},
      {"cut short at the end of the file", "screenshot x\ntrack t1 name=\xE6\x98",
       "line 2: expected UTF-8 text, not the byte 0xE6 at column 15"},
      {"cut short by the end of the line", "track t1 name=\"\xE6\x98\"\nscreenshot x\n",
       "line 1: expected UTF-8 text, not the byte 0xE6 at column 16"},
      {"overlong", "screenshot x\n\nplay \xC0\xAF\n",
       "line 3: expected UTF-8 text, not the byte 0xC0"},
      {"surrogate", "screenshot x caption=\"\xED\xA0\x80\"\n",
       "line 1: expected UTF-8 text, not the byte 0xED at column 23"},
      {"in a comment", "# Caf\xE9\nscreenshot x\n",
       "line 1: expected UTF-8 text, not the byte 0xE9"},
      {"UTF-16", std::string("\xFF\xFEs\0c\0", 6),
       "line 1: expected UTF-8 text, not UTF-16 (save the scenario file as UTF-8)"},
  };
  for (const NotUtf8& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.tracks.resize(7);
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScenario(c.file, s, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << "got: " << Joined(errors);
    EXPECT_EQ(s.tracks.size(), 7u) << "a failed parse leaves the scenario as it was";
  }
}

// A file with several mistakes names each wrong line once, in order, so they can all be put
// right before the next run; a line that only uses a track whose own line is wrong is not
// reported again, nor is a missing picture when the picture line itself is wrong.
TEST(ScenarioErrors, EveryWrongLineIsReported) {
  const struct {
    const char* name;
    const char* file;
    std::vector<std::string> errors;  // the start of each, in order
  } cases[] = {
      {"five wrong lines",
       "track t1 name=x\n"
       "paly t1\n"
       "track t2 artist=y\n"
       "play t2\n"
       "wait soon\n"
       "play t9\n"
       "screenshot up later\n"
       "screenshot ok\n",
       {"line 2: expected a command", "line 3: expected name=", "line 5: expected a time",
        "line 6: expected a track defined on an earlier track line; there is no track \"t9\"",
        "line 7: expected mid-fade or caption"}},
      {"the only picture line wrong", "track t1 name=x\nscreenshot\n",
       {"line 2: expected a picture name"}},
      {"a line not UTF-8 and one after it", "\xE9\nfoo\nscreenshot x\n",
       {"line 1: expected UTF-8 text", "line 2: expected a command"}},
      {"a second track line of a name still names the first",
       "track t1 name=x\ntrack t1 name=y\nplay t1\nscreenshot a\n",
       {"line 2: expected a new short name"}},
      {"wrong lines and no picture", "paly\nstpo\n",
       {"line 1: expected a command", "line 2: expected a command",
        "line 3: expected at least one screenshot"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScenario(c.file, s, errors));
    // A difference in count stops the test here: this catches an extra message, and the loop below
    // uses one index for both lists.
    ASSERT_EQ(errors.size(), c.errors.size()) << Joined(errors);
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << "got: " << Joined(errors);
  }
}

TEST(ScenarioErrors, EmptyFileAsksForAPicture) {
  Scenario s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScenario("", s, errors));
  // The message is compared whole here, not by its start; the newline at its end is added by
  // Joined.
  EXPECT_EQ(Joined(errors), "line 1: expected at least one screenshot, visualizer or options "
                            "line before the end of the file\n");
}

TEST(ScenarioSteps, AnOptionsPictureIsEnoughOfAPicture) {
  Scenario s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScenario("options dialog\n", s, errors)) << Joined(errors);
  ASSERT_EQ(s.steps.size(), 1u);
  EXPECT_EQ(s.steps[0].op, scenario::kOptions);
}

TEST(ScenarioPointer, HoverAimsAtThePopupsMiddle) {
  // The corners are given as left, top, right, bottom. The middle is rounded down: (1030 + 1255) /
  // 2 is 1142.5 and (889 + 974) / 2 is 931.5.
  const scenario::Point p = scenario::HoverPoint({1030, 889, 1255, 974});
  EXPECT_EQ(p.x, 1142);
  EXPECT_EQ(p.y, 931);
}

// Off the popup, on the screen, the arrow (tip top-left, 12 by 20) 12 pixels from its edge.
TEST(ScenarioPointer, LeaveGoesBesideThePopupWhereTheScreenHasRoom) {
  // Sides are tried in the order left, right, above, below, with the popup's middle as the other
  // coordinate. To the left the tip goes 24 from the edge, the arrow's width and the gap: 1030 -
  // 24 = 1006, while 23 gives -1 and moves on. To the right it is 12 past the last pixel: 225 - 1
  // + 12 = 236, and 1268 gives 1279, the last column of 1280. Above it is 20 + 12 up, 500 - 32 =
  // 468; below, 85 - 1 + 12 = 96.
  const struct {
    const char* name;
    scenario::Rect popup;
    bool found;
    scenario::Point at;
  } cases[] = {
      {"bottom right: to the left", {1030, 889, 1255, 974}, true, {1006, 931}},
      {"at the left edge: to the right", {0, 100, 225, 185}, true, {236, 142}},
      {"just room on the left", {24, 100, 249, 185}, true, {0, 142}},
      {"one pixel short on the left", {23, 100, 248, 185}, true, {259, 142}},
      {"as wide as the screen: above", {0, 500, 1280, 585}, true, {640, 468}},
      {"wide and at the top: below", {0, 0, 1280, 85}, true, {640, 96}},
      {"the whole screen: nowhere", {0, 0, 1280, 1024}, false, {0, 0}},
      {"wider than the screen, past its edges", {-10, -10, 1300, 1040}, false, {0, 0}},
      {"just room on the right", {0, 100, 1268, 185}, true, {1279, 142}},
      {"one pixel short on the right: above", {0, 100, 1269, 185}, true, {634, 68}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Where no side has room, the point is expected to be {0, 0} after the call as well.
    scenario::Point at = {0, 0};
    ASSERT_EQ(scenario::LeavePoint(c.popup, 1280, 1024, at), c.found);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
    // With nothing found {0, 0} is not a place to go, and it lies inside both such popups, so the
    // check below would fail.
    if (!c.found) continue;
    // right and bottom are the first pixels outside the popup, so a point on them counts as off
    // it.
    EXPECT_FALSE(at.x >= c.popup.left && at.x < c.popup.right && at.y >= c.popup.top &&
                 at.y < c.popup.bottom)
        << "the pointer is still on the popup";
  }
}

}  // namespace
