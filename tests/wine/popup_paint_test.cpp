// The popup's paint and buttons, on real pixels. Each test writes a skin bitmap in which the
// background, every button's resting look and every sprite carry their own colours, and a
// Lyrafen.ini that lays out all thirteen rectangles, so a capture of the popup shows what
// each copy took and where it put it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "cover_paths.h"
#include "cover_watch.h"
#include "fake_player.h"
#include "host_double.h"
#include "pixel_probe.h"
#include "test_bridges/bridge_calls.h"

using hostdouble::PixelImage;

namespace {

constexpr int kPopupWidth = 240;
constexpr int kPopupHeight = 100;
// Rows 0 to 99 are the popup's own face and rows 100 to 129 hold the sprites, so a sprite 20 high
// at row 105 ends at row 124, inside the bitmap.
constexpr int kSkinHeight = 130;  // the sprites lie below the background

// The checks compare colours exactly, so each region needs a colour no neighbour shares; two equal
// ones would let a copy from the wrong place pass.
constexpr COLORREF kBackground = RGB(0, 80, 0);
constexpr COLORREF kArtworkSkin = RGB(60, 60, 0);
constexpr COLORREF kSpriteStrip = RGB(90, 90, 90);  // around the sprites
// The odd pixel fixes where a copy starts: if the source or target is off by one, the corner turns
// up in the wrong place or not at all, which a flat sprite would show less plainly.
constexpr COLORREF kSpriteCorner = RGB(1, 2, 3);    // each sprite's top-left pixel
constexpr COLORREF kFontColor = RGB(250, 240, 10);
constexpr COLORREF kPlainBackground = RGB(32, 32, 36);

// Resting looks of the five buttons, in table order, and the four sprites.
constexpr COLORREF kPrevLook = RGB(180, 30, 30);
constexpr COLORREF kPlayLook = RGB(30, 180, 30);
constexpr COLORREF kNextLook = RGB(30, 30, 180);
constexpr COLORREF kRandomLook = RGB(180, 180, 30);
constexpr COLORREF kRepeatLook = RGB(30, 180, 180);
constexpr COLORREF kPauseSprite = RGB(240, 100, 0);
constexpr COLORREF kShuffleSprite = RGB(100, 0, 240);
constexpr COLORREF kRepeatAllSprite = RGB(0, 240, 100);
constexpr COLORREF kRepeatOneSprite = RGB(240, 0, 100);

// Both sides of each comparison read these rectangles: WriteSkin puts them into the settings and
// the bitmap, Expected builds the wanted picture from them. A test that changes one must do so
// before Start, or the running popup and the expectation part ways.
struct Layout {
  RECT title = {85, 4, 235, 30};  // tall, so that vertical centring shows
  RECT artist = {85, 32, 235, 48};
  RECT album = {85, 50, 200, 66};
  RECT artwork = {5, 5, 80, 80};
  RECT prev = {90, 74, 110, 94};
  RECT playPause = {115, 74, 135, 94};
  RECT next = {140, 74, 160, 94};
  RECT random = {165, 74, 185, 94};
  RECT repeat = {190, 74, 210, 94};
  // Sprite origins; their right and bottom are deliberately nonsense, as they count nowhere.
  RECT playPausePause = {5, 105, 1, 1};
  RECT randomOn = {35, 105, 1, 1};
  RECT repeatAll = {65, 105, 1, 1};
  RECT repeatOne = {95, 105, 1, 1};
  bool skin = true;  // false: BgImage names a file that is not there
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Builds a rectangle from origin and size, with right and bottom exclusive as Win32 has them:
// At(5, 105, 20, 20) covers columns 5 to 24.
RECT At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// A COLORREF keeps red in its lowest byte, so the text reads blue, green, red: RGB(240, 100, 0)
// prints as 0064F0.
std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// Later fills cover earlier ones, so where two buttons overlap the one filled later shows.
// Expected starts from the same picture, so an overlap is alike on both sides.
PixelImage MakeSkin(const Layout& layout) {
  PixelImage skin(kPopupWidth, kSkinHeight, kBackground);
  skin.Fill(At(0, kPopupHeight, kPopupWidth, kSkinHeight - kPopupHeight), kSpriteStrip);
  skin.Fill(layout.artwork, kArtworkSkin);
  skin.Fill(layout.prev, kPrevLook);
  skin.Fill(layout.playPause, kPlayLook);
  skin.Fill(layout.next, kNextLook);
  skin.Fill(layout.random, kRandomLook);
  skin.Fill(layout.repeat, kRepeatLook);
  struct {
    // References into the caller's layout, which outlives this local table; each entry pairs a
    // sprite's origin with the button that gives it its size.
    const RECT& origin;
    const RECT& button;
    COLORREF color;
  } sprites[] = {{layout.playPausePause, layout.playPause, kPauseSprite},
                 {layout.randomOn, layout.random, kShuffleSprite},
                 {layout.repeatAll, layout.repeat, kRepeatAllSprite},
                 {layout.repeatOne, layout.repeat, kRepeatOneSprite}};
  for (const auto& s : sprites) {
    // The size comes from the button because the sprite rectangle has none to offer: {5, 105, 1,
    // 1} would be -4 wide. With a 20 x 20 button the pause sprite covers columns 5 to 24 and rows
    // 105 to 124.
    skin.Fill(At(s.origin.left, s.origin.top, Width(s.button), Height(s.button)), s.color);
    // A button of no size has a sprite without pixels, so there is no corner to mark.
    if (Width(s.button) > 0 && Height(s.button) > 0)
      skin.Set(s.origin.left, s.origin.top, kSpriteCorner);
  }
  return skin;
}

// The popup as the paint should leave it outside the text boxes: the skin's background with
// the given looks copied over their buttons.
struct Looks {
  // Which sprites are to lie over the resting buttons; an empty initialiser means none. The repeat
  // looks share one button, and the tests set at most one of them.
  bool pause, shuffle, repeatAll, repeatOne;
};

// The text boxes hold bare skin here, since the lines' glyphs depend on the font. Callers
// therefore pass TextBoxes() to ExpectPixels as the areas to skip and check the text by other
// means.
PixelImage Expected(const Layout& layout, Looks looks) {
  PixelImage skin = MakeSkin(layout);
  PixelImage popup(kPopupWidth, kPopupHeight, 0);
  for (int y = 0; y < kPopupHeight; ++y)
    for (int x = 0; x < kPopupWidth; ++x) popup.Set(x, y, skin.At(x, y));
  // Reads from the untouched skin and writes to the popup, so one copy never feeds another. The
  // loop bounds are the button's size, and an empty button gets nothing.
  auto copy = [&](const RECT& origin, const RECT& button) {
    for (int y = 0; y < Height(button); ++y)
      for (int x = 0; x < Width(button); ++x)
        popup.Set(button.left + x, button.top + y, skin.At(origin.left + x, origin.top + y));
  };
  if (looks.pause) copy(layout.playPausePause, layout.playPause);
  if (looks.shuffle) copy(layout.randomOn, layout.random);
  if (looks.repeatAll) copy(layout.repeatAll, layout.repeat);
  if (looks.repeatOne) copy(layout.repeatOne, layout.repeat);
  return popup;
}

// Left and top belong to the rectangle, right and bottom do not: for 115 to 135, column 134 is
// inside and 135 is outside.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Every pixel outside `skip` as expected; reports how many differ and the first of them.
void ExpectPixels(const PixelImage& actual, const PixelImage& expected,
                  const std::vector<RECT>& skip = {}) {
  // Comparing pixel by pixel makes sense only for equal sizes. A failed ASSERT leaves just this
  // helper, so the calling test still goes on.
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      bool skipped = false;
      for (const RECT& r : skip) skipped = skipped || Inside(r, x, y);
      if (skipped || actual.At(x, y) == expected.At(x, y)) continue;
      // Only the first difference in reading order is put into words; the rest are counted, which
      // keeps a wholly wrong picture from flooding the log.
      if (wrong++ == 0)
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") got " +
                Hex(actual.At(x, y)) + ", expected " + Hex(expected.At(x, y));
    }
  EXPECT_EQ(wrong, 0) << "pixels differ, first " << first;
}

// Counts exact matches only, so edge pixels that text smoothing blends with the background are
// left out.
int CountColor(const PixelImage& image, const RECT& area, COLORREF color) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += image.At(x, y) == color;
  return n;
}

