// Long lines under the pointer (ScrollLongLines), through the real DLLs: while the pointer is
// on the popup a line too wide for its box moves until its end shows at the box's right
// edge, each line by its own overflow, and when the pointer leaves every line ends in "..."
// again. Without the key, and for lines that fit, nothing moves. The scroll ticks every
// 30 ms, so these tests pump for what they wait for instead of flushing until quiet.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "host_double.h"
#include "pixel_probe.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
// The title's box is narrow, the artist's and the album's wide: the long title passes its
// box by a few tens of pixels, the long album by more, the artist fits.
const RECT kBoxes[3] = {{5, 5, 70, 25}, {5, 28, 220, 46}, {5, 50, 120, 68}};
const char kLongTitle[] = "Title Past Its Box";
const char kShortTitle[] = "Hi";
const char kArtist[] = "Singer";
const char kLongAlbum[] = "An Album Whose Name Runs On";

std::string Box(const char* name, const RECT& r) {
  return std::string(name) + ".left=" + std::to_string(r.left) + "\r\n" + name +
         ".top=" + std::to_string(r.top) + "\r\n" + name + ".right=" + std::to_string(r.right) +
         "\r\n" + name + ".bottom=" + std::to_string(r.bottom) + "\r\n";
}

// The keys given come first, so they win over the defaults after them (the profile reader
// takes a key's first line).
std::string Settings(const std::string& general) {
  return "[General]\r\n" + general +
         "StayVisible=1\r\nOnOffAnimationSteps=0\r\nPopupDuration=60000\r\nTextEllipsis=1\r\n"
         "[skin]\r\n" +
         Box("Title", kBoxes[0]) + Box("Artist", kBoxes[1]) + Box("Album", kBoxes[2]);
}

// Pumps until `done` or the cap; true when it came.
bool PumpUntil(const std::function<bool()>& done, DWORD capMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > capMs) return false;
    hostdouble::Pump(10);
  }
  return true;
}

// The popup's pixels inside one box.
std::vector<COLORREF> BoxPixels(HWND popup, const RECT& box) {
  hostdouble::PixelImage image = hostdouble::CaptureWindow(popup);
  std::vector<COLORREF> pixels;
  for (int y = box.top; y < box.bottom && y < image.height; ++y)
    for (int x = box.left; x < box.right && x < image.width; ++x) pixels.push_back(image.At(x, y));
  return pixels;
}

