// The popup's desktop manners, each behind its setting: held while the pointer is over it,
// quiet while another program is full screen, lines that end in "..." when they do not fit.
// Without the settings (a 1.0 settings file) it behaves as before.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

// Drives the popup with pointer moves, a screen-sized window and plays, then reads its place among
// the windows, its opacity and its drawn text. Start comes first in a test: it writes the
// settings, starts the plug-in and finds the popup that the other helpers work on. Flush and Pump
// then let messages, timers and fades run before the checks.
constexpr char kPopupClass[] = "LyrafenClass";
const std::string kSkin =
    "[skin]\r\nTitle.left=5\r\nTitle.top=5\r\nTitle.right=60\r\nTitle.bottom=25\r\n";

class Manners : public testing::Test {
 protected:
  // The pointer goes back to the corner so that the next popup does not come up under it. The
  // clean-up message goes before Unload, while the plug-in's code is still there, and is skipped
  // when a start failed before there was a reference.
  void TearDown() override {
    SetCursorPos(0, 0);
    if (cover) DestroyWindow(cover);
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
  }
  // The general text lands between the [General] line and the skin section, so each setting in it
  // must end in \r\n or the [skin] header would run into it.
  void Start(const std::string& general) {
    SetCursorPos(0, 0);
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\n" + general + kSkin));
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Play(const char* title = "Song") {
    host::TrackRecord track = hostdouble::MakeTrack(title, "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
  }
  void PointerOnPopup() {
    RECT r;
    GetWindowRect(popup, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    hostdouble::Flush();
  }
  void PointerAway() {
    SetCursorPos(0, 0);
    hostdouble::Flush();
  }
  // A window of another program that covers the whole screen and holds the foreground.
  void FullScreenWindow() {
    cover = CreateWindowExA(0, "STATIC", "film", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    SetForegroundWindow(cover);
    hostdouble::Flush();
    // Windows may refuse SetForegroundWindow; without the foreground the full-screen tests would
    // prove nothing.
    ASSERT_EQ(GetForegroundWindow(), cover);
  }

  hostdouble::Host host;
  HWND popup = nullptr;
  HWND cover = nullptr;
};

// Display time and fade together stay well under the 700 ms that the tests pump.
constexpr char kShort[] = "PopupDuration=300\r\nOnOffAnimationSteps=2\r\n";

TEST_F(Manners, ThePointerOverThePopupHoldsItAndItsLeavingStartsTheFullTimeAgain) {
  Start(std::string(kShort) + "KeepWhileHovered=1\r\n");
  Play();
  PointerOnPopup();
  hostdouble::Pump(700);  // more than the display time
  EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "held while the pointer is on it";
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196);
  // The 300 ms had run out long before this, so a popup that merely went on with its old time
  // would sink at once. At 150 ms of a new 300 it is still up; at 650 it is down.
  PointerAway();
  hostdouble::Pump(150);
  EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the full time again after the leave";
  hostdouble::Pump(500);
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsAtBottom(popup)) << "then it sinks";
}

TEST_F(Manners, APointerArrivingDuringTheFadeOutBringsItBack) {
  // A display time of a minute keeps the real timer out of the test; the WM_TIMER sent below ends
  // it by hand.
  Start("PopupDuration=60000\r\nOnOffAnimationSteps=15\r\nKeepWhileHovered=1\r\n");
  Play();
  hostdouble::Flush();
  // Made after the fade-in has been flushed, so its opacity changes are not counted.
  hostdouble::LayeringRecorder layering;
  SendMessageA(popup, WM_TIMER, 1, 0);  // the display time is over: the fade-out starts
  RECT r;
  GetWindowRect(popup, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  hostdouble::Flush();
  // With nothing recorded, the upper limit below would pass without any fade-out having begun.
  ASSERT_FALSE(layering.calls.empty());
  EXPECT_LT(layering.Alphas(popup).size(), 16u) << "the fade-out stopped";
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196) << "back at full opacity";
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
}

TEST_F(Manners, WithoutTheSettingThePopupSinksUnderThePointer) {
  Start(kShort);
  Play();
  PointerOnPopup();
  hostdouble::Pump(700);
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsAtBottom(popup));
}

TEST_F(Manners, ATrackDuringAFullScreenProgramUpdatesTheLinesButStaysQuiet) {
  Start("OnOffAnimationSteps=2\r\nQuietWhenFullScreen=1\r\n");
  FullScreenWindow();
  hostdouble::LayeringRecorder layering;
  hostdouble::DrawTextRecorder texts;
  Play("New Song");
  UpdateWindow(popup);
  hostdouble::Flush();
  EXPECT_FALSE(hostdouble::IsTopMost(popup)) << "not brought over the film";
  EXPECT_TRUE(layering.Alphas(popup).empty()) << "no fade-in";
  ASSERT_FALSE(texts.calls.empty());
  EXPECT_EQ(texts.calls[0].text, " New Song");
  DestroyWindow(cover);
  // Keeps TearDown from destroying the window a second time.
  cover = nullptr;
  hostdouble::Flush();
  Play("After");
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the next track after the film comes up";
}

TEST_F(Manners, WithoutTheSettingATrackComesOverAFullScreenProgram) {
  Start("OnOffAnimationSteps=2\r\n");
  FullScreenWindow();
  Play();
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
}

TEST_F(Manners, LinesEndInAnEllipsisOnlyWithTheSetting) {
  struct {
    const char* general;
    bool ellipsis;
  } cases[] = {{"TextEllipsis=1\r\n", true}, {"TextEllipsis=0\r\n", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.general);
    Start(std::string("OnOffAnimationSteps=0\r\n") + c.general);
    hostdouble::DrawTextRecorder texts;
    Play("A Very Long Title That Does Not Fit");
    UpdateWindow(popup);
    ASSERT_GE(texts.calls.size(), 3u);
    // The short lines are checked too: the flag goes on all of them, and DrawText puts the dots
    // just where a text is too wide.
    for (const hostdouble::DrawnText& call : texts.calls)
      EXPECT_EQ((call.format & DT_END_ELLIPSIS) != 0, c.ellipsis);
    host.HandlerCleanup();
    host.Unload();
  }
}

}  // namespace