// Bounds of the pixels in `area` that differ from `background`; empty when none do.
RECT InkBounds(const PixelImage& image, const RECT& area, COLORREF background) {
  // Starts inside out so that the first differing pixel sets all four sides. With none, the title
  // box yields {235, 30, 85, 4}, whose top is not above its bottom; callers test for that or get a
  // negative width.
  RECT ink = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (image.At(x, y) != background) {
        if (x < ink.left) ink.left = x;
        if (y < ink.top) ink.top = y;
        // The right and bottom sides are exclusive, hence the one added to the last inked column
        // and row.
        if (x + 1 > ink.right) ink.right = x + 1;
        if (y + 1 > ink.bottom) ink.bottom = y + 1;
      }
  return ink;
}

// Writes four keys per rectangle, such as PrevBtn.left=90, into whichever section was opened last;
// WriteSkin calls it after the skin's section header.
void WriteRect(FILE* ini, const char* name, const RECT& r) {
  fprintf(ini, "%s.top=%ld\n%s.left=%ld\n%s.bottom=%ld\n%s.right=%ld\n", name, r.top, name, r.left,
          name, r.bottom, name, r.right);
}

// GetTempPathW returns the length without the terminator. On failure that is 0, the folder stays
// empty and the bare file name is returned.
std::wstring CoverFile() {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  std::wstring path(folder, n);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + kCoverBitmapName;
}

