// The visual handler under the host double: the status of every message, the lines the popup
// then draws (seen through a recorder on DrawTextA), the cover refresh on play, the
// visualizer wiring, and start-up and clean-up.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "cover_paths.h"
#include "cover_watch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

// Sends the plug-in's handler its messages through the host double and checks what comes of them:
// the status, the texts the popup draws, pixels of the popup and of a visualizer area, and the
// counters the test bridge keeps. SetUp only lays out the files; a test calls Start, or loads and
// initializes the plug-in itself when it must act before the init message. The texts recorder and
// the cover watch are members, so they are in place before the plug-in starts.
constexpr char kPopupClass[] = "LyrafenClass";
// No fades, so every test runs fast; a skin with room for the texts, the cover and a
// play/pause button, which the stop message repaints.
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=0\r\n"
    "[skin]\r\nPopupWindow.width=240\r\nPopupWindow.height=100\r\n"
    "Title.left=85\r\nTitle.top=4\r\nTitle.right=235\r\nTitle.bottom=30\r\n"
    "Artist.left=85\r\nArtist.top=32\r\nArtist.right=235\r\nArtist.bottom=48\r\n"
    "Album.left=85\r\nAlbum.top=50\r\nAlbum.right=235\r\nAlbum.bottom=66\r\n"
    "Artwork.left=5\r\nArtwork.top=5\r\nArtwork.right=80\r\nArtwork.bottom=80\r\n"
    "PlayPauseBtn.left=115\r\nPlayPauseBtn.top=74\r\nPlayPauseBtn.right=135\r\n"
    "PlayPauseBtn.bottom=94\r\n";

// Takes an array of exactly five chars, four and the terminator, so a code of another length does
// not compile: "von " and "clr " need their space.
uint32_t Code(const char (&text)[5]) { return FourCharCode(text); }

struct Lines {
  std::string title, artist, album;
};

class Handler : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    RemoveCover();
  }
  // Clean-up is sent whenever there is a handler, even if no init was sent, since "clr " without
  // an instance is answered too. Setting calls to null makes RemoveCover delete the file without
  // writing to the bridge. The fixture's own hold on the bridge goes last.
  void TearDown() override {
    if (host.handler) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    calls = nullptr;
    RemoveCover();
    if (bridge) FreeLibrary(bridge);
  }

  void Start() {
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    // The plug-in has this library loaded already, so this gives the same module with one more
    // reference. The counters behind calls therefore stay readable after the plug-in has let the
    // bridge go.
    bridge = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    ASSERT_NE(bridge, nullptr);
    calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  }

  // The three lines of the popup's last paint.
  Lines Drawn() const {
    // A paint draws title, artist and album in that order, so the last three texts are the latest
    // paint: of six recorded, those at 3, 4 and 5. Texts drawn in other windows are left out. With
    // fewer than three, the title returned matches no expected line and the test fails readably.
    std::vector<std::string> seen;
    for (const hostdouble::DrawnText& call : texts.calls)
      if (call.window == popup) seen.push_back(call.text);
    if (seen.size() < 3) return {"(no paint)", "", ""};
    return {seen[seen.size() - 3], seen[seen.size() - 2], seen[seen.size() - 1]};
  }

  // Runs the paint the last message left pending (without fade steps, a show only
  // invalidates), as the host's loop would.
  Lines Settle() {
    // UpdateWindow paints only if something is invalid, so this also shows that the message itself
    // asked for a repaint; Repaint would hide a missing one.
    UpdateWindow(popup);
    return Drawn();
  }

  // Reads a point inside the Artwork box, which runs from 5 to 80. It does not invalidate: a new
  // cover shows here only if the plug-in asked for the repaint.
  COLORREF CoverPixel() {
    UpdateWindow(popup);
    hostdouble::Flush();  // X11 delivers late
    return hostdouble::PixelAt(popup, 10, 10);
  }

  // Paints the popup now, as the host's loop would.
  Lines Repaint() {
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    return Drawn();
  }

  static std::wstring CoverPath() {
    wchar_t path[kCoverPathSize];
    return CoverBitmapPath(path) ? path : L"";
  }
  // The bridge's next conversions write no cover (and the last one goes).
  void RemoveCover() {
    DeleteFileW(CoverPath().c_str());
    if (calls) calls->coverSource[0] = L'\0';
  }
  // The bridge's next conversions write a cover of this colour.
  void WriteCover(COLORREF colour) {
    // Needs Start first, as it writes through calls. The file name is the same each time, so a
    // test waits for the running conversion before it writes the next colour.
    const std::string source = hostdouble::StageFolder() + "next-cover.bmp";
    ASSERT_TRUE(hostdouble::WriteBitmapFile(source, 75, 75, [=](int, int) { return colour; }));
    MultiByteToWideChar(CP_ACP, 0, source.c_str(), -1, calls->coverSource, 300);
  }

  hostdouble::Host host;
  hostdouble::DrawTextRecorder texts;
  hostdouble::CoverWatch covers;
  HWND popup = nullptr;
  HMODULE bridge = nullptr;
  BridgeCalls* calls = nullptr;
};

