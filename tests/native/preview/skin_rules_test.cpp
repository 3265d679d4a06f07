/*
 * Tests skin::CheckSkin, which takes a Description of a skin and returns findings in plain words,
 * each marked as a problem or a mere note. Nearly all tests start from SoundSkin or
 * SoundSkinWithLines, change a few values and look for the expected wording among the findings.
 * Because the base skin has no problem of its own, what turns up comes from the change. No bitmap
 * is opened: sizes, verdicts and line numbers are plain values in the Description, so a change to
 * the base skin's numbers shifts the expected texts of many cases.
 */
#include "skin_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using skin::Box;
using skin::Description;
using skin::Finding;

// A small sound skin: a 100 x 40 popup, its sprites to the right of it in a 160 x 40 bitmap;
// the title stops short of the repeat button in the top-right corner.
Description SoundSkin() {
  Description d;
  d.popupWidth = 100;
  d.popupHeight = 40;
  d.bitmapFound = true;
  d.bitmapWidth = 160;
  d.bitmapHeight = 40;
  // Box values run left, top, right, bottom. Title ends at x 88 because RepeatBtn takes x 90 to
  // 100 and y 0 to 10, which Title's rows 2 to 14 would meet. Artist starts at y 14, below that
  // button, so it can run on to 98.
  d.boxes[skin::kTitle] = {40, 2, 88, 14};
  d.boxes[skin::kArtist] = {40, 14, 98, 26};
  d.boxes[skin::kAlbum] = {40, 26, 98, 38};
  d.boxes[skin::kArtwork] = {2, 2, 38, 38};
  // The button row covers the lower edge of Artwork, which reaches down to y 38 while the buttons
  // start at y 30. The skin still counts as sound: a button lying on the cover is not reported,
  // unlike a text box lying on it.
  d.boxes[skin::kPrevBtn] = {0, 30, 10, 40};
  d.boxes[skin::kPlayPauseBtn] = {10, 30, 20, 40};
  d.boxes[skin::kNextBtn] = {20, 30, 30, 40};
  d.boxes[skin::kRandomBtn] = {30, 30, 40, 40};
  d.boxes[skin::kRepeatBtn] = {90, 0, 100, 10};
  // A sprite gives only its left and top; its size is that of the button it belongs to, so right
  // and bottom stay 0. RepeatOne at 150, 30 with the 10 x 10 RepeatBtn ends at 160, 40, the last
  // place that still fits.
  d.boxes[skin::kPlayPausePause] = {100, 0, 0, 0};
  d.boxes[skin::kRandomOn] = {110, 0, 0, 0};
  d.boxes[skin::kRepeatAll] = {120, 0, 0, 0};
  d.boxes[skin::kRepeatOne] = {150, 30, 0, 0};  // exactly at the bitmap's corner
  return d;
}

// Joins the texts of the problems and drops the notes, so comparing with an empty string asserts
// that there is no problem and prints the unexpected ones when it fails.
std::string Problems(const std::vector<Finding>& findings) {
  std::string all;
  for (const Finding& f : findings)
    if (f.problem) all += f.text + "\n";
  return all;
}

TEST(SkinCheck, SoundSkinHasNoProblem) {
  std::vector<Finding> findings = skin::CheckSkin(SoundSkin());
  EXPECT_EQ(Problems(findings), "");
  // Even the sound skin gets one note, as its 36 x 36 artwork is smaller than the 75 x 75 cover.
  // Tests that want a clean result therefore compare Problems(), not the number of findings.
  // ASSERT keeps findings[0] from being read when the list is empty.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(findings[0].text.find("Artwork (left 2, top 2, right 38, bottom 38) is 36 x 36 "
                                  "pixels; the cover is always 75 x 75, so the cover is cut off"),
            std::string::npos)
      << findings[0].text;
}

// One change to a sound skin and the finding it must cause: make edits the Description in place,
// problem is the expected flag, and says is the wording to look for, anywhere in the text or at
// its start depending on the test.
struct Mistake {
  const char* name;
  std::function<void(Description&)> make;
  bool problem;
  const char* says;
};