// Counts the popup's paint messages by standing in front of its window procedure.
WNDPROC popupProc = nullptr;
// Kept outside the fixture because a window procedure is a plain function with no way to reach the
// test object.
int paintCount = 0;
// Counts the message and then passes it on, so the popup still paints and validates itself.
// CallWindowProcA is used because the value SetWindowLongPtrA hands back need not be a plain
// function address.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++paintCount;
  return CallWindowProcA(popupProc, window, message, wParam, lParam);
}

// A test first sets the layout, the bridge and the fake player as it needs them, then calls Start,
// then acts and compares captures. TearDown undoes all of it even when an ASSERT ended the test
// early.
class PopupPaint : public testing::Test {
 protected:
  void TearDown() override { Stop(); }

  // Cleanup as the host does it, and the folders as they were.
  void Stop() {
    fakeplayer::Uninstall();
    // The window gets its own procedure back while it still exists, before the cleanup below takes
    // it away. popupProc is null unless CountPaints has run.
    if (popup && popupProc) SetWindowLongPtrA(popup, GWLP_WNDPROC, LONG_PTR(popupProc));
    popupProc = nullptr;
    popup = nullptr;
    // Without a handler, as after a start that failed early, there is nothing to clean up and the
    // calls are skipped.
    if (host.handler) {
      host.HandlerCleanup();
      host.EntryCleanup();
    }
    host.Unload();
    DeleteFileW(CoverFile().c_str());
    // Leave the Plug-ins folder as other test programs expect it: no settings, no skin.
    DeleteFileA((hostdouble::PluginsFolder() + "Lyrafen.ini").c_str());
    DeleteFileA((hostdouble::PluginsFolder() + "bg.bmp").c_str());
    // The real bridge is copied back after the unload, because Windows does not let a DLL file be
    // overwritten while it is loaded.
    if (bridgeRemoved)
      hostdouble::CopyFromBin("Pictavo.dll", hostdouble::PluginsFolder() + "Pictavo.dll");
    bridgeRemoved = false;
  }