// One instance gets all the codes in the table's order, so later messages meet the state the
// earlier ones left, such as a play after "hide".
TEST_F(Handler, AnswersEveryMessageWithItsStatus) {
  Start();
  HWND area = hostdouble::CreateFocusWindow();
  host::ShowRecord show = {area, {0, 0, 50, 50}, 0};
  host::RenderData data = {};
  host::RenderRecord render = {&data, 7};
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  // The classic records whole (their UTF-16 pointers null), as a host of any version has them.
  host::ClassicPlayRecord play = {};
  play.track = &track;
  host::ClassicTrackChangeRecord change = {&track, nullptr, nullptr, nullptr};
  host::ActivateRecord activate = {area, 0};
  host::PulseRecord pulse = {&data, 7, 1000, 30};
  host::Utf16TrackRecord utf16Track = hostdouble::MakeUtf16Track("Song", "Singer", "Album");
  host::CurrentPlayRecord currentPlay = {};
  currentPlay.track = &utf16Track;
  host::CurrentTrackChangeRecord currentChange = {&utf16Track, nullptr};
  uint32_t flags = 0;
  // Codes that differ only in case are different messages with different records: "Vply" takes the
  // current protocol's play record, "vply" the classic one, and "VPLY" is unknown. A code the
  // handler does not serve gets -4.
  struct {
    uint32_t code;
    void* record;
    int32_t status;
  } cases[] = {
      // The current protocol's own codes.
      {Code("Vact"), &activate, 0}, {Code("Vmov"), &flags, 0},    {Code("Vfrm"), nullptr, 0},
      {Code("Vdrw"), nullptr, 0},   {Code("Vpls"), &pulse, 0},    {Code("Vdct"), nullptr, 0},
      {Code("Vply"), &currentPlay, 0}, {Code("Ctrk"), &currentChange, 0},
      {Code("dchn"), &flags, 0},    {Code("Vart"), nullptr, 0},
      // Both protocols' configure command, "cnfg": it opens the settings dialog (which has
      // its own test), with no SettingsDialog in the file.
      {Code("cnfg"), nullptr, 0},
      // The classic protocol's, and codes no host sends.
      {Code("voff"), nullptr, 0},  {Code("von "), nullptr, 0}, {Code("null"), nullptr, 0},
      {Code("show"), &show, 0},    {Code("swin"), &show, 0},   {Code("vrnd"), &render, 0},
      {Code("vupd"), nullptr, 0},  {Code("hide"), nullptr, 0}, {Code("vply"), &play, 0},
      {Code("ctrk"), &change, 0},  {Code("vpau"), nullptr, 0}, {Code("vunp"), nullptr, 0},
      {Code("vstp"), nullptr, 0},  {Code("setp"), nullptr, 0}, {Code("vevt"), nullptr, -4},
      {Code("conf"), nullptr, -4}, {Code("VPLY"), nullptr, -4}, {0, nullptr, -4},
      {0xFFFFFFFF, nullptr, -4},
  };
  for (const auto& c : cases) {
    // Turns the code back into text, highest byte first: for "show", the shift by 24 leaves 's'
    // and the one by 16 leaves 'h' once char drops the upper bits.
    SCOPED_TRACE(std::string(1, char(c.code >> 24)) + char(c.code >> 16) + char(c.code >> 8) +
                 char(c.code));
    EXPECT_EQ(host.Send(c.code, c.record), c.status);
  }
  DestroyWindow(area);
}