TEST(SkinCheck, EachMistakeIsToldInPlainWords) {
  // Several texts rest on defaults of Description that SoundSkin does not set: the bitmap name
  // bg.bmp, a white window colour, and a colour key of red 255, green 0, blue 255. Changing a
  // default breaks these cases though the rules are the same.
  const Mistake cases[] = {
      {"missing bitmap", [](Description& d) { d.bitmapFound = false; d.bgImage = "skin2.bmp"; },
       true, "The skin bitmap \"skin2.bmp\" (BgImage) was not found"},
      {"bitmap narrower than popup", [](Description& d) { d.bitmapWidth = 99; }, true,
       "The skin bitmap \"bg.bmp\" is 99 x 40 pixels, smaller than the 100 x 40 popup"},
      {"bitmap lower than popup", [](Description& d) { d.bitmapHeight = 39; }, true,
       "is 160 x 39 pixels, smaller than the 100 x 40 popup"},
      {"zero popup", [](Description& d) { d.popupHeight = 0; }, true,
       "The popup is 100 x 0 pixels"},
      {"title past the right edge", [](Description& d) { d.boxes[skin::kTitle].right = 101; },
       true, "Title (left 40, top 2, right 101, bottom 14) lies partly outside the 100 x 40 popup "
             "(past its right edge)"},
      {"album past bottom and left",
       [](Description& d) { d.boxes[skin::kAlbum] = {-1, 30, 50, 41}; }, true,
       "past its left and bottom edge"},
      {"artist above the top", [](Description& d) { d.boxes[skin::kArtist].top = -3; }, true,
       "Artist (left 40, top -3, right 98, bottom 26) lies partly outside"},
      {"button outside cannot be pressed",
       [](Description& d) { d.boxes[skin::kRepeatBtn] = {95, 0, 105, 10}; }, true,
       "past its right edge): that part will not be seen and cannot be pressed"},
      {"inverted box", [](Description& d) { d.boxes[skin::kNextBtn] = {30, 30, 20, 40}; }, true,
       "NextBtn (left 30, top 30, right 20, bottom 40) is empty"},
      {"box left out", [](Description& d) { d.boxes[skin::kPrevBtn] = {}; }, false,
       "PrevBtn is left out (all four values 0): the button will not be shown and cannot be "
       "pressed"},
      {"text box left out", [](Description& d) { d.boxes[skin::kAlbum] = {}; }, false,
       "Album is left out (all four values 0): the album line will not be shown."},
      {"artwork larger than the cover",
       [](Description& d) {
         // At 80 pixels the artwork is wider than the 75 pixel cover, so skin shows beside it.
         d.boxes[skin::kArtwork] = {0, 0, 80, 40};
         // The three text boxes start at x 40 and would now lie under the artwork, which is a
         // problem. A case that expects a note may have no problem beside it, so they are left
         // out.
         d.boxes[skin::kTitle] = d.boxes[skin::kArtist] = d.boxes[skin::kAlbum] = {};
       },
       false,
       "is 80 x 40 pixels; the cover is always 75 x 75, so the skin shows beside it"},
      {"pause sprite past the right",
       [](Description& d) { d.boxes[skin::kPlayPausePause].left = 151; }, true,
       "The sprite at PlayPausePause.left 151, PlayPausePause.top 0 is as large as PlayPauseBtn "
       "(10 x 10), so it would reach to x 161, y 10, outside the 160 x 40 skin bitmap."},
      {"repeat-one sprite past the bottom",
       [](Description& d) { d.boxes[skin::kRepeatOne].top = 31; }, true,
       "The sprite at RepeatOne.left 150, RepeatOne.top 31 is as large as RepeatBtn"},
      {"negative sprite origin", [](Description& d) { d.boxes[skin::kRandomOn].left = -1; }, true,
       "The sprite at RandomOn.left -1"},
      {"repeat-all sprite of a larger button",
       [](Description& d) { d.boxes[skin::kRepeatBtn] = {59, 0, 100, 30}; }, true,
       "The sprite at RepeatAll.left 120, RepeatAll.top 0 is as large as RepeatBtn (41 x 30), so "
       "it would reach to x 161, y 30"},
      {"overlapping buttons",
       [](Description& d) { d.boxes[skin::kPlayPauseBtn].left = 9; }, true,
       "PrevBtn (left 0, top 30, right 10, bottom 40) and PlayPauseBtn (left 9, top 30, right "
       "20, bottom 40) overlap: a press where they meet goes to PrevBtn."},
      {"bitmap smaller than the popup, on the usual colour scheme",
       [](Description& d) { d.bitmapWidth = 60; }, true,
       "The skin bitmap \"bg.bmp\" is 60 x 40 pixels, smaller than the 100 x 40 popup, whose "
       "background is copied from its top-left corner: the rest of the popup shows Windows' "
       "window colour instead, white (red 255, green 255, blue 255) here (it follows the colour "
       "scheme). Make the bitmap at least 100 x 40."},
      {"bitmap smaller than the popup, on another scheme",
       [](Description& d) {
         d.bitmapHeight = 20;
         // Red is the lowest byte, as in a Windows COLORREF: 0x302010 is red 0x10 = 16, green 0x20
         // = 32 and blue 0x30 = 48.
         d.windowColor = 0x302010;
       },
       true, "shows Windows' window colour instead, red 16, green 32, blue 48 here"},
      {"bitmap smaller than the popup, the window colour the key",
       [](Description& d) {
         d.bitmapHeight = 20;
         // Makes the colour key equal to the default white window colour, so the uncovered rows 20
         // to 40 are reported as see-through instead of white.
         d.transparentColor = 0xFFFFFF;
       },
       true, "the rest of the popup has Windows' window colour, white (red 255, green 255, blue "
             "255) here, which is the colour key, so it is see-through."},
      {"alpha channel",
       [](Description& d) { d.seeThroughAlphaPixels = 1234; }, true,
       "The skin bitmap \"bg.bmp\" has an alpha channel that makes 1234 of its pixels partly or "
       "wholly see-through, but the popup ignores alpha and shows them solid. Only pixels of "
       "exactly the colour key (TransparentColor, red 255, green 0, blue 255) are see-through: "
       "paint what should not show in that colour."},
      {"title over the cover", [](Description& d) { d.boxes[skin::kTitle].left = 37; }, true,
       "Title (left 37, top 2, right 88, bottom 14) overlaps Artwork (left 2, top 2, right 38, "
       "bottom 38): the title line is drawn over the cover there. Move the boxes apart."},
      {"album over a button", [](Description& d) { d.boxes[skin::kAlbum] = {30, 26, 98, 38}; },
       true,
       "Album (left 30, top 26, right 98, bottom 38) overlaps RandomBtn (left 30, top 30, right "
       "40, bottom 40): the album line is drawn over the button there."},
      {"artist under the repeat button",
       [](Description& d) { d.boxes[skin::kArtist] = {40, 8, 95, 20}; }, true,
       "Artist (left 40, top 8, right 95, bottom 20) overlaps RepeatBtn"},
      {"buttons far apart in the list overlap",
       [](Description& d) { d.boxes[skin::kRepeatBtn] = {0, 30, 5, 35}; }, true,
       "PrevBtn (left 0, top 30, right 10, bottom 40) and RepeatBtn"},
  };
  for (const Mistake& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = SoundSkin();
    c.make(d);
    std::vector<Finding> findings = skin::CheckSkin(d);
    bool found = false;
    // Goes on after a match, so that each finding with this wording must carry the right flag.
    for (const Finding& f : findings)
      if (f.text.find(c.says) != std::string::npos) {
        found = true;
        EXPECT_EQ(f.problem, c.problem) << f.text;
      }
    EXPECT_TRUE(found) << "findings:\n" << Problems(findings);
    // Only cases that expect a note demand that nothing else is wrong. A case that expects a
    // problem may bring others along, as one moved box can break several rules.
    if (!c.problem) EXPECT_EQ(Problems(findings), "") << "a note must not come with a problem";
  }
}