  // Has to run before the host starts the plug-in. Its ASSERTs leave only this function, so Start
  // carries on to the host even when a file could not be written.
  void WriteSkin() {
    const std::string plugins = hostdouble::PluginsFolder();
    // A bitmap left by an earlier run goes first, so with layout.skin false neither bg.bmp nor the
    // file named in the settings exists.
    DeleteFileA((plugins + "bg.bmp").c_str());
    if (layout.skin) {
      ASSERT_TRUE(hostdouble::WriteBmp(MakeSkin(layout), plugins + "bg.bmp"));
    }
    const std::string iniPath = plugins + "Lyrafen.ini";
    FILE* ini = fopen(iniPath.c_str(), "w");
    ASSERT_NE(ini, nullptr);
    // The values keep captures steady: the popup stays visible and opaque, the fade is a single
    // step, and the long duration keeps the timer from ending the show in the middle of a test.
    fprintf(ini,
            "[General]\nStayVisible=1\nPopupDuration=600000\nPopupWindow.top=40\n"
            "PopupWindow.left=40\nOnOffAnimationSteps=1\nAlphaBlendValue=255\nskin=testskin\n"
            "[testskin]\nPopupWindow.width=%d\nPopupWindow.height=%d\nBgImage=%s\n"
            "FontColor.R=%d\nFontColor.G=%d\nFontColor.B=%d\n",
            kPopupWidth, kPopupHeight, layout.skin ? "bg.bmp" : "missing.bmp",
            GetRValue(kFontColor), GetGValue(kFontColor), GetBValue(kFontColor));
    WriteRect(ini, "Title", layout.title);
    WriteRect(ini, "Artist", layout.artist);
    WriteRect(ini, "Album", layout.album);
    WriteRect(ini, "Artwork", layout.artwork);
    WriteRect(ini, "PrevBtn", layout.prev);
    WriteRect(ini, "PlayPauseBtn", layout.playPause);
    WriteRect(ini, "PlayPausePause", layout.playPausePause);
    WriteRect(ini, "NextBtn", layout.next);
    WriteRect(ini, "RandomBtn", layout.random);
    WriteRect(ini, "RandomOn", layout.randomOn);
    WriteRect(ini, "RepeatBtn", layout.repeat);
    WriteRect(ini, "RepeatAll", layout.repeatAll);
    WriteRect(ini, "RepeatOne", layout.repeatOne);
    fclose(ini);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, iniPath.c_str());  // drop any cached copy
  }

  // Puts a counting stand-in in the bridge's place; its GetState answers what the test sets.
  void UseTestBridge(const char* dll) {
    // Set before the copy is tried, so that Stop puts the real bridge back even if the copy fails
    // halfway.
    bridgeRemoved = true;
    ASSERT_TRUE(hostdouble::CopyFromBin(dll, hostdouble::PluginsFolder() + "Pictavo.dll")) << dll;
  }

  // To be called after Start, since GetModuleHandleA finds only a DLL that is already loaded.
  // Returns null when the loaded bridge does not export the counters, so callers assert on it
  // first.
  BridgeCalls* TestBridgeCalls() {
    HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    auto calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"));
    return calls ? calls() : nullptr;
  }

  // To be called before Start, as the file of a loaded DLL cannot be deleted.
  void RemoveBridge() {
    bridgeRemoved = true;
    ASSERT_TRUE(DeleteFileA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str()));
  }

  void Start() {
    WriteSkin();
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindPopup();
    ASSERT_NE(popup, nullptr);
  }

  // Needs the window Start found. It must not run twice without the old procedure being put back
  // in between: the second call would store CountingProc as the procedure to pass on to, and it
  // would call itself without end.
  void CountPaints() {
    popupProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(popup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    paintCount = 0;
  }

  // UpdateWindow sends WM_PAINT straight to the window procedure when something is invalid, so the
  // paint is over when this returns and a capture can follow at once.
  void Repaint() {
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
  }

  PixelImage Capture() { return hostdouble::CaptureWindow(popup); }

  std::vector<RECT> TextBoxes() const { return {layout.title, layout.artist, layout.album}; }

  // Read by WriteSkin when the popup starts and by Expected afterwards, so it has to stay
  // unchanged in between.
  Layout layout;
  hostdouble::Host host;
  // Borrowed: the window belongs to the plug-in, and Stop only forgets the handle.
  HWND popup = nullptr;
  // True once the plug-ins folder may hold something other than the real bridge; Stop acts on it.
  bool bridgeRemoved = false;
};

TEST_F(PopupPaint, StartUpPaintShowsTheSkinAndTheStartUpLines) {
  Start();
  PixelImage shown = Capture();
  ExpectPixels(shown, Expected(layout, {}), TextBoxes());
  // ExpectPixels skipped the boxes, so this is the check that a line was drawn in each of them.
  for (const RECT& box : TextBoxes()) EXPECT_GT(CountColor(shown, box, kFontColor), 0);
  hostdouble::WriteBmp(shown, hostdouble::StageFolder() + "popup_startup.bmp");
}

TEST_F(PopupPaint, PauseLookFollowsPlaying) {
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
  const Looks playing = {true, false, false, false};
  const Looks resting = {};

  ASSERT_EQ(host.Play(&track), 0);
  hostdouble::Flush();
  ExpectPixels(Capture(), Expected(layout, playing), TextBoxes());

  host.Send(host::kPause);
  // After pause and unpause the test paints by hand, so it claims nothing about when the popup
  // does so itself; the stop further down is captured without this call.
  Repaint();
  ExpectPixels(Capture(), Expected(layout, resting), TextBoxes());

  host.Send(host::kUnpause);
  Repaint();
  ExpectPixels(Capture(), Expected(layout, playing), TextBoxes());

  // A stop repaints the play/pause button at once.
  host.Send(host::kStop);
  ExpectPixels(Capture(), Expected(layout, resting), TextBoxes());
}

TEST_F(PopupPaint, LinesAreDrawnInTheirBoxesInTheFontColourAndClipped) {
  Start();
  host::TrackRecord track = hostdouble::MakeTrack(
      "A title far too long to fit into its box, so that the box clips it", "An artist",
      "An album whose name runs past the end of its box as well");
  host.TrackChange(&track);
  hostdouble::Flush();
  PixelImage shown = Capture();
  // This is the clipping check: a letter drawn past its box would land on skin pixels that are
  // compared exactly.
  ExpectPixels(shown, Expected(layout, {}), TextBoxes());
  for (const RECT& box : TextBoxes()) {
    SCOPED_TRACE(testing::Message() << "box at " << box.left << "," << box.top);
    // More than a stray dot or two; even the short artist line has to leave over 20 pixels in the
    // pure font colour.
    EXPECT_GT(CountColor(shown, box, kFontColor), 20);
  }
  // The long lines reach the right end of their boxes.
  EXPECT_GE(InkBounds(shown, layout.title, kBackground).right, layout.title.right - 3);
  EXPECT_GE(InkBounds(shown, layout.album, kBackground).right, layout.album.right - 3);
  hostdouble::WriteBmp(shown, hostdouble::StageFolder() + "popup_lines.bmp");
}