// How wide DrawTextW lays a text out in a font.
int TextWidth(const std::wstring& text, HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

class LineScroll : public testing::Test {
 protected:
  void SetUp() override {
    SetCursorPos(0, 0);
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
  }
  void TearDown() override {
    SetCursorPos(0, 0);
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
  }
  void Start(const std::string& general, const char* title, const char* album) {
    ASSERT_TRUE(hostdouble::WriteSettings(Settings(general)));
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    host::TrackRecord track = hostdouble::MakeTrack(title, kArtist, album);
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();  // the pointer is away: nothing ticks yet
    titleText = hostdouble::Wide(std::string(" ") + title);
    albumText = hostdouble::Wide(std::string(" ") + album);
  }
  void PointerOnPopup() {
    RECT r;
    GetWindowRect(popup, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The draws of one line's text since the recorder began.
  std::vector<hostdouble::DrawnText> DrawsOf(const std::wstring& text) const {
    std::vector<hostdouble::DrawnText> found;
    for (const hostdouble::DrawnText& call : texts.calls)
      if (call.wide == text) found.push_back(call);
    return found;
  }
  // A draw of this line that stands at the end of its scroll: its end at the box's right edge.
  bool ReachedItsEnd(const std::wstring& text, const RECT& box) const {
    for (const hostdouble::DrawnText& call : DrawsOf(text))
      if (call.rect.left < box.left && call.rect.left + TextWidth(text, call.font) == box.right)
        return true;
    return false;
  }
  // The line's last draw stands at the box's left edge and ends in "...", as without a scroll.
  bool RestsInDots(const std::wstring& text, const RECT& box) const {
    const std::vector<hostdouble::DrawnText> draws = DrawsOf(text);
    return !draws.empty() && draws.back().rect.left == box.left &&
           (draws.back().format & DT_END_ELLIPSIS) != 0;
  }
  bool Moved(const std::wstring& text, const RECT& box) const {
    for (const hostdouble::DrawnText& call : DrawsOf(text))
      if (call.rect.left != box.left) return true;
    return false;
  }
  BridgeCalls* Calls() const {
    HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    return reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  }

  hostdouble::Host host;
  hostdouble::DrawTextRecorder texts;
  HWND popup = nullptr;
  std::wstring titleText, albumText;
};

TEST_F(LineScroll, ALongLineScrollsToItsEndUnderThePointerAndEndsInAnEllipsisAfter) {
  Start("ScrollLongLines=1\r\n", kLongTitle, kLongAlbum);
  const std::vector<COLORREF> before = BoxPixels(popup, kBoxes[0]);
  const std::vector<hostdouble::DrawnText> resting = DrawsOf(titleText);
  ASSERT_FALSE(resting.empty());
  const hostdouble::DrawnText& first = resting.back();
  ASSERT_GT(TextWidth(titleText, first.font), kBoxes[0].right - kBoxes[0].left)
      << "the title must pass its box for this test";
  EXPECT_NE(first.format & DT_END_ELLIPSIS, 0u) << "before the pointer comes: \"...\"";
  const int getStates = Calls()->getState;
  texts.calls.clear();

  PointerOnPopup();
  ASSERT_TRUE(PumpUntil([&] { return Moved(titleText, kBoxes[0]); }, 8000))
      << "the title did not move";
  for (const hostdouble::DrawnText& call : DrawsOf(titleText))
    EXPECT_EQ(call.format & DT_END_ELLIPSIS, 0u) << "no \"...\" while it scrolls";
  const std::vector<COLORREF> moving = BoxPixels(popup, kBoxes[0]);
  EXPECT_NE(moving, before) << "the title's pixels changed";

  ASSERT_TRUE(PumpUntil([&] { return ReachedItsEnd(titleText, kBoxes[0]); }, 8000))
      << "the end of the title never showed at its box's right edge";
  ASSERT_TRUE(PumpUntil([&] { return ReachedItsEnd(albumText, kBoxes[2]); }, 8000))
      << "the album, longer still, reaches its own end";
  const std::vector<COLORREF> atEnd = BoxPixels(popup, kBoxes[0]);
  EXPECT_NE(atEnd, moving) << "the pixels go on changing";
  EXPECT_FALSE(Moved(hostdouble::Wide(std::string(" ") + kArtist), kBoxes[1]))
      << "the artist fits: it stays still";
  for (const std::wstring& text : {titleText, albumText})
    for (const hostdouble::DrawnText& call : DrawsOf(text)) {
      const RECT& box = text == titleText ? kBoxes[0] : kBoxes[2];
      EXPECT_GE(call.rect.left + TextWidth(text, call.font), box.right) << "never past its end";
      EXPECT_LE(call.rect.left, box.left);
    }
  EXPECT_EQ(Calls()->getState, getStates) << "the scroll's paints reuse the last state word";

  SetCursorPos(0, 0);
  ASSERT_TRUE(PumpUntil(
      [&] { return RestsInDots(titleText, kBoxes[0]); },
      3000))
      << "after the leave the title ends in \"...\" again";
  hostdouble::Flush();  // quiet again: the timer has stopped
  EXPECT_EQ(BoxPixels(popup, kBoxes[0]), before);
  EXPECT_FALSE(DrawsOf(albumText).empty());
  EXPECT_EQ(DrawsOf(albumText).back().rect.left, kBoxes[2].left);
}

// Nothing moves without the key (the pointer is tracked all the same, for KeepWhileHovered),
// nor with it for lines that fit: over more than the rest and a second of moving, the title
// box keeps its pixels and every line is drawn at its box's edge.
TEST_F(LineScroll, NothingMovesWithoutTheKeyOrForLinesThatFit) {
  struct {
    const char* general;
    const char* title;
    const char* album;
    const char* name;
  } cases[] = {
      {"KeepWhileHovered=1\r\n", kLongTitle, kLongAlbum, "long lines, no key"},
      {"ScrollLongLines=0\r\nKeepWhileHovered=1\r\n", kLongTitle, kLongAlbum, "the key off"},
      {"ScrollLongLines=1\r\n", kShortTitle, kArtist, "the key on, every line fits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.general, c.title, c.album);
    const std::vector<COLORREF> before = BoxPixels(popup, kBoxes[0]);
    texts.calls.clear();
    PointerOnPopup();
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2500) {
      hostdouble::Pump(250);
      ASSERT_EQ(BoxPixels(popup, kBoxes[0]), before);
    }
    for (const hostdouble::DrawnText& call : texts.calls)
      EXPECT_EQ(call.rect.left, kBoxes[0].left) << "drawn in place (every box starts at 5)";
    SetCursorPos(0, 0);
    host.HandlerCleanup();
    host.Unload();
  }
}

// The scroll does not hold the popup: without KeepWhileHovered its time ends under the
// pointer as before, and the lines are drawn as without scrolling once it has sunk.
TEST_F(LineScroll, TheScrollHoldsThePopupOnlyWithKeepWhileHovered) {
  Start("ScrollLongLines=1\r\nPopupDuration=3000\r\n", kLongTitle, kLongAlbum);
  texts.calls.clear();
  PointerOnPopup();
  ASSERT_TRUE(PumpUntil([&] { return Moved(titleText, kBoxes[0]); }, 8000));
  ASSERT_TRUE(hostdouble::IsTopMost(popup)) << "still up while the title moves";
  ASSERT_TRUE(PumpUntil([&] { return !hostdouble::IsTopMost(popup); }, 8000))
      << "its time ended under the pointer";
  ASSERT_TRUE(PumpUntil(
      [&] { return RestsInDots(titleText, kBoxes[0]); },
      3000))
      << "sunk, it shows the title as before";
  texts.calls.clear();
  hostdouble::Pump(500);
  EXPECT_FALSE(Moved(titleText, kBoxes[0])) << "the scroll stopped with the show";
}

}  // namespace