// A file the plug-in refuses by its header is named for what is wrong with it, once, and
// instead of "not found".
TEST(SkinCheck, ADamagedBitmapIsNamedForWhatIsWrong) {
  // Each case fills in the verdict and just the header values its text quotes. CheckSkin only
  // words the result here, so the numbers need not describe a real file.
  struct {
    const char* name;
    std::function<void(SkinBitmapCheck&)> make;
    const char* says;
  } cases[] = {
      {"pixels cut off",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinPixelsCutOff;
         c.pixelStart = 54;
         c.pixelBytes = 75600;
         // What the file holds is its size less the start of the pixels: 1254 - 54 = 1200 bytes,
         // against the 75600 promised.
         c.fileSize = 54 + 1200;
       },
       "The skin bitmap \"bg.bmp\" is cut off: its header promises 75600 bytes of pixels, the "
       "file holds 1200; the popup will show a plain dark background instead."},
      {"pixels start past the end",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinPixelsCutOff;
         // The pixels would start at 5000 in a file of 80 bytes. The difference is negative, and
         // the text must say 0 bytes, not a negative or wrapped number.
         c.pixelStart = 5000;
         c.pixelBytes = 12;
         c.fileSize = 80;
       },
       "its header promises 12 bytes of pixels, the file holds 0;"},
      {"header cut off",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinHeaderCutOff;
         c.headerBytes = 1078;
         c.fileSize = 300;
       },
       "The skin bitmap \"bg.bmp\" is cut off: its header needs 1078 bytes, the file holds 300;"},
      {"not a bitmap", [](SkinBitmapCheck& c) { c.verdict = kSkinNotABitmap; },
       "The skin bitmap \"bg.bmp\" (BgImage) is not a Windows bitmap file: the popup will show "
       "a plain dark background instead."},
      {"no width",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinSizeOutOfRange;
         c.width = 0;
         c.height = 85;
       },
       "The skin bitmap \"bg.bmp\" says it is 0 x 85 pixels: a skin bitmap must be at least "
       "1 x 1 and at most 33554432 pixels in all"},
      {"too many pixels, top-down",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinSizeOutOfRange;
         c.width = 100000;
         // A negative height marks rows stored from the top down; the text gives the size without
         // the sign.
         c.height = -100000;
       },
       "says it is 100000 x 100000 pixels"},
      {"JPEG inside",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinUnsupportedFormat;
         c.infoHeaderSize = 40;
         c.bitsPerPixel = 24;
         c.compression = 4;
       },
       "The skin bitmap \"bg.bmp\" is stored in a way the popup does not read (a 40-byte "
       "header, 24 bits a pixel, compression type 4): save it as an uncompressed Windows bitmap "
       "of 24 bits a pixel."},
      {"run-length without its image size",
       [](SkinBitmapCheck& c) {
         // Three cases share this verdict and compression type 1 or 2, and the other fields choose
         // the text. Here the depth fits the compression and the rows run upwards, but pixelBytes
         // is not set, so the missing image size is named.
         c.verdict = kSkinUnsupportedFormat;
         c.infoHeaderSize = 40;
         c.bitsPerPixel = 8;
         c.compression = 1;
         c.height = 85;
       },
       "The skin bitmap \"bg.bmp\" is run-length compressed, but its header does not say how "
       "many bytes the compressed pixels take (its image size is 0): save it again"},
      {"run-length 4 bits top-down",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinUnsupportedFormat;
         c.infoHeaderSize = 40;
         c.bitsPerPixel = 4;
         c.compression = 2;
         // The negative height is the reason to be named here. pixelBytes is given a value so that
         // the missing image size cannot be the one reported.
         c.height = -85;
         c.pixelBytes = 900;
       },
       "The skin bitmap \"bg.bmp\" is run-length compressed with its rows from the top down, "
       "which Windows does not read"},
      {"run-length 8 on 24 bits",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinUnsupportedFormat;
         c.infoHeaderSize = 40;
         c.bitsPerPixel = 24;
         // Compression type 1 is for 8 bits a pixel. With 24 bits neither run-length text applies,
         // and the general one that lists header, depth and compression is expected.
         c.compression = 1;
       },
       "is stored in a way the popup does not read (a 40-byte header, 24 bits a pixel, "
       "compression type 1)"},
      {"run-length cut off",
       [](SkinBitmapCheck& c) {
         c.verdict = kSkinPixelsCutOff;
         c.compression = 1;
         c.bitsPerPixel = 8;
         c.pixelStart = 1078;
         c.pixelBytes = 3000;
         // The verdict decides before the compression does: a run-length bitmap that is cut off
         // gets the cut-off text, with 1590 - 1078 = 512 bytes held.
         c.fileSize = 1078 + 512;
       },
       "is cut off: its header promises 3000 bytes of pixels, the file holds 512;"},
      {"unreadable", [](SkinBitmapCheck& c) { c.verdict = kSkinBitmapUnreadable; },
       "The skin bitmap \"bg.bmp\" (BgImage) was not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = SoundSkin();
    d.bitmapFound = false;
    c.make(d.bitmapCheck);
    d.boxes[skin::kRandomOn].left = 500;  // no sprite is checked against a bitmap not loaded
    // A sprite finding also speaks of the skin bitmap, so it would pass the filter below and raise
    // the count. Expecting exactly 1 thus covers both a second text about the file and a sprite
    // checked by mistake.
    int bitmapFindings = 0;
    for (const Finding& f : skin::CheckSkin(d)) {
      if (f.text.find("skin bitmap") == std::string::npos) continue;
      ++bitmapFindings;
      EXPECT_TRUE(f.problem);
      EXPECT_NE(f.text.find(c.says), std::string::npos) << f.text;
    }
    EXPECT_EQ(bitmapFindings, 1);
  }
}

