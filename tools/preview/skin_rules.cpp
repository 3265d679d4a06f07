/*
 * Turns a skin's description into findings in plain sentences, each led by the lines of
 * Lyrafen.ini it comes from. CheckSkin drives it: popup size, pictures, boxes, sprites,
 * overlapping buttons, then text over other boxes, all added to one list that ProblemsFirst
 * finally reorders. The helpers read no files; sizes, verdicts and line numbers must already be in
 * the Description. Boxes are half-open throughout: right and bottom are the first pixels outside.
 * An empty box is reported once and then kept out of the sprite and overlap checks.
 */
#include "skin_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "picture_limits.h"

namespace skin {
namespace {

// Indexed by Member, so the order must follow the enum. ReadSkin builds the ini keys from these
// names: \"Title\" gives \"Title.top\", and a changed name would read another key.
const char* const kNames[kMemberCount] = {
    "Title",   "Artist",       "Album",          "Artwork", "PrevBtn",
    "PlayPauseBtn", "PlayPausePause", "NextBtn", "RandomBtn", "RandomOn",
    "RepeatBtn", "RepeatAll",  "RepeatOne"};

// The order has a meaning: where two buttons overlap, CheckSkin says the press goes to the one
// listed first here.
const Member kButtons[] = {kPrevBtn, kPlayPauseBtn, kNextBtn, kRandomBtn, kRepeatBtn};

// The attribute lets the compiler check the arguments against the format: argument 1 is the
// format, the values start at 2. A std::string can't be passed, so callers hand over c_str().
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Room for 511 characters and the terminator; vsnprintf cuts what is longer instead of writing
  // past the end.
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// "Lyrafen.ini line 12: ", "Lyrafen.ini lines 20-23: ", "Lyrafen.ini lines 4, 9 and 20-23: ";
// empty when none of the values comes from the file.
std::string LinesPrefix(std::vector<int> lines) {
  std::vector<int> sorted;
  for (int line : lines)
    if (line > 0) sorted.push_back(line);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) return "";
  std::vector<std::string> runs;
  for (size_t i = 0; i < sorted.size();) {
    // Stretches the run while the next line follows directly; i then jumps past it, so each line
    // lands in exactly one run.
    size_t end = i;
    while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1) ++end;
    runs.push_back(std::to_string(sorted[i]) +
                   (end > i ? "-" + std::to_string(sorted[end]) : std::string()));
    i = end + 1;
  }
  // Singular or plural goes by the number of lines, not of runs: \"20-23\" is one run but needs
  // \"lines\".
  std::string text = sorted.size() == 1 ? "Lyrafen.ini line " : "Lyrafen.ini lines ";
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) text += i + 1 == runs.size() ? " and " : ", ";
    text += runs[i];
  }
  return text + ": ";
}

std::vector<int> BoxLines(const Description& skin, Member member) {
  const int* sides = skin.lines.boxes[member];
  return std::vector<int>(sides, sides + kSideCount);
}

