// The host's thread is never held for a fade: a show or a hide sets the fade's first step and
// returns, and the host's own message loop runs the rest on the popup's timer. A show during
// a fade-out takes over from the alpha the popup has, and "clr " stops a fade at once.
// Bridge calls made inside a paint or a press are guarded: a "clr " that the call lets in is
// carried out when it returns.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=15\r\nPopupDuration=60000\r\n"
    "[skin]\r\nNextBtn.left=10\r\nNextBtn.top=10\r\nNextBtn.right=30\r\nNextBtn.bottom=30\r\n";
constexpr int kFadeIn[] = {13, 26, 39, 52, 65, 78, 91, 104, 117, 130, 143, 156, 169, 182, 196};

hostdouble::Host* theHost;

class HostThread : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    ASSERT_TRUE(host.Start());
    theHost = &host;
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    bridge = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
    hostdouble::Flush();
    layering.calls.clear();
  }
  void TearDown() override {
    if (calls) calls->duringCall = nullptr;
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    if (bridge) FreeLibrary(bridge);
    hostdouble::RemoveSettings();
    theHost = nullptr;
  }
  std::vector<int> Alphas() const { return layering.Alphas(popup); }
  void Play() {
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
  }

  hostdouble::Host host;
  hostdouble::LayeringRecorder layering;
  HWND popup = nullptr;
  HMODULE bridge = nullptr;
  BridgeCalls* calls = nullptr;
};

TEST_F(HostThread, APlayReturnsAtTheFadesFirstStepAndTheLoopRunsTheRest) {
  Play();
  EXPECT_EQ(Alphas(), std::vector<int>{13}) << "the play came back before the fade ran";
  hostdouble::Flush();
  EXPECT_EQ(Alphas(), std::vector<int>(std::begin(kFadeIn), std::end(kFadeIn)));
}

TEST_F(HostThread, AHideReturnsAtOnceAndTheFadeOutEndsTheShow) {
  Play();
  hostdouble::Flush();
  layering.calls.clear();
  SendMessageA(popup, WM_TIMER, 1, 0);  // the display timer
  EXPECT_EQ(Alphas(), std::vector<int>{196});
  EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "still shown while it fades";
  hostdouble::Flush();
  EXPECT_EQ(Alphas().size(), 16u) << "15 steps out, then the full alpha again";
  EXPECT_TRUE(hostdouble::IsAtBottom(popup));
}

TEST_F(HostThread, AShowDuringAFadeOutTakesOverFromItsAlpha) {
  Play();
  hostdouble::Flush();
  layering.calls.clear();
  SendMessageA(popup, WM_TIMER, 1, 0);
  // Let a few steps of the fade-out run, then the next track comes.
  for (int n = 0; n < 100 && Alphas().size() < 5; ++n) hostdouble::Pump(5);
  std::vector<int> out = Alphas();
  ASSERT_GE(out.size(), 2u);
  ASSERT_LT(out.size(), 15u) << "the fade-out ended before the show";
  layering.calls.clear();
  Play();
  hostdouble::Flush();
  std::vector<int> in = Alphas();
  ASSERT_FALSE(in.empty());
  EXPECT_GT(in.front(), out.back()) << "climbs from where the fade-out was, no jump down";
  EXPECT_EQ(in.back(), 196);
  EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the fade-out did not end the new show";
}

TEST_F(HostThread, CleanUpStopsAFadeAtOnce) {
  Play();
  ASSERT_EQ(host.HandlerCleanup(), 0);
  hostdouble::Flush();
  EXPECT_EQ(layering.calls.size(), 1u) << "no step after clean-up";
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
}

// A "clr " arriving while the popup is inside a bridge call, as a host message let in by the
// call's COM wait would.
void CleanUpNow() {
  if (theHost && theHost->reference) theHost->HandlerCleanup();
}

TEST_F(HostThread, ACleanUpDuringThePaintsStateCallIsCarriedOutWhenItReturns) {
  hostdouble::FreeLibraryRecorder freed;
  calls->duringCall = &CleanUpNow;
  InvalidateRect(popup, nullptr, TRUE);
  UpdateWindow(popup);  // the paint asks the bridge for the player's state
  calls->duringCall = nullptr;
  EXPECT_EQ(calls->getState, 1);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0) << "the clean-up was carried out";
  EXPECT_EQ(freed.Count(bridge), 1) << "the bridge was released once, after the call";
}

TEST_F(HostThread, ACleanUpDuringAPressIsCarriedOutWhenTheControlReturns) {
  hostdouble::FreeLibraryRecorder freed;
  calls->duringCall = &CleanUpNow;
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  calls->duringCall = nullptr;
  EXPECT_EQ(calls->nextTrack, 1);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
  EXPECT_EQ(freed.Count(bridge), 1);
}

// The player answers a press with the next track while the control still runs.
void PlayNow() {
  host::TrackRecord track = hostdouble::MakeTrack("Next", "Singer", "Album");
  if (theHost) theHost->Play(&track);
}

TEST_F(HostThread, APlayThatAPressBringsDuringTheControlSkipsTheFade) {
  calls->duringCall = &PlayNow;
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  calls->duringCall = nullptr;
  hostdouble::Flush();
  EXPECT_EQ(calls->nextTrack, 1);
  EXPECT_TRUE(Alphas().empty()) << "the show after the press does not fade";
}

}  // namespace