TEST(SkinCheck, SpritesAreNotCheckedWithoutABitmap) {
  Description d = SoundSkin();
  d.bitmapFound = false;
  d.boxes[skin::kRandomOn].left = 500;
  std::vector<Finding> findings = skin::CheckSkin(d);
  ASSERT_FALSE(findings.empty());
  // The first finding can be read directly because problems are sorted ahead of notes, and the
  // artwork note is in this list too.
  EXPECT_NE(findings[0].text.find("was not found"), std::string::npos);
  for (const Finding& f : findings) EXPECT_EQ(f.text.find("sprite"), std::string::npos) << f.text;
}

TEST(SkinCheck, ButtonsThatOnlyTouchDoNotOverlap) {
  Description d = SoundSkin();  // PrevBtn ends at x 10 where PlayPauseBtn begins
  // A box reaches up to its right and bottom edge without including it, so 0 to 10 and 10 to 20
  // share no pixel.
  for (const Finding& f : skin::CheckSkin(d))
    EXPECT_EQ(f.text.find("overlap"), std::string::npos) << f.text;
}

// Text boxes that only touch the cover or a button are fine.
TEST(SkinCheck, TextBesideTheCoverAndButtonsIsFine) {
  Description d = SoundSkin();
  d.boxes[skin::kTitle].left = 38;             // touches the cover's right edge
  d.boxes[skin::kAlbum] = {40, 26, 98, 30};    // ends where RandomBtn's top begins
  d.boxes[skin::kArtist] = {40, 14, 90, 26};   // RepeatBtn ends at y 10 above it
  // Compares problems only, since the note on the artwork's size is still there.
  EXPECT_EQ(Problems(skin::CheckSkin(d)), "");
}