// Calls host.handler directly with a null reference. The start-up lines are taken first, so a play
// or track change that got through would show as a changed title.
TEST_F(Handler, WithoutAnInstanceAMessageTouchesNothing) {
  Start();
  Lines before = Repaint();
  ASSERT_EQ(before.title, " Lyrafen plug-in");
  // The record is not a valid address: reading it would crash.
  void* record = reinterpret_cast<void*>(8);
  const char* codes[] = {"voff", "von ", "null", "show", "swin", "vrnd", "vupd", "hide",
                         "vply", "ctrk", "vpau", "vunp", "vstp", "setp"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    char text[5];
    memcpy(text, code, 5);
    // The list holds plain pointers, which have lost the array size that Code asks for; the
    // five-byte copy, terminator included, is cast back to such an array.
    EXPECT_EQ(host.handler(Code(reinterpret_cast<const char(&)[5]>(text)), record, nullptr), 0);
  }
  // The status depends on the code alone: an unknown one is refused without an instance as well.
  EXPECT_EQ(host.handler(Code("vevt"), record, nullptr), -4);
  EXPECT_EQ(host.handler(0x12345678, record, nullptr), -4);
  EXPECT_EQ(calls->getArtwork, 0);
  Lines after = Repaint();
  EXPECT_EQ(after.title, before.title);
  EXPECT_EQ(after.artist, before.artist);
  EXPECT_EQ(after.album, before.album);
}

// Drawn is called without Settle or Repaint, so the lines must have been painted during the start
// itself.
TEST_F(Handler, StartUpLines) {
  Start();
  Lines lines = Drawn();  // the initial show painted them
  EXPECT_EQ(lines.title, " Lyrafen plug-in");
  EXPECT_EQ(lines.artist, " lyrafen.org");
  EXPECT_EQ(lines.album, " by the Lyrafen developers");
}

// A drawn line is a space and at most 126 characters of the text, 127 in all, so names of 200 and
// of 255 are cut at the same place. An empty field still draws its space. A track wins over a
// stream; a stream alone puts its title in the first line and its address in the third.
TEST_F(Handler, LinesOfPlayAndTrackChange) {
  const std::string name200(200, 'n'), name255(255, 'm');
  host::TrackRecord normal = hostdouble::MakeTrack("Song", "Singer", "Album");
  host::TrackRecord emptyAlbum = hostdouble::MakeTrack("Song", "Singer", "");
  host::TrackRecord long200 = hostdouble::MakeTrack(name200, "Singer", "Album");
  host::TrackRecord long255 = hostdouble::MakeTrack(name255, "Singer", "Album");
  host::StreamRecord stream = {};
  hostdouble::SetTextField(stream.streamTitle, "Radio One");
  hostdouble::SetTextField(stream.streamUrl, "http://radio.example/live");
  struct {
    const char* name;
    bool play;
    const host::TrackRecord* track;
    const host::StreamRecord* stream;
    Lines expected;
  } cases[] = {
      {"play, track", true, &normal, nullptr, {" Song", " Singer", " Album"}},
      {"track change, track", false, &normal, nullptr, {" Song", " Singer", " Album"}},
      {"play, neither record", true, nullptr, nullptr, {" no track/stream info !", " ", " "}},
      {"track change, neither", false, nullptr, nullptr, {" no track info !", " ", " "}},
      {"empty album", true, &emptyAlbum, nullptr, {" Song", " Singer", " "}},
      {"200-character name", true, &long200, nullptr,
       {" " + name200.substr(0, 126), " Singer", " Album"}},
      {"255-character name", false, &long255, nullptr,
       {" " + name255.substr(0, 126), " Singer", " Album"}},
      {"play, stream alone", true, nullptr, &stream,
       {" Radio One", " ", " http://radio.example/live"}},
      {"track change, stream alone", false, nullptr, &stream,
       {" Radio One", " ", " http://radio.example/live"}},
      {"track and stream", true, &normal, &stream, {" Song", " Singer", " Album"}},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a message that painted nothing would pass on the lines of the case before; now
    // it gives "(no paint)".
    texts.calls.clear();
    ASSERT_EQ(c.play ? host.Play(c.track, c.stream) : host.TrackChange(c.track, c.stream), 0);
    Lines lines = Settle();
    EXPECT_EQ(lines.title, c.expected.title);
    EXPECT_EQ(lines.artist, c.expected.artist);
    EXPECT_EQ(lines.album, c.expected.album);
  }
}