TEST_F(PopupPaint, LineIsCentredVerticallyInItsBox) {
  Start();
  // H reaches up and g reaches down, so the ink spans nearly the height of a line and its middle
  // stands for the line's middle.
  host::TrackRecord track = hostdouble::MakeTrack("Hg", "Hg", "Hg");
  host.TrackChange(&track);
  hostdouble::Flush();
  RECT ink = InkBounds(Capture(), layout.title, kBackground);
  ASSERT_LT(ink.top, ink.bottom) << "no title drawn";
  int inkMiddle = (ink.top + ink.bottom) / 2;
  // For the title box this is (4 + 30) / 2 = 17, so the ink's middle may lie from row 14 to 20;
  // the slack covers what the font leaves blank above and below.
  int boxMiddle = (layout.title.top + layout.title.bottom) / 2;
  EXPECT_NEAR(inkMiddle, boxMiddle, 3) << "ink rows " << ink.top << " to " << ink.bottom;
}

TEST_F(PopupPaint, AmpersandIsDrawnAsItself) {
  Start();
  // An ampersand taken as a prefix would vanish and leave "AB" with an underlined B.
  int widths[2];
  const char* titles[2] = {"AB", "A&B"};
  for (int i = 0; i < 2; ++i) {
    // Artist and album are empty, and only the title box is measured.
    host::TrackRecord track = hostdouble::MakeTrack(titles[i], "", "");
    host.TrackChange(&track);
    hostdouble::Flush();
    RECT ink = InkBounds(Capture(), layout.title, kBackground);
    widths[i] = ink.right - ink.left;
  }
  EXPECT_GT(widths[0], 0);
  // An underlined B would be no wider than a plain one, so four more columns can come only from a
  // drawn ampersand.
  EXPECT_GE(widths[1], widths[0] + 4) << "\"AB\" " << widths[0] << " px, \"A&B\" " << widths[1];
}

TEST_F(PopupPaint, CoverIsCopiedUnscaledAtTheArtworkSize) {
  UseTestBridge("test_bridge_full.dll");  // its conversion writes the cover made here
  layout.artwork = {8, 6, 68, 56};        // 60 x 50, smaller than the 75 x 75 cover
  PixelImage cover(75, 75, 0);
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 75; ++x) cover.Set(x, y, RGB(x * 3, y * 3, 77));
  const std::wstring source = hostdouble::Wide(hostdouble::StageFolder() + "next-cover.bmp");
  ASSERT_TRUE(hostdouble::WriteBmp(cover, source));
  Start();
  BridgeCalls* calls = TestBridgeCalls();
  ASSERT_NE(calls, nullptr);
  wcsncpy(calls->coverSource, source.c_str(), 299);
  // Set up before Play so that a cover which arrives quickly is not missed.
  hostdouble::CoverWatch covers;
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
  host.Play(&track);
  ASSERT_TRUE(covers.WaitForNext());
  PixelImage shown = Capture();
  PixelImage expected = Expected(layout, {true, false, false, false});
  // Only the cover's top-left 60 x 50 pixels are expected; its right 15 columns and bottom 25 rows
  // are cut off.
  for (int y = 0; y < Height(layout.artwork); ++y)
    for (int x = 0; x < Width(layout.artwork); ++x)
      expected.Set(layout.artwork.left + x, layout.artwork.top + y, cover.At(x, y));
  ExpectPixels(shown, expected, TextBoxes());
  hostdouble::WriteBmp(shown, hostdouble::StageFolder() + "popup_cover.bmp");
}

TEST_F(PopupPaint, WithoutCoverTheSkinShowsInTheArtworkBox) {
  // Both sources of a cover go: the bridge that would write one and any file an earlier test left
  // in the temporary folder.
  RemoveBridge();
  DeleteFileW(CoverFile().c_str());
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
  host.Play(&track);
  hostdouble::Flush();
  ExpectPixels(Capture(), Expected(layout, {true, false, false, false}), TextBoxes());
}