TEST(SkinCheck, ProblemsComeBeforeNotes) {
  Description d = SoundSkin();
  d.boxes[skin::kTitle] = {};                  // a note
  d.boxes[skin::kRepeatBtn].right = 120;       // a problem found later
  std::vector<Finding> findings = skin::CheckSkin(d);
  // At least two findings are needed for front and back to be different ones.
  ASSERT_GE(findings.size(), 2u);
  EXPECT_TRUE(findings.front().problem);
  EXPECT_FALSE(findings.back().problem);
}

// The sound skin as a file lays it out: each box's four keys on lines of their own, from
// line 10 on, in the order of the boxes; the size on lines 3 and 4, the pictures on 5 and 6.
Description SoundSkinWithLines() {
  Description d = SoundSkin();
  d.lines.popupHeight = 3;
  d.lines.popupWidth = 4;
  d.lines.bgImage = 5;
  d.lines.bgImage2x = 6;
  for (int m = 0; m < skin::kMemberCount; ++m)
    for (int side = 0; side < skin::kSideCount; ++side) d.lines.boxes[m][side] = 10 + 4 * m + side;
  return d;
}

// The finding of a box or a sprite begins with the lines its values stand on.
TEST(SkinCheck, EachFindingNamesItsLines) {
  const Mistake cases[] = {
      {"a box", [](Description& d) { d.boxes[skin::kTitle].right = 101; }, true,
       "Lyrafen.ini lines 10-13: Title (left 40, top 2, right 101, bottom 14) lies partly "
       "outside the 100 x 40 popup"},
      {"a box left out, its keys on lines apart",
       [](Description& d) {
         d.boxes[skin::kAlbum] = {};
         d.lines.boxes[skin::kAlbum][skin::kTopSide] = 90;
         d.lines.boxes[skin::kAlbum][skin::kBottomSide] = 0;
       },
       false, "Lyrafen.ini lines 19, 21 and 90: Album is left out (all four values 0)"},
      {"a box with one key in the file",
       [](Description& d) {
         d.boxes[skin::kNextBtn] = {30, 30, 20, 40};
         // Clears the four lines before setting one, so that a single line is named, in the
         // singular.
         for (int& line : d.lines.boxes[skin::kNextBtn]) line = 0;
         d.lines.boxes[skin::kNextBtn][skin::kRightSide] = 44;
       },
       true, "Lyrafen.ini line 44: NextBtn (left 30, top 30, right 20, bottom 40) is empty"},
      {"a sprite, by its top and left",
       [](Description& d) { d.boxes[skin::kPlayPausePause].left = 151; }, true,
       "Lyrafen.ini lines 34-35: The sprite at PlayPausePause.left 151"},
      {"two buttons", [](Description& d) { d.boxes[skin::kPlayPauseBtn].left = 9; }, true,
       "Lyrafen.ini lines 26-33: PrevBtn (left 0, top 30, right 10, bottom 40) and PlayPauseBtn"},
      {"a line over the cover", [](Description& d) { d.boxes[skin::kTitle].left = 37; }, true,
       "Lyrafen.ini lines 10-13 and 22-25: Title (left 37, top 2, right 88, bottom 14) "
       "overlaps Artwork"},
      {"the bitmap", [](Description& d) { d.bitmapWidth = 60; }, true,
       "Lyrafen.ini line 5: The skin bitmap \"bg.bmp\" is 60 x 40 pixels"},
      {"the size", [](Description& d) { d.popupWidth = 0; }, true,
       "Lyrafen.ini lines 3-4: The popup is 0 x 40 pixels"},
  };
  for (const Mistake& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = SoundSkinWithLines();
    c.make(d);
    bool found = false;
    // rfind with position 0 matches only at the very start, so the line numbers must come first in
    // the text. Neighbouring ranges are merged, as 26-29 and 30-33 become 26-33, while ranges with
    // a gap stay apart, as 10-13 and 22-25.
    for (const Finding& f : skin::CheckSkin(d))
      if (f.text.rfind(c.says, 0) == 0) {
        found = true;
        EXPECT_EQ(f.problem, c.problem) << f.text;
      }
    EXPECT_TRUE(found) << "findings:\n" << Problems(skin::CheckSkin(d));
  }
}