TEST_F(Handler, PlayRefreshesTheCoverAndTrackChangeDoesNot) {
  Start();
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  // The popup without a cover, kept for the comparison after the last play.
  const COLORREF plain = CoverPixel();

  WriteCover(RGB(0, 200, 0));
  ASSERT_EQ(host.Play(&track), 0);
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(calls->getArtwork, 1);
  EXPECT_EQ(calls->lastArtworkWidth, 75);  // the Artwork box's width
  EXPECT_EQ(CoverPixel(), RGB(0, 200, 0));

  // Red is ready before the track change, so a refresh made by mistake would turn the green cover
  // red.
  WriteCover(RGB(200, 0, 0));
  ASSERT_EQ(host.TrackChange(&track), 0);
  EXPECT_EQ(calls->getArtwork, 1);
  EXPECT_EQ(CoverPixel(), RGB(0, 200, 0)) << "the old cover stays";

  // The same track as before: a play converts again even when the track has not changed.
  ASSERT_EQ(host.Play(&track), 0);
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(calls->getArtwork, 2);
  EXPECT_EQ(CoverPixel(), RGB(200, 0, 0)) << "each play loads anew";

  RemoveCover();
  // A play without a track runs a conversion too. It writes no file and still reports its end, and
  // the red cover goes.
  ASSERT_EQ(host.Play(nullptr), 0);
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(calls->getArtwork, 3);
  EXPECT_EQ(CoverPixel(), plain) << "no cover file, no cover";
}

// There is no UpdateWindow or Flush between a message and its check, so only a paint made inside
// Send counts. The start's own paint is cleared first.
TEST_F(Handler, StopRepaintsThePopupAtOncePauseDoesNot) {
  Start();
  texts.calls.clear();
  host.Send(Code("vpau"));
  EXPECT_TRUE(texts.calls.empty());
  host.Send(Code("vunp"));
  EXPECT_TRUE(texts.calls.empty());
  host.Send(Code("vstp"));
  EXPECT_FALSE(texts.calls.empty());
}

TEST_F(Handler, VisualizerMessagesFillTheArea) {
  Start();
  HWND area = hostdouble::CreateFocusWindow();
  hostdouble::Flush();
  const RECT box = {0, 0, 40, 40};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // White is a colour the plug-in does not fill with here, so white afterwards means nothing was
  // drawn and black means a silent fill.
  auto paintWhite = [&] {
    HDC dc = GetDC(area);
    FillRect(dc, &box, white);
    ReleaseDC(area, dc);
    hostdouble::Flush();
  };
  auto colour = [&] {
    hostdouble::Flush();  // X11 delivers late
    return hostdouble::PixelAt(area, 20, 20);
  };
  host::ShowRecord show = {area, {0, 0, 40, 40}, 0};  // top, left, bottom, right
  host::RenderData loud = {};
  // Samples at 128 are silence and give black. The one at 255 lies 127 above that and shows as
  // blue 254, twice the distance.
  memset(loud.waveform, 128, sizeof loud.waveform);
  loud.waveform[0][3] = 255;  // first channel: blue 254
  host::RenderRecord render = {&loud, 1};
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");

  paintWhite();
  ASSERT_EQ(host.Send(Code("show"), &show), 0);
  EXPECT_EQ(colour(), RGB(0, 0, 0)) << "show fills with the silent colour";
  ASSERT_EQ(host.Send(Code("vrnd"), &render), 0);
  EXPECT_EQ(colour(), RGB(0, 0, 254)) << "render data fills";
  // Idle messages draw or not depending on whether a track plays, so the play comes before the
  // first "null".
  host.Play(&track);
  paintWhite();
  host.Send(Code("null"));
  EXPECT_EQ(colour(), RGB(255, 255, 255)) << "idle while playing draws nothing";
  // No new data is sent: the blue comes from what the last "vrnd" left, which neither the play nor
  // the idle message cleared.
  host.Send(Code("vupd"));
  EXPECT_EQ(colour(), RGB(0, 0, 254)) << "update fills";
  host.Send(Code("vpau"));
  EXPECT_EQ(colour(), RGB(0, 0, 0)) << "pause clears the data and fills";
  paintWhite();
  host.Send(Code("null"));
  EXPECT_EQ(colour(), RGB(0, 0, 0)) << "idle while paused fills";
  // Puts the loud data back after the pause cleared it; otherwise the area would be black before
  // the stop and the check would prove nothing.
  host.Send(Code("vrnd"), &render);
  host.Send(Code("vstp"));
  EXPECT_EQ(colour(), RGB(0, 0, 0)) << "stop clears the data and fills";
  host.Send(Code("hide"));
  paintWhite();
  host.Send(Code("vupd"));
  host.Send(Code("null"));
  EXPECT_EQ(colour(), RGB(255, 255, 255)) << "nothing after hide";
  // After "hide" the area has to be given again. The stop had cleared the data, so this fill is
  // black and not blue.
  ASSERT_EQ(host.Send(Code("swin"), &show), 0);
  EXPECT_EQ(colour(), RGB(0, 0, 0)) << "set-window fills like show";
  DestroyWindow(area);
}

