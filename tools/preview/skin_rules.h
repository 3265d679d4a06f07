// What a skin is made of, as the plug-in reads it from "Lyrafen.ini" and the skin bitmap, and
// the checks the preview host runs on it so that a skin author learns, in plain words, what
// the popup will get wrong.
#pragma once
#include <string>
#include <vector>

#include "popup/skin_file_rules.h"

namespace skin {

struct Box {  // popup client pixels, right and bottom exclusive, as a Win32 RECT
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The thirteen rectangles of the skin section, in the order the plug-in reads them.
enum Member {
  kTitle, kArtist, kAlbum, kArtwork,
  kPrevBtn, kPlayPauseBtn, kPlayPausePause, kNextBtn,
  kRandomBtn, kRandomOn, kRepeatBtn, kRepeatAll, kRepeatOne,
  kMemberCount
};
const char* MemberName(Member member);  // the key prefix: "Title", "PlayPauseBtn" ...
bool IsSpriteOrigin(Member member);     // PlayPausePause, RandomOn, RepeatAll, RepeatOne
Member ButtonOfSprite(Member sprite);   // the button whose rectangle a sprite is copied onto

constexpr int kCoverSize = 75;  // the bridge always makes a 75 x 75 cover

// A box's four keys in the order the plug-in reads them.
enum Side { kTopSide, kLeftSide, kBottomSide, kRightSide, kSideCount };

// Where the skin's values stand in "Lyrafen.ini": the line of each, 0 for a value the file
// leaves out (then it is the default).
struct Lines {
  int popupWidth = 0;
  int popupHeight = 0;
  int bgImage = 0;
  int bgImage2x = 0;
  int boxes[kMemberCount][kSideCount] = {};
};

struct Description {
  int popupWidth = 225;
  int popupHeight = 85;
  std::string bgImage = "bg.bmp";
  Box boxes[kMemberCount];
  bool bitmapFound = false;
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  // The plug-in's check of the bitmap file's header: a file it refuses is not loaded at all
  // and the popup shows its plain background.
  SkinBitmapCheck bitmapCheck;
  // Of a 32-bit bitmap: the pixels its alpha channel makes partly or wholly see-through,
  // which the popup shows solid all the same (0 without such a channel).
  uint64_t seeThroughAlphaPixels = 0;
  uint32_t transparentColor = 0xFF00FF;  // the colour key, packed as a COLORREF
  // Windows' window colour (COLOR_WINDOW), the popup class's background: what shows where
  // the skin bitmap does not reach.
  uint32_t windowColor = 0xFFFFFF;
  // The picture for 175 % and above (BgImage.2x), drawn at twice every size and place; empty
  // when the skin has none. Checked like the one above.
  std::string bgImage2x;
  bool bitmap2xFound = false;
  int bitmap2xWidth = 0;
  int bitmap2xHeight = 0;
  SkinBitmapCheck bitmap2xCheck;
  Lines lines;
  // A box one of whose keys is misspelt: that is told already, with the key meant, so the box
  // it leaves empty is not told again.
  bool misspelt[kMemberCount] = {};
};

struct Finding {
  bool problem;  // true: the popup will look or work wrong; false: worth knowing
  std::string text;
};

// Every mistake found, problems first in the order the checks run: the bitmap, the 2x one,
// then each rectangle, then the sprites, then the buttons that overlap, then the text boxes
// that lie over the cover or a button. Each begins with the lines of Lyrafen.ini it comes from
// ("Lyrafen.ini line 12: ", "Lyrafen.ini lines 20-23: "), where the file has them.
std::vector<Finding> CheckSkin(const Description& skin);

// The problems, then the notes, each in the order given.
std::vector<Finding> ProblemsFirst(const std::vector<Finding>& findings);

}  // namespace skin