// A box that a misspelt key leaves empty is told once, by the key's own finding; whatever
// else is wrong with it is still told.
TEST(SkinCheck, ABoxLeftEmptyByAMisspeltKeyIsNotToldAgain) {
  // With right at 0 the box runs from x 20 back to 0 and is empty; with all four values 0 it is
  // left out. Both can follow from a misspelt key. A right of 120 is a fault of its own, so the
  // flag must not silence it.
  const struct {
    const char* name;
    std::function<void(Description&)> make;
    const char* says;  // null: nothing about the box
  } cases[] = {
      {"empty", [](Description& d) { d.boxes[skin::kNextBtn].right = 0; }, nullptr},
      {"left out", [](Description& d) { d.boxes[skin::kNextBtn] = {}; }, nullptr},
      {"outside all the same", [](Description& d) { d.boxes[skin::kNextBtn].right = 120; },
       "NextBtn (left 20, top 30, right 120, bottom 40) lies partly outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = SoundSkin();
    c.make(d);
    d.misspelt[skin::kNextBtn] = true;
    std::string about;
    // SoundSkin carries no line numbers, so a finding about one box begins with the box's name and
    // can be told by a match at position 0.
    for (const Finding& f : skin::CheckSkin(d))
      if (f.text.find("NextBtn (") == 0 || f.text.find("NextBtn is") == 0) about += f.text + "\n";
    if (!c.says)
      EXPECT_EQ(about, "");
    else
      EXPECT_NE(about.find(c.says), std::string::npos) << about;
    if (c.says) continue;
    // Runs the same skin again without the flag, which shows that the silence above came from the
    // flag and not from a box that nobody would report.
    d.misspelt[skin::kNextBtn] = false;  // without the misspelling the box is told
    bool told = false;
    for (const Finding& f : skin::CheckSkin(d)) told |= f.text.find("NextBtn") == 0;
    EXPECT_TRUE(told);
  }
}

// The 2x picture is checked like the 1x one: there, a bitmap the plug-in accepts, twice the
// popup's size, each sprite inside it at twice its place and size.
TEST(SkinCheck, The2xPictureIsCheckedLikeThe1xOne) {
  // The base for each case: 320 x 80 is exactly twice the 160 x 40 bitmap, so the last sprite ends
  // right at the corner here too.
  auto with2x = [](Description& d) {
    d.bgImage2x = "sound-2x.bmp";
    d.bitmap2xFound = true;
    d.bitmap2xWidth = 320;
    d.bitmap2xHeight = 80;
  };
  // The 2x bitmap must first cover twice the popup, 200 x 80. One that does not gets that single
  // finding, even where sprites fall outside it as well. A width of 300 passes, and only RepeatOne
  // sticks out: 2 x 150 + 20 = 320.
  const struct {
    const char* name;
    std::function<void(Description&)> make;
    const char* says;  // the whole finding about the 2x picture; null: none
  } cases[] = {
      {"twice the sound skin", [](Description&) {}, nullptr},
      {"no 2x picture named",
       [](Description& d) {
         d.bgImage2x.clear();
         d.bitmap2xFound = false;
       },
       nullptr},
      {"not found",
       [](Description& d) {
         d.bitmap2xFound = false;
         d.bitmap2xCheck.verdict = kSkinBitmapUnreadable;
       },
       "Lyrafen.ini line 6: The 2x skin bitmap \"sound-2x.bmp\" (BgImage.2x) was not found or "
       "is not a Windows bitmap: at 175 % and above the popup draws BgImage enlarged instead, "
       "less sharp."},
      {"refused by the plug-in's check",
       [](Description& d) {
         d.bitmap2xFound = false;
         d.bitmap2xCheck.verdict = kSkinNotABitmap;
       },
       "Lyrafen.ini line 6: The 2x skin bitmap \"sound-2x.bmp\" (BgImage.2x) is not a Windows "
       "bitmap file: at 175 % and above the popup draws BgImage enlarged instead, less sharp."},
      {"the 1x size", [](Description& d) { d.bitmap2xWidth = 160; },
       "Lyrafen.ini line 6: The 2x skin bitmap \"sound-2x.bmp\" is 160 x 80 pixels, smaller "
       "than twice the 100 x 40 popup: at 175 % and above the popup draws BgImage enlarged "
       "instead, less sharp. Make the 2x bitmap at least 200 x 80, the 1x one drawn at twice "
       "its size."},
      {"a row short", [](Description& d) { d.bitmap2xHeight = 79; },
       "Lyrafen.ini line 6: The 2x skin bitmap \"sound-2x.bmp\" is 320 x 79 pixels, smaller "
       "than twice the 100 x 40 popup: at 175 % and above the popup draws BgImage enlarged "
       "instead, less sharp. Make the 2x bitmap at least 200 x 80, the 1x one drawn at twice "
       "its size."},
      {"a sprite past it",
       [](Description& d) { d.bitmap2xWidth = 300; },
       "Lyrafen.ini lines 58-59: The sprite at RepeatOne.left 150, RepeatOne.top 30 is at x "
       "300, y 60 in the 2x skin bitmap \"sound-2x.bmp\" and twice as large as RepeatBtn (20 x "
       "20), so it would reach to x 320, y 80, outside that 300 x 80 bitmap: at 175 % and "
       "above that button does not show the sprite as drawn. Draw the sprite at twice its "
       "place."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = SoundSkinWithLines();
    // Has to run before make, which takes away or shrinks what is set here.
    with2x(d);
    c.make(d);
    std::string about2x;
    for (const Finding& f : skin::CheckSkin(d))
      if (f.text.find("2x") != std::string::npos) {
        EXPECT_TRUE(f.problem) << f.text;
        about2x += f.text + "\n";
      }
    // Compares the whole collected text, not a piece of it, so a second finding about the 2x
    // picture fails the case. The line break matches the one added to each finding above.
    EXPECT_EQ(about2x, c.says ? std::string(c.says) + "\n" : "");
  }
}

}  // namespace