// The replacements below must have the exact signatures of the Windows functions, which leave no
// room for a context, so they count in globals.
int settingsReads = 0;
int libraryLoads = 0;
LPVOID WINAPI FailingHeapAlloc(HANDLE, DWORD, SIZE_T) { return nullptr; }
// Answers with the caller's default, so integer settings from the file do not reach the plug-in
// while this is installed.
UINT WINAPI CountingProfileInt(LPCSTR, LPCSTR, INT fallback, LPCSTR) {
  ++settingsReads;
  return UINT(fallback);
}
// The patch changes the imports of the plug-in's module alone, so this call reaches the real
// function and does not come back here.
HMODULE WINAPI CountingLoadLibrary(LPCSTR name) {
  ++libraryLoads;
  return LoadLibraryA(name);
}

TEST_F(Handler, InitWithoutMemoryAnswersOutOfMemoryAndBuildsNothing) {
  // Load and EntryInit are called one by one, not through Start, because the patches need a loaded
  // module and must be in place before the init message.
  ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
  ASSERT_EQ(host.EntryInit(), 0);
  hostdouble::ImportPatch heap, profile, load;
  ASSERT_TRUE(heap.Install(host.Module(), "kernel32.dll", "HeapAlloc",
                           reinterpret_cast<const void*>(&FailingHeapAlloc)));
  ASSERT_TRUE(profile.Install(host.Module(), "kernel32.dll", "GetPrivateProfileIntA",
                              reinterpret_cast<const void*>(&CountingProfileInt)));
  ASSERT_TRUE(load.Install(host.Module(), "kernel32.dll", "LoadLibraryA",
                           reinterpret_cast<const void*>(&CountingLoadLibrary)));
  host::VisualInitRecord record = {};
  // A marker that is compared and never followed: a failed init must leave the host's reference as
  // it was.
  void* untouched = reinterpret_cast<void*>(0x1234);
  record.reference = untouched;
  EXPECT_EQ(host.handler(Code("init"), &record, nullptr), -108);
  EXPECT_EQ(record.reference, untouched);
  EXPECT_EQ(settingsReads, 0);
  EXPECT_EQ(libraryLoads, 0) << "neither the bridge nor user32 is loaded";
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
  // After the failed init there is no instance, and messages with a null reference are still
  // answered with 0.
  EXPECT_EQ(host.handler(Code("vply"), nullptr, nullptr), 0);
  EXPECT_EQ(host.handler(Code("clr "), nullptr, nullptr), 0);

  // Only the allocation is restored. The two counters stay installed, so their rise from 0 shows
  // that the second init reaches the settings and the libraries.
  heap.Remove();  // the same plug-in starts once memory is there again
  EXPECT_EQ(host.HandlerInit(), 0);
  EXPECT_GT(settingsReads, 0);
  EXPECT_GT(libraryLoads, 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 1);
}

// "clr " is answered with 0 before any init and does not spoil the init that follows; after a real
// one it takes the popup away.
TEST_F(Handler, CleanupWithAndWithoutInit) {
  ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
  ASSERT_EQ(host.EntryInit(), 0);
  EXPECT_EQ(host.handler(Code("clr "), nullptr, nullptr), 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
  ASSERT_EQ(host.HandlerInit(), 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 1);
  EXPECT_EQ(host.HandlerCleanup(), 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
}

TEST_F(Handler, InitTwiceLeavesOnePopup) {
  Start();
  // The second init replaces host.reference, so the first is kept here to send both their
  // clean-up.
  void* firstReference = host.reference;
  ASSERT_EQ(host.HandlerInit(), 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 1);
  // The window found by Start belongs to the first init, so the remaining one is looked up again
  // before it is repainted.
  popup = hostdouble::FindWindowOfClass(kPopupClass);
  Lines lines = Repaint();
  EXPECT_EQ(lines.title, " Lyrafen plug-in");
  host.handler(Code("clr "), nullptr, firstReference);
  host.HandlerCleanup();
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
}

}  // namespace