TEST_F(PopupPaint, WithoutSkinADarkBackgroundKeepsTheLinesReadable) {
  layout.skin = false;
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
  host.Play(&track);
  hostdouble::Flush();
  PixelImage shown = Capture();
  // One flat colour over the whole popup, although a track is playing: without the skin bitmap
  // there are no button looks or sprites to copy either.
  ExpectPixels(shown, PixelImage(kPopupWidth, kPopupHeight, kPlainBackground), TextBoxes());
  for (const RECT& box : TextBoxes()) EXPECT_GT(CountColor(shown, box, kFontColor), 0);
}

// Presses as the popup's window procedure gets them; a hit repaints at once, and so does a
// press beside the buttons while an earlier press is still pending.
TEST_F(PopupPaint, PressRepaintsWhileAPressIsPending) {
  Start();
  for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_RBUTTONDOWN)}) {
    SCOPED_TRACE(message == WM_LBUTTONDOWN ? "left button" : "right button");
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Band", "Record");
    host.TrackChange(&track);  // the show takes up any pending press
    hostdouble::Flush();
    CountPaints();
    // (2, 2) lies in none of the buttons. The test never calls UpdateWindow itself, so each paint
    // counted below happened within the press message.
    SendMessageA(popup, message, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(paintCount, 0) << "beside the buttons, nothing pending";
    SendMessageA(popup, message, 0, MAKELPARAM(layout.prev.left, layout.prev.top));
    EXPECT_EQ(paintCount, 1) << "on a button";
    SendMessageA(popup, message, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(paintCount, 2) << "beside the buttons, a press pending";
    host.TrackChange(&track);
    hostdouble::Flush();
    // Drops the paints that the show itself caused.
    paintCount = 0;
    SendMessageA(popup, message, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(paintCount, 0) << "beside the buttons after the show took the press";
    // Puts the popup's own procedure back, so that the next round's CountPaints does not store the
    // counting one.
    SetWindowLongPtrA(popup, GWLP_WNDPROC, LONG_PTR(popupProc));
    popupProc = nullptr;
  }
}

// The player's values that make the bridge report a state word of 0 to 11.
void SetPlayerState(fakeplayer::Player& player, int32_t word) {
  // Bit 0 is playing, bit 1 is shuffle and the rest is the repeat code. Word 7 gives state 1,
  // shuffle -1 and code 1, which is songRepeat 2.
  player.state = word & 1;
  player.shuffle = (word & 2) ? -1 : 0;
  const int32_t songRepeatForCode[3] = {0, 2, 1};  // the player's 2 is "all", code 1
  // The table has three entries, so the word must stay within 0 to 11; 12 would index past its
  // end.
  player.songRepeat = songRepeatForCode[word >> 2];
}

// Reads of PlayerState stand for state queries, as the tests expect exactly one for each paint.
int StateQueries(const fakeplayer::Player& player) {
  return player.CountCalls("PlayerState", fakeplayer::Kind::Get);
}

TEST_F(PopupPaint, StartUpPaintAsksThePlayerNothingAndDrawsNoLooks) {
  // Installed before Start so that a query made by the start-up paint would be counted.
  fakeplayer::Player& player = fakeplayer::Install();
  SetPlayerState(player, 7);  // playing, shuffle on, repeat all
  Start();
  EXPECT_EQ(StateQueries(player), 0);
  ExpectPixels(Capture(), Expected(layout, {}), TextBoxes());
  // Once the popup is ready, the same state shows its looks.
  Repaint();
  EXPECT_EQ(StateQueries(player), 1);
  // The word has its play bit set, yet no pause look is expected, because the host never reported
  // a track as playing.
  ExpectPixels(Capture(), Expected(layout, {false, true, true, false}), TextBoxes());
}

TEST_F(PopupPaint, EachStateWordShowsItsLooks) {
  fakeplayer::Player& player = fakeplayer::Install();
  Start();
  // The pause look follows what the host reported, never the play bit of the word.
  for (bool playing : {false, true}) {
    host.Send(playing ? host::kUnpause : host::kPause);
    for (int32_t word = 0; word <= 11; ++word) {
      SCOPED_TRACE(testing::Message() << "state word " << word << (playing ? ", playing" : ""));
      SetPlayerState(player, word);
      // Taken just before the paint, so queries from earlier rounds do not count.
      int queries = StateQueries(player);
      Repaint();
      EXPECT_EQ(StateQueries(player), queries + 1) << "one query per paint";
      int32_t code = word >> 2;
      Looks looks = {playing, (word & 2) != 0, code == 1, code == 2};
      ExpectPixels(Capture(), Expected(layout, looks), TextBoxes());
    }
  }
}

TEST_F(PopupPaint, EachButtonCallsItsBridgeFunctionOnPress) {
  fakeplayer::Player& player = fakeplayer::Install();
  Start();
  struct {
    const char* name;
    RECT button;
    const char* operation;
    fakeplayer::Kind kind;
  } buttons[] = {
      {"previous", layout.prev, "PreviousTrack", fakeplayer::Kind::Method},
      {"play/pause", layout.playPause, "PlayPause", fakeplayer::Kind::Method},
      {"next", layout.next, "NextTrack", fakeplayer::Kind::Method},
      {"shuffle", layout.random, "Shuffle", fakeplayer::Kind::Put},
      {"repeat", layout.repeat, "SongRepeat", fakeplayer::Kind::Put},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    // Counts afresh on every call; the checks compare with the count from before the first press.
    auto count = [&] { return player.CountCalls(b.operation, b.kind); };
    int before = count();
    const RECT& r = b.button;
    SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left, r.top));
    EXPECT_EQ(count(), before + 1) << "left press, top-left pixel";
    SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.right - 1, r.bottom - 1));
    EXPECT_EQ(count(), before + 2) << "right press, bottom-right pixel";
    SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(r.left, r.top));
    SendMessageA(popup, WM_RBUTTONUP, 0, MAKELPARAM(r.left, r.top));
    EXPECT_EQ(count(), before + 2) << "a release does nothing";
    // Both points lie in the gaps around the button: for previous they are (110, 74) and (90, 94),
    // which no neighbour covers. A hit test that included its edges would raise the count.
    SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right, r.top));
    SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left, r.bottom));
    EXPECT_EQ(count(), before + 2) << "right and bottom edges are outside";
  }
  // Presses went to their own buttons only.
  EXPECT_EQ(player.CountCalls("PreviousTrack", fakeplayer::Kind::Method), 2);
  EXPECT_EQ(player.CountCalls("NextTrack", fakeplayer::Kind::Method), 2);
}

