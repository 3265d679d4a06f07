// Binding the player bridge: a stand-in Pictavo.dll counts the calls of each of its exports,
// and a recorder on FreeLibrary shows which references "clr " gives back.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "cover_watch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
// Five buttons in a row, 20 pixels apart, and a cover box.
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=0\r\nStayVisible=1\r\n"
    "[skin]\r\nArtwork.left=0\r\nArtwork.right=60\r\n"
    "PrevBtn.left=0\r\nPrevBtn.right=20\r\nPrevBtn.top=0\r\nPrevBtn.bottom=20\r\n"
    "PlayPauseBtn.left=20\r\nPlayPauseBtn.right=40\r\nPlayPauseBtn.top=0\r\nPlayPauseBtn.bottom="
    "20\r\n"
    "NextBtn.left=40\r\nNextBtn.right=60\r\nNextBtn.top=0\r\nNextBtn.bottom=20\r\n"
    "RandomBtn.left=60\r\nRandomBtn.right=80\r\nRandomBtn.top=0\r\nRandomBtn.bottom=20\r\n"
    "RepeatBtn.left=80\r\nRepeatBtn.right=100\r\nRepeatBtn.top=0\r\nRepeatBtn.bottom=20\r\n";

std::string BridgePath() { return hostdouble::PluginsFolder() + "Pictavo.dll"; }

class Binding : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(hostdouble::WriteSettings(kSettings)); }
  // Clean-up runs before the plug-in is unloaded, and the test's own bridge reference goes last,
  // so the counters outlive everything that could still call an export. A test that has already
  // freed the bridge must set it to nullptr, or the module would be released twice here.
  void TearDown() override {
    if (host.handler) host.HandlerCleanup();
    host.Unload();
    if (bridge) FreeLibrary(bridge);
    hostdouble::RemoveSettings();
  }

  // A null bridgeFile means no bridge: only the popup is looked up, and bridge and calls stay
  // null.
  void Start(const char* bridgeFile) {
    ASSERT_TRUE(hostdouble::PlaceBridge(bridgeFile));
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    if (!bridgeFile) return;
    // The same module the plug-in bound: its counters are the ones the plug-in drives.
    bridge = GetModuleHandleA(BridgePath().c_str());
    ASSERT_NE(bridge, nullptr) << "the plug-in loads the bridge from the plug-ins folder";
    // GetModuleHandleA adds no reference, so this load takes the one the fixture owns. A failed
    // lookup above leaves bridge null, and TearDown then frees nothing.
    bridge = LoadLibraryA(BridgePath().c_str());
    calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  }

  void PressEveryButton() {
    // Presses land on x = 10, 30, 50, 70 and 90, the middle of each 20-pixel button: previous,
    // play/pause, next, random, repeat.
    for (int x = 10; x < 100; x += 20) SendMessageA(popup, WM_LBUTTONDOWN, 0, MAKELPARAM(x, 10));
    // The right press at x = 90 hits the repeat button again, which is why the tests expect repeat
    // to be 2 and the others 1.
    SendMessageA(popup, WM_RBUTTONDOWN, 0, MAKELPARAM(90, 10));
  }

  hostdouble::Host host;
  HWND popup = nullptr;
  HMODULE bridge = nullptr;
  BridgeCalls* calls = nullptr;
  hostdouble::CoverWatch covers;
};

TEST_F(Binding, EveryBoundExportIsCalledWhereItBelongs) {
  Start("test_bridge_full.dll");
  EXPECT_EQ(calls->getState, 0) << "the start-up paints come before the popup is ready";
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  ASSERT_TRUE(covers.WaitForNext());  // the conversion runs on a worker
  UpdateWindow(popup);
  EXPECT_EQ(calls->getArtwork, 1);
  // The cover box runs from Artwork.left=0 to Artwork.right=60, so the width asked for is 60.
  EXPECT_EQ(calls->lastArtworkWidth, 60);
  EXPECT_GT(calls->getState, 0) << "a paint once ready asks for the state";
  PressEveryButton();
  EXPECT_EQ(calls->previousTrack, 1);
  EXPECT_EQ(calls->playPause, 1);
  EXPECT_EQ(calls->nextTrack, 1);
  EXPECT_EQ(calls->random, 1);
  EXPECT_EQ(calls->repeat, 2);
  host.HandlerCleanup();
  // Read after the clean-up, so a call to either export at start-up or at shutdown would show.
  EXPECT_EQ(calls->initialize, 0);
  EXPECT_EQ(calls->release, 0);
}