// The two boxes may share lines or interleave; LinesPrefix sorts that out.
std::vector<int> BothBoxes(const Description& skin, Member a, Member b) {
  std::vector<int> lines = BoxLines(skin, a), more = BoxLines(skin, b);
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

std::string Describe(Member member, const Box& box) {
  return Format("%s (left %d, top %d, right %d, bottom %d)", MemberName(member), box.left,
                box.top, box.right, box.bottom);
}

// Tells a member left out on purpose from one with a mistaken box: 10, 10, 10, 10 is just as empty
// but not all zero, and CheckBox reports it as a problem.
bool AllZero(const Box& box) {
  return box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0;
}

// What a box that does not fit the popup leaves out, named by the edges it crosses.
std::string EdgesCrossed(const Box& box, int width, int height) {
  // Reaching the popup's edge is still inside: in a popup 225 wide, right 225 fits and 226
  // crosses. A box from -5 to 230 gives \"left and right\".
  std::string edges;
  auto add = [&edges](const char* edge) {
    if (!edges.empty()) edges += " and ";
    edges += edge;
  };
  if (box.left < 0) add("left");
  if (box.top < 0) add("top");
  if (box.right > width) add("right");
  if (box.bottom > height) add("bottom");
  return edges;
}

// The default is right for buttons because CheckSkin passes no sprite origins to CheckBox.
const char* WhatItHolds(Member member) {
  switch (member) {
    case kTitle: return "the title line";
    case kArtist: return "the artist line";
    case kAlbum: return "the album line";
    case kArtwork: return "the cover";
    default: return "the button";
  }
}

void CheckBox(const Description& skin, Member member, std::vector<Finding>& out) {
  // A member marked as misspelt gets no finding for being left out or empty, but a box that still
  // has a size goes through the checks below.
  const Box& box = skin.boxes[member];
  const std::string at = LinesPrefix(BoxLines(skin, member));
  if (skin.misspelt[member] && (AllZero(box) || box.Width() <= 0 || box.Height() <= 0)) return;
  // Must come before the test for an empty box, which an all-zero one would also meet: leaving a
  // member out is a note, not a problem.
  if (AllZero(box)) {
    out.push_back({false, at + Format("%s is left out (all four values 0): %s will not be "
                                      "shown%s.",
                                      MemberName(member), WhatItHolds(member),
                                      member >= kPrevBtn ? " and cannot be pressed" : "")});
    return;
  }
  if (box.Width() <= 0 || box.Height() <= 0) {
    out.push_back({true, at + Format("%s is empty: right must be greater than left and bottom "
                                     "greater than top, so %s will not be shown.",
                                     Describe(member, box).c_str(), WhatItHolds(member))});
    return;
  }
  // No return follows this finding, so a cover box past the edge can get the size note below as
  // well.
  std::string edges = EdgesCrossed(box, skin.popupWidth, skin.popupHeight);
  if (!edges.empty())
    out.push_back({true, at + Format("%s lies partly outside the %d x %d popup (past its %s "
                                     "edge): that part will not be seen%s.",
                                     Describe(member, box).c_str(), skin.popupWidth,
                                     skin.popupHeight, edges.c_str(),
                                     member >= kPrevBtn ? " and cannot be pressed" : "")});
  // The comparison with member >= kPrevBtn above and this one rest on the enum's order, with the
  // four display members ahead of the buttons. Here a box larger than the cover in either
  // direction is told as showing the skin, even if it is smaller in the other.
  if (member == kArtwork && (box.Width() != kCoverSize || box.Height() != kCoverSize))
    out.push_back({false, at + Format("%s is %d x %d pixels; the cover is always %d x %d, so "
                                      "%s.",
                                      Describe(member, box).c_str(), box.Width(), box.Height(),
                                      kCoverSize, kCoverSize,
                                      box.Width() > kCoverSize || box.Height() > kCoverSize
                                          ? "the skin shows beside it"
                                          : "the cover is cut off")});
}

// A sprite is copied from the 1x picture at its place, and from the 2x one at twice its place
// and size: it must lie inside each.
void CheckSprite(const Description& skin, Member sprite, int scale, std::vector<Finding>& out) {
  // A sprite origin gives a place but no size; the size is that of the button it is drawn on.
  Member button = ButtonOfSprite(sprite);
  const Box& place = skin.boxes[button];
  const Box& origin = skin.boxes[sprite];
  if (place.Width() <= 0 || place.Height() <= 0) return;  // nothing is copied
  const int width = scale == 1 ? skin.bitmapWidth : skin.bitmap2xWidth;
  const int height = scale == 1 ? skin.bitmapHeight : skin.bitmap2xHeight;
  // Widened before multiplying, since the ini can hold any int and twice 2000000000 does not fit
  // in one. For a sprite at left 225 and a button 20 wide, scale 2 gives left 450 and right 490,
  // so the 2x picture must be at least 490 wide.
  const long long left = (long long)origin.left * scale, top = (long long)origin.top * scale;
  const long long right = left + (long long)place.Width() * scale;
  const long long bottom = top + (long long)place.Height() * scale;
  if (left >= 0 && top >= 0 && right <= width && bottom <= height) return;
  // Just top and left are named, as the sprite's right and bottom play no part in the copy.
  const int* lines = skin.lines.boxes[sprite];
  const std::string at = LinesPrefix({lines[kTopSide], lines[kLeftSide]});
  if (scale == 1) {
    out.push_back({true, at + Format("The sprite at %s.left %d, %s.top %d is as large as %s "
                                     "(%d x %d), so it would reach to x %lld, y %lld, outside "
                                     "the %d x %d skin bitmap.",
                                     MemberName(sprite), origin.left, MemberName(sprite),
                                     origin.top, MemberName(button), place.Width(),
                                     place.Height(), right, bottom, width, height)});
    return;
  }
  out.push_back({true, at + Format("The sprite at %s.left %d, %s.top %d is at x %lld, y %lld "
                                   "in the 2x skin bitmap \"%s\" and twice as large as %s "
                                   "(%d x %d), so it would reach to x %lld, y %lld, outside that "
                                   "%d x %d bitmap: at 175 %% and above that button does not "
                                   "show the sprite as drawn. Draw the sprite at twice its "
                                   "place.",
                                   MemberName(sprite), origin.left, MemberName(sprite),
                                   origin.top, left, top, skin.bgImage2x.c_str(),
                                   MemberName(button), place.Width() * 2, place.Height() * 2,
                                   right, bottom, width, height)});
}

// RLE8 on 8 bits or RLE4 on 4: a run-length bitmap refused for its size or direction.
bool IsRunLength(const SkinBitmapCheck& c) {
  return (c.compression == 1 && c.bitsPerPixel == 8) || (c.compression == 2 && c.bitsPerPixel == 4);
}

// What the popup does without a picture: the 1x one leaves it plain, the 2x one leaves it
// to BgImage, enlarged.
struct Picture {
  const char* subject;  // "The skin bitmap", "The 2x skin bitmap"
  const char* key;      // "BgImage", "BgImage.2x"
  const char* instead;  // what the popup shows in its place
  const char* notFound; // what follows "was not found or is not a Windows bitmap: "
};
// The third text ends the sentences about a refused file, the fourth the one about a file that was
// not found. They differ for this picture and are the same for the 2x one.
const Picture kPicture1x = {"The skin bitmap", "BgImage",
                            "the popup will show a plain dark background instead",
                            "the popup will have no background"};
const Picture kPicture2x = {"The 2x skin bitmap", "BgImage.2x",
                            "at 175 % and above the popup draws BgImage enlarged instead, less "
                            "sharp",
                            "at 175 % and above the popup draws BgImage enlarged instead, less "
                            "sharp"};

// Why a bitmap is not there for the popup: the plug-in's own reason when it refused the file,
// else that it was not found or could not be loaded.
std::string BitmapMissing(const Picture& p, const std::string& file, const SkinBitmapCheck& c) {
  // Expects a picture that did not load; the verdict then picks the sentence. The height is
  // negative for rows stored from the top down, so -300 is shown as 300.
  const char* name = file.c_str();
  const char* plain = p.instead;
  unsigned long long rows = (unsigned long long)(c.height < 0 ? -c.height : c.height);
  switch (c.verdict) {
    case kSkinNotABitmap:
      return Format("%s \"%s\" (%s) is not a Windows bitmap file: %s.", p.subject, name, p.key,
                    plain);
    case kSkinHeaderCutOff:
      return Format("%s \"%s\" is cut off: its header needs %llu bytes, the file holds %llu; "
                    "%s.",
                    p.subject, name, (unsigned long long)c.headerBytes,
                    (unsigned long long)c.fileSize, plain);
    case kSkinPixelsCutOff:
      return Format("%s \"%s\" is cut off: its header promises %llu bytes of pixels, the file "
                    "holds %llu; %s.",
                    p.subject, name, (unsigned long long)c.pixelBytes,
                    (unsigned long long)c.PixelBytesHeld(), plain);
    case kSkinSizeOutOfRange:
      return Format("%s \"%s\" says it is %d x %llu pixels: a skin bitmap must be at least "
                    "1 x 1 and at most %llu pixels in all, so %s.",
                    p.subject, name, c.width, rows, (unsigned long long)kMaxPicturePixels, plain);
    case kSkinUnsupportedFormat:
      // The order of these three cases decides what is told: a run-length file that is both
      // top-down and without an image size gets the first sentence alone. What is not run-length
      // falls to the general one, with its header values.
      if (IsRunLength(c) && c.height < 0)
        return Format("%s \"%s\" is run-length compressed with its rows from the top down, "
                      "which Windows does not read: save it again, or as an uncompressed "
                      "Windows bitmap of 24 bits a pixel. Until then %s.",
                      p.subject, name, plain);
      if (IsRunLength(c) && c.pixelBytes == 0)
        return Format("%s \"%s\" is run-length compressed, but its header does not say how "
                      "many bytes the compressed pixels take (its image size is 0): save it "
                      "again, or as an uncompressed Windows bitmap of 24 bits a pixel. Until "
                      "then %s.",
                      p.subject, name, plain);
      return Format("%s \"%s\" is stored in a way the popup does not read (a %u-byte header, "
                    "%u bits a pixel, compression type %u): save it as an uncompressed Windows "
                    "bitmap of 24 bits a pixel. Until then %s.",
                    p.subject, name, c.infoHeaderSize, c.bitsPerPixel, c.compression, plain);
    // Also takes a file whose header passed the check but which Windows then failed to load.
    default:
      return Format("%s \"%s\" (%s) was not found or is not a Windows bitmap: %s.", p.subject,
                    name, p.key, p.notFound);
  }
}

// Red sits in the lowest byte, as in a COLORREF: 0xFF8000 is red 0, green 128, blue 255.
std::string ColourWords(uint32_t colour) {
  std::string words = Format("red %u, green %u, blue %u", colour & 0xFF, colour >> 8 & 0xFF,
                             colour >> 16 & 0xFF);
  if (colour == 0xFFFFFF) return "white (" + words + ")";
  if (colour == 0) return "black (" + words + ")";
  return words;
}

// What the popup shows where the bitmap does not reach: the class's background, Windows'
// window colour, unless that colour is the key.
std::string PictureTooSmall(const Description& skin) {
  // The window colour is the one ReadSkin took from this system, hence \"here\" in both sentences.
  // When it equals the key, the uncovered part vanishes instead of showing that colour.
  std::string shown =
      skin.windowColor == skin.transparentColor
          ? "the rest of the popup has Windows' window colour, " + ColourWords(skin.windowColor) +
                " here, which is the colour key, so it is see-through"
          : "the rest of the popup shows Windows' window colour instead, " +
                ColourWords(skin.windowColor) + " here (it follows the colour scheme)";
  return Format("The skin bitmap \"%s\" is %d x %d pixels, smaller than the %d x %d popup, "
                "whose background is copied from its top-left corner: %s. Make the bitmap at "
                "least %d x %d.",
                skin.bgImage.c_str(), skin.bitmapWidth, skin.bitmapHeight, skin.popupWidth,
                skin.popupHeight, shown.c_str(), skin.popupWidth, skin.popupHeight);
}

std::string AlphaIgnored(const Description& skin) {
  return Format("The skin bitmap \"%s\" has an alpha channel that makes %llu of its pixels "
                "partly or wholly see-through, but the popup ignores alpha and shows them "
                "solid. Only pixels of exactly the colour key (TransparentColor, %s) are "
                "see-through: paint what should not show in that colour.",
                skin.bgImage.c_str(), (unsigned long long)skin.seeThroughAlphaPixels,
                ColourWords(skin.transparentColor).c_str());
}

// Boxes that merely touch do not overlap: 10-30 and 30-50 share no pixel. An empty box inside
// another would pass this test (20-20 within 10-30), so callers must rule out empty boxes first.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The 2x picture: there, accepted by the plug-in's check, and twice the popup's size, since
// the popup at 2x copies its background from the picture's top-left corner. True when the
// popup uses it.
bool CheckPicture2x(const Description& skin, std::vector<Finding>& out) {
  const std::string at = LinesPrefix({skin.lines.bgImage2x});
  if (!skin.bitmap2xFound) {
    out.push_back({true, at + BitmapMissing(kPicture2x, skin.bgImage2x, skin.bitmap2xCheck)});
    return false;
  }
  // A 225 x 85 popup needs 450 x 170. A larger picture is fine, and that is where sprites find
  // room beside the background.
  const int width = skin.popupWidth * 2, height = skin.popupHeight * 2;
  if (skin.bitmap2xWidth >= width && skin.bitmap2xHeight >= height) return true;
  out.push_back({true, at + Format("The 2x skin bitmap \"%s\" is %d x %d pixels, smaller "
                                   "than twice the %d x %d popup: at 175 %% and above the "
                                   "popup draws BgImage enlarged instead, less sharp. Make the "
                                   "2x bitmap at least %d x %d, the 1x one drawn at twice its "
                                   "size.",
                                   skin.bgImage2x.c_str(), skin.bitmap2xWidth,
                                   skin.bitmap2xHeight, skin.popupWidth, skin.popupHeight, width,
                                   height)});
  return false;
}

}  // namespace