TEST_F(PopupPaint, OverlapGoesToTheEarlierButtonAndAnEmptyButtonIsNeverHit) {
  layout.playPause = {115, 74, 140, 94};
  layout.next = {130, 74, 160, 94};  // its left part lies under play/pause
  layout.random = {0, 0, 0, 0};      // left out by the skin
  fakeplayer::Player& player = fakeplayer::Install();
  SetPlayerState(player, 2);  // shuffle on: the left-out button's look copies nothing
  Start();
  // Column 135 lies in both buttons, 115 to 140 and 130 to 160, while column 145 in the next press
  // lies in the second one only.
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(135, 80));
  EXPECT_EQ(player.CountCalls("PlayPause", fakeplayer::Kind::Method), 1);
  EXPECT_EQ(player.CountCalls("NextTrack", fakeplayer::Kind::Method), 0);
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(145, 80));
  EXPECT_EQ(player.CountCalls("NextTrack", fakeplayer::Kind::Method), 1);
  // The empty button sits at (0, 0), so a test that took right and bottom as inside would hit it
  // here.
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
  EXPECT_EQ(player.CountCalls("Shuffle", fakeplayer::Kind::Put), 0);
  ExpectPixels(Capture(), Expected(layout, {false, true, false, false}), TextBoxes());
}

TEST_F(PopupPaint, PressRepaintShowsTheStateThePlayerNowReports) {
  fakeplayer::Player& player = fakeplayer::Install();
  Start();
  // The fake's Shuffle write lands in its state, so the repaint after the press reads it.
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(layout.random.left, layout.random.top));
  EXPECT_NE(player.shuffle, 0);
  ExpectPixels(Capture(), Expected(layout, {false, true, false, false}), TextBoxes());
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(layout.repeat.left, layout.repeat.top));
  // One press leads from no repeat to repeat all, and the shuffle look stays because the fake
  // player keeps its value. No Repaint is called: the press alone brings the new look.
  ExpectPixels(Capture(), Expected(layout, {false, true, true, false}), TextBoxes());
}

TEST_F(PopupPaint, TitleLineIsBoldTheOthersAreNot) {
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Same words", "Same words", "Same words");
  host.TrackChange(&track);
  hostdouble::Flush();
  PixelImage shown = Capture();
  int title = CountColor(shown, layout.title, kFontColor);
  int artist = CountColor(shown, layout.artist, kFontColor);
  int album = CountColor(shown, layout.album, kFontColor);
  EXPECT_GT(artist, 0);
  // The same words in the same font give the same count exactly, although the album box is
  // narrower.
  EXPECT_EQ(album, artist);
  // Bold strokes cover more pixels. The margin is a tenth: with 200 pixels for the artist the
  // title needs more than 220.
  EXPECT_GT(title, artist + artist / 10) << "title " << title << " px, artist " << artist;
}

