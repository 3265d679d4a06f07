// The preview host's scenario file: what to play to the plug-in, one command a line.
//
//   # a comment; blank lines are skipped
//   track t1 name="Blue Hour" artist="Mira Vale" album="Night Lines" cover=covers/blue.jpg
//   play t1            start playing a track (new cover)
//   change t2          the player moves to another track without a new start
//   pause | resume | stop
//   press NextBtn      PrevBtn, PlayPauseBtn, NextBtn, RandomBtn or RepeatBtn
//   shuffle on         the player's shuffle: on or off
//   repeat all         the player's repeat: off, all or one
//   wait 3500          milliseconds, while the popup's timer runs
//   screenshot up caption="After the fade-in"
//   screenshot fading mid-fade   taken halfway through the next fade
//   visualizer loud 120 40       the visualizer area with these channel levels (0 to 127)
//   hover              the pointer moves onto the middle of the popup
//   leave              the pointer moves off the popup, to just beside it
//   options dialog caption="Options..."   iTunes' Options... command: a picture of the
//                      settings dialog it opens, with the popup, then Cancel
//   settings Scale=200 skin=light   these keys written into [General] of the staged
//                      Lyrafen.ini, then the plug-in started again ("clr ", then "init"),
//                      as iTunes does when the visualizer is chosen anew; a key with an empty
//                      value is removed
//   hotkey             the combination ShowHotkey names in the staged Lyrafen.ini, pressed
//                      and let go as the keyboard does
//
// From the first hover or leave on, the pictures show the pointer where it is.
//
// A track without cover= has no artwork. Values with spaces go in double quotes; inside
// them a backslash before a quote or a backslash stands for that character. The file is
// UTF-8, with or without a byte-order mark, so names and captions may be in any script.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace scenario {

struct Track {
  std::string id;
  std::string name;
  std::string artist;
  std::string album;
  std::string cover;  // a file path as written, empty for none
  int line = 0;
};

enum Op { kPlay, kChange, kPause, kResume, kStop, kPress, kShuffle, kRepeat, kWait,
          kScreenshot, kVisualizer, kHover, kLeave, kOptions, kSettings,
          kHotkey };

enum Button { kPrevBtn, kPlayPauseBtn, kNextBtn, kRandomBtn, kRepeatBtn };
enum Repeat { kRepeatOff, kRepeatAll, kRepeatOne };

struct Step {
  Op op = kPlay;
  int line = 0;
  int track = -1;       // play, change: index into Scenario::tracks
  Button button = kPrevBtn;
  int value = 0;        // shuffle 0/1, repeat code, wait ms, first visualizer level
  int value2 = 0;       // second visualizer level
  bool midFade = false; // screenshot during the next fade
  std::string name;     // screenshot, visualizer, options: the picture's file name, no ".png"
  std::string caption;  // screenshot, visualizer, options: words for the contact sheet
  std::vector<std::pair<std::string, std::string>> general;  // settings: key, value
};

struct Scenario {
  std::vector<Track> tracks;
  std::vector<Step> steps;
};

const char* ButtonName(Button button);  // "PrevBtn" ...

// Screen pixels; right and bottom are outside.
struct Rect {
  int left, top, right, bottom;
};
struct Point {
  int x, y;
};

// Where "hover" puts the pointer: the middle of the popup.
Point HoverPoint(const Rect& popup);

// Where "leave" puts the pointer: off the popup but close to it, so that its picture still
// shows the pointer: left of it, else right, else above, else below, whichever is on the
// screen first, with room for the arrow between. False when the popup covers the screen.
bool LeavePoint(const Rect& popup, int screenWidth, int screenHeight, Point& out);

// Reads a whole scenario file, its bytes as they are. With mistakes (a line that is not
// UTF-8 is one): false, `out` as it was, and `errors` says for each wrong line, in file
// order, on which line and what was expected there ("line 4: ..."); a line that only uses a
// track whose own line is wrong is not one of them. The texts kept are UTF-8.
bool ParseScenario(const std::string& file, Scenario& out, std::vector<std::string>& errors);

}  // namespace scenario