// GetState is an optional export: covers and all five buttons must work when it cannot be bound.
TEST_F(Binding, ABridgeWithoutGetStateStillWorks) {
  Start("test_bridge_no_state.dll");
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  ASSERT_TRUE(covers.WaitForNext());  // the conversion runs on a worker
  UpdateWindow(popup);
  EXPECT_EQ(calls->getArtwork, 1);
  PressEveryButton();
  EXPECT_EQ(calls->previousTrack, 1);
  EXPECT_EQ(calls->playPause, 1);
  EXPECT_EQ(calls->nextTrack, 1);
  EXPECT_EQ(calls->random, 1);
  EXPECT_EQ(calls->repeat, 2);
  EXPECT_EQ(calls->getState, 0);
  EXPECT_EQ(calls->initialize, 0);
  EXPECT_EQ(calls->release, 0);
}

TEST_F(Binding, NoBridgeInTheFolder) {
  hostdouble::DrawTextRecorder texts;
  Start(nullptr);
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  // Drops what the start-up painted, so the text checked below comes from the track.
  texts.calls.clear();
  EXPECT_EQ(host.Play(&track), 0);
  EXPECT_EQ(host.TrackChange(&track), 0);
  UpdateWindow(popup);
  PressEveryButton();
  ASSERT_FALSE(texts.calls.empty());
  EXPECT_EQ(texts.calls.back().text, " Album");
  EXPECT_EQ(GetModuleHandleA(BridgePath().c_str()), nullptr);
}

// The popup goes with its extra reference to user32 before the bridge, which nothing calls
// any more once the popup's paints and presses are gone.
TEST_F(Binding, CleanupReleasesThePopupsUser32ThenTheBridge) {
  Start("test_bridge_full.dll");
  HMODULE user32 = GetModuleHandleA("user32");
  // Installed after Start, so the list holds only what the clean-up frees, in the order it frees
  // it.
  hostdouble::FreeLibraryRecorder freed;
  ASSERT_EQ(host.HandlerCleanup(), 0);
  EXPECT_EQ(freed.freed, (std::vector<HMODULE>{user32, bridge}));
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0) << "nothing is left to paint";
  FreeLibrary(bridge);  // the test's own reference
  // Keeps TearDown from releasing the reference just given back.
  bridge = nullptr;
  EXPECT_EQ(GetModuleHandleA(BridgePath().c_str()), nullptr) << "the plug-in held one reference";
  EXPECT_NE(GetModuleHandleA("user32"), nullptr);
}

// With no bridge loaded the clean-up must not pass a null module to FreeLibrary: the recorded list
// is user32 alone.
TEST_F(Binding, CleanupAfterAFailedLoadReleasesUser32Only) {
  Start(nullptr);
  HMODULE user32 = GetModuleHandleA("user32");
  hostdouble::FreeLibraryRecorder freed;
  ASSERT_EQ(host.HandlerCleanup(), 0);
  EXPECT_EQ(freed.freed, (std::vector<HMODULE>{user32}));
  freed.freed.clear();
  ASSERT_EQ(host.HandlerCleanup(), 0);
  EXPECT_TRUE(freed.freed.empty()) << "a second clean-up has nothing left to release";
}

TEST_F(Binding, ARebuiltPopupAsksNoStateBeforeItIsReady) {
  Start("test_bridge_full.dll");
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  UpdateWindow(popup);
  ASSERT_GT(calls->getState, 0);
  host.HandlerCleanup();
  // Counted after the clean-up, so a paint during teardown is not blamed on the rebuilt popup. The
  // test's reference keeps the module loaded between the two inits, so the counters carry on
  // instead of restarting at 0.
  const int asked = calls->getState;
  ASSERT_EQ(host.HandlerInit(), 0);  // the initial show paints again
  EXPECT_EQ(calls->getState, asked);
}

TEST_F(Binding, InitTwiceHoldsOneReference) {
  Start("test_bridge_full.dll");
  // The popup and the bridge are already up after Start, so this is a repeated init. Had it loaded
  // the bridge again, one clean-up and the test's FreeLibrary would leave a reference and the
  // module would still be found below.
  ASSERT_EQ(host.HandlerInit(), 0);
  host.HandlerCleanup();
  FreeLibrary(bridge);
  bridge = nullptr;
  EXPECT_EQ(GetModuleHandleA(BridgePath().c_str()), nullptr);
}

}  // namespace