TEST_F(PopupPaint, WithoutBridgeAPressStillRepaintsAndNoLooksShow) {
  RemoveBridge();
  Start();
  CountPaints();
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(layout.random.left, layout.random.top));
  EXPECT_EQ(paintCount, 1);
  SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(paintCount, 2) << "the press is pending";
  ExpectPixels(Capture(), Expected(layout, {}), TextBoxes());
}

TEST_F(PopupPaint, EachPaintGivesBackWhatItTook) {
  for (bool skin : {true, false}) {
    SCOPED_TRACE(skin ? "with skin" : "without skin");
    layout.skin = skin;
    Start();
    // Created after Start, so it sees the two repaints and not the start-up paint.
    hostdouble::GdiRecorder gdi;
    Repaint();
    Repaint();
    // One memory device context per paint, both deleted again.
    EXPECT_EQ(gdi.memoryDcs, 2);
    EXPECT_EQ(gdi.deletedDcs, 2);
    EXPECT_EQ(gdi.BrushesNotDeleted(), 0);
    EXPECT_EQ(gdi.gotDc.size(), gdi.releasedDc.size());
    if (!skin) {
      // Without a skin each paint makes one brush in the plain colour; with one, the test leaves
      // the brushes' colours open.
      EXPECT_EQ(gdi.brushColors, std::vector<COLORREF>(2, kPlainBackground));
    }
    Stop();
  }
}

TEST_F(PopupPaint, LinesGoToDrawTextWithTheirBoxesFontsAndFlags) {
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Tom & Jerry", "Artist", "");
  hostdouble::DrawTextRecorder drawn;
  host.TrackChange(&track);
  hostdouble::Flush();
  // Guards the index below, which would wrap around with fewer than three calls.
  ASSERT_GE(drawn.calls.size(), 3u);
  // The last paint's three lines, in order.
  const hostdouble::DrawnText* line = &drawn.calls[drawn.calls.size() - 3];
  // Each line starts with a space, so an empty album is still drawn, as a single space.
  const std::string texts[3] = {" Tom & Jerry", " Artist", " "};
  const RECT boxes[3] = {layout.title, layout.artist, layout.album};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    EXPECT_EQ(line[i].window, popup);
    EXPECT_EQ(line[i].text, texts[i]);
    EXPECT_TRUE(EqualRect(&line[i].rect, &boxes[i]));
    EXPECT_EQ(line[i].format, UINT(DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER));
    EXPECT_EQ(line[i].color, kFontColor);
  }
  EXPECT_NE(line[0].font, line[1].font);
  EXPECT_EQ(line[1].font, line[2].font);
}

// Words the player cannot produce, through a stand-in bridge: a repeat code of 3 or more shows
// no repeat look, and negative words follow signed division.
TEST_F(PopupPaint, StateWordsBeyondElevenAndNegativeOnes) {
  UseTestBridge("test_bridge_full.dll");
  Start();
  BridgeCalls* calls = TestBridgeCalls();
  ASSERT_NE(calls, nullptr);
  // Word 14 is 3 * 4 + 2: shuffle on and repeat code 3, which has no look. Word -2 has bit 1 set
  // in two's complement, yet division towards zero leaves no positive remainder, so shuffle stays
  // off.
  const struct {
    int32_t word;
    Looks looks;
  } cases[] = {
      {6, {false, true, true, false}},           {12, {false, false, false, false}},
      {14, {false, true, false, false}},         {15, {false, true, false, false}},
      {16, {false, false, false, false}},        {18, {false, true, false, false}},
      {-2, {false, false, false, false}},        {-8, {false, false, false, false}},
      {INT32_MIN, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state word " << c.word);
    calls->state = c.word;
    int queries = calls->getState;
    Repaint();
    EXPECT_EQ(calls->getState, queries + 1);
    ExpectPixels(Capture(), Expected(layout, c.looks), TextBoxes());
  }
}

TEST_F(PopupPaint, WithoutGetStateButtonsStillWorkAndNoLooksShow) {
  UseTestBridge("test_bridge_no_state.dll");
  Start();
  BridgeCalls* calls = TestBridgeCalls();
  ASSERT_NE(calls, nullptr);
  CountPaints();
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(layout.random.left, layout.random.top));
  SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON,
               MAKELPARAM(layout.repeat.left, layout.repeat.top));
  // A missing GetState costs only the looks: both presses still reach their functions, and each
  // repaints once.
  EXPECT_EQ(calls->random, 1);
  EXPECT_EQ(calls->repeat, 1);
  EXPECT_EQ(paintCount, 2);
  ExpectPixels(Capture(), Expected(layout, {}), TextBoxes());
}

}  // namespace