// The text is static, so the pointer stays valid. The index is not checked: kMemberCount itself
// must not be passed.
const char* MemberName(Member member) { return kNames[member]; }

bool IsSpriteOrigin(Member member) {
  return member == kPlayPausePause || member == kRandomOn || member == kRepeatAll ||
         member == kRepeatOne;
}

// The default stands for both repeat sprites, but would also answer for a member that is no
// sprite; ask IsSpriteOrigin first.
Member ButtonOfSprite(Member sprite) {
  switch (sprite) {
    case kPlayPausePause: return kPlayPauseBtn;
    case kRandomOn: return kRandomBtn;
    default: return kRepeatBtn;
  }
}

std::vector<Finding> CheckSkin(const Description& skin) {
  std::vector<Finding> all;
  const std::string image = LinesPrefix({skin.lines.bgImage});
  // The checks go on after this finding, so one run tells the skin's maker about the remaining
  // mistakes too.
  if (skin.popupWidth <= 0 || skin.popupHeight <= 0)
    all.push_back({true, LinesPrefix({skin.lines.popupWidth, skin.lines.popupHeight}) +
                             Format("The popup is %d x %d pixels: PopupWindow.width and "
                                    "PopupWindow.height must both be above 0.",
                                    skin.popupWidth, skin.popupHeight)});
  // Size is compared just for a picture that was loaded; without one the width and height say
  // nothing.
  if (!skin.bitmapFound)
    all.push_back({true, image + BitmapMissing(kPicture1x, skin.bgImage, skin.bitmapCheck)});
  else if (skin.bitmapWidth < skin.popupWidth || skin.bitmapHeight < skin.popupHeight)
    all.push_back({true, image + PictureTooSmall(skin)});
  // Kept apart from the chain above, because a picture that is too small can have ignored alpha as
  // well.
  if (skin.bitmapFound && skin.seeThroughAlphaPixels > 0)
    all.push_back({true, image + AlphaIgnored(skin)});
  // A 2x picture the popup does not use is told once, without its sprites.
  const bool uses2x = !skin.bgImage2x.empty() && CheckPicture2x(skin, all);
  // Sprite origins are passed over: they give a place in the picture, not in the popup, so the
  // popup's edges do not apply to them.
  for (int m = 0; m < kMemberCount; ++m)
    if (!IsSpriteOrigin(Member(m))) CheckBox(skin, Member(m), all);
  // Each scale is checked against its own picture, so a sprite can be fine in one and outside the
  // other, or be told twice.
  for (int scale : {1, 2}) {
    if (scale == 1 ? skin.bitmapFound : uses2x)
      for (int m = 0; m < kMemberCount; ++m)
        if (IsSpriteOrigin(Member(m))) CheckSprite(skin, Member(m), scale, all);
  }
  // Starting j after i takes each pair once, ten for five buttons, and keeps the button that gets
  // the press in i.
  for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i)
    for (size_t j = i + 1; j < sizeof kButtons / sizeof kButtons[0]; ++j) {
      const Box& a = skin.boxes[kButtons[i]];
      const Box& b = skin.boxes[kButtons[j]];
      if (a.Width() > 0 && a.Height() > 0 && b.Width() > 0 && b.Height() > 0 && Overlap(a, b))
        all.push_back({true, LinesPrefix(BothBoxes(skin, kButtons[i], kButtons[j])) +
                                 Format("%s and %s overlap: a press where they meet goes to %s.",
                                        Describe(kButtons[i], a).c_str(),
                                        Describe(kButtons[j], b).c_str(),
                                        MemberName(kButtons[i]))});
    }
  // The lines are drawn last, over the cover and the buttons' looks.
  for (Member text : {kTitle, kArtist, kAlbum}) {
    // An empty line shows nothing, so it can't cover anything. It was already dealt with in
    // CheckBox.
    const Box& t = skin.boxes[text];
    if (t.Width() <= 0 || t.Height() <= 0) continue;
    for (Member under : {kArtwork, kPrevBtn, kPlayPauseBtn, kNextBtn, kRandomBtn, kRepeatBtn}) {
      const Box& u = skin.boxes[under];
      // The same goes for an empty box underneath. Text over text is not looked at, as the inner
      // list holds the cover and the buttons.
      if (u.Width() <= 0 || u.Height() <= 0 || !Overlap(t, u)) continue;
      all.push_back({true, LinesPrefix(BothBoxes(skin, text, under)) +
                               Format("%s overlaps %s: %s is drawn over %s there. Move the "
                                      "boxes apart.",
                                      Describe(text, t).c_str(), Describe(under, u).c_str(),
                                      WhatItHolds(text),
                                      under == kArtwork ? "the cover" : "the button")});
    }
  }
  return ProblemsFirst(all);
}

// Goes through the findings twice, problems first and notes second, which keeps the order within
// each group: note 1, problem A, note 2, problem B becomes A, B, 1, 2.
std::vector<Finding> ProblemsFirst(const std::vector<Finding>& findings) {
  std::vector<Finding> sorted;
  for (bool problem : {true, false})
    for (const Finding& f : findings)
      if (f.problem == problem) sorted.push_back(f);
  return sorted;
}

}  // namespace skin
