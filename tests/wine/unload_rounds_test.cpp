// The host loads the plug-in, starts it, plays, shuts it down and unloads it, and may do so
// again and again in one process (a user turning plug-ins off and on, a host that reloads
// them). Each round loads and unloads both DLLs, since "clr " lets the bridge go. Two hundred
// rounds must leave the handles, GDI objects, windows and heap where the first few left
// them: whatever one round keeps, even one handle, shows two hundred times over. Under Wine
// that takes long, so CTest runs fifty; LYRAFEN_UNLOAD_ROUNDS sets the count (200 for the
// full run).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cover_watch.h"
#include "fake_player.h"
#include "host_double.h"
#include "resource_counters.h"
#include "window_probe.h"

namespace {

constexpr int kDefaultRounds = 50;
// Every tenth round also opens the settings dialog (nineteen times over the 190 rounds counted
// of a full run), cancelled or left open for "clr " by turns. Not every round: the rounds are
// about what one load keeps, and a dialog costs as much as the rest of a round.
constexpr int kDialogEvery = 10;
// The rounds before the first count: COM, the X11 driver, the font cache and the common
// controls keep what they keep on the first use (the first dialog: 24 GDI objects).
constexpr int kSettledRounds = kDialogEvery;
constexpr int kPlaysPerRound = 3;

// At least the settled rounds and one more, so that something is counted after them.
int RoundsToRun() {
  char value[32];
  DWORD n = GetEnvironmentVariableA("LYRAFEN_UNLOAD_ROUNDS", value, sizeof value);
  int rounds = n > 0 && n < sizeof value ? atoi(value) : 0;
  return rounds > kSettledRounds ? rounds : kDefaultRounds;
}

// A skin with a background and a cover, and short fades: the plays and the "clr " come in
// the middle of a show.
constexpr char kSettings[] =
    "[General]\r\nStayVisible=1\r\nOnOffAnimationSteps=3\r\n"
    "AlphaBlendValue=196\r\nskin=skin\r\n"
    "[skin]\r\nPopupWindow.height=85\r\nPopupWindow.width=225\r\nBgImage=bg.bmp\r\n"
    "Title.top=8\r\nTitle.left=88\r\nTitle.bottom=26\r\nTitle.right=218\r\n"
    "Artwork.top=5\r\nArtwork.left=5\r\nArtwork.bottom=80\r\nArtwork.right=80\r\n"
    "FontName=Tahoma\r\n";

// Pumps until `count` conversions have reported. Unlike CoverWatch::WaitFor it does not wait
// for the queue to go quiet: the next play or the "clr " comes in the middle of the show, as
// a host's messages may.
bool PumpUntilConverted(const hostdouble::CoverWatch& covers, int count) {
  const DWORD start = GetTickCount();
  while (covers.Seen() < count) {
    if (GetTickCount() - start > 20000) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// The settings dialog of this thread: modeless, so it is there when "cnfg" has returned.
BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, "#32770") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND SettingsDialog() {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

// Runs the loop as the host does until the dialog has gone, for 10 s at most.
bool PumpUntilClosed() {
  const DWORD start = GetTickCount();
  while (SettingsDialog()) {
    if (GetTickCount() - start > 10000) return false;
    hostdouble::Pump(10);
  }
  return true;
}

class UnloadRounds : public testing::Test {
 protected:
  void SetUp() override {
    const std::string plugins = hostdouble::PluginsFolder();
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    ASSERT_TRUE(hostdouble::WriteBitmapFile(plugins + "bg.bmp", 225, 85, [](int x, int y) {
      return RGB(20, 30 + y, 60 + x % 100);
    }));
    player = &fakeplayer::Install();
    player->state = 1;
    player->artworkCount = 1;
    player->pictureBytes = hostdouble::BitmapFileBytes(200, 200, [](int x, int y) {
      return RGB(x, y, 140);
    });
  }
  void TearDown() override {
    if (host.reference) host.HandlerCleanup();
    if (host.Loaded()) host.EntryCleanup();
    host.Unload();
    fakeplayer::Uninstall();
    hostdouble::RemoveSettings();
    DeleteFileA((hostdouble::PluginsFolder() + "bg.bmp").c_str());
  }

  // Start, a few plays that each convert a cover, now and then the settings dialog, shut
  // down, unload.
  void Round(int round) {
    ASSERT_TRUE(host.Start()) << "round " << round;
    // Every tenth round the dialog, which the loop runs: pressed Cancel, or (every
    // twentieth) left open through the plays for "clr " to retire.
    const bool dialog = round % kDialogEvery == 0;
    const bool leftOpen = round % (2 * kDialogEvery) == 0;
    if (dialog) {
      EXPECT_EQ(host.Send(host::kConfigure), 0) << "round " << round;
      HWND window = SettingsDialog();
      ASSERT_NE(window, nullptr) << "round " << round << ": no settings dialog";
      hostdouble::Pump(50);
      if (!leftOpen) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     LPARAM(GetDlgItem(window, IDCANCEL)));
        ASSERT_TRUE(PumpUntilClosed()) << "round " << round << ": Cancel left the dialog open";
      }
    }
    for (int play = 1; play <= kPlaysPerRound; ++play) {
      host::TrackRecord track = hostdouble::MakeTrack(
          "Song " + std::to_string(round) + "." + std::to_string(play), "Singer", "Album");
      ASSERT_EQ(host.Play(&track), 0) << "round " << round << ", play " << play;
      ASSERT_TRUE(PumpUntilConverted(covers, covers.Seen() + 1))
          << "round " << round << ", play " << play;
    }
    if (dialog && leftOpen) {
      ASSERT_NE(SettingsDialog(), nullptr) << "round " << round << ": the dialog went by itself";
    }
    ASSERT_EQ(host.HandlerCleanup(), 0) << "round " << round;
    ASSERT_EQ(SettingsDialog(), nullptr) << "round " << round << ": \"clr \" left the dialog";
    ASSERT_EQ(host.EntryCleanup(), 0) << "round " << round;
    host.Unload();
    // The double's and the fake's records of the round would grow round by round.
    host.codes.clear();
    player->calls.clear();
  }

  fakeplayer::Player* player = nullptr;
  hostdouble::CoverWatch covers;
  hostdouble::Host host;
};

TEST_F(UnloadRounds, RoundAfterRoundKeepsEveryCountFlat) {
  const std::string plugins = hostdouble::PluginsFolder();
  const int rounds = RoundsToRun();
  hostdouble::ResourceCounts settled;
  DWORD start = GetTickCount();
  for (int round = 1; round <= rounds; ++round) {
    Round(round);
    if (HasFatalFailure()) return;
    // Both DLLs really went: a DLL that stayed would keep its runtime, and flat counts
    // would prove nothing.
    ASSERT_EQ(GetModuleHandleA((plugins + "Lyrafen.dll").c_str()), nullptr) << "round " << round;
    ASSERT_EQ(GetModuleHandleA((plugins + "Pictavo.dll").c_str()), nullptr) << "round " << round;
    if (round == kSettledRounds || round % 50 == 0) {
      hostdouble::Flush();
      hostdouble::ResourceCounts now = hostdouble::CountResources();
      if (round == kSettledRounds) settled = now;
      printf("after round %d (%lu s): %s\n", round,
             static_cast<unsigned long>((GetTickCount() - start) / 1000),
             hostdouble::Describe(now).c_str());
    }
  }
  hostdouble::Flush();
  hostdouble::ResourceCounts last = hostdouble::CountResources();
  const std::string span =
      ", from round " + std::to_string(kSettledRounds) + " to " + std::to_string(rounds);
  EXPECT_LE(last.handles, settled.handles) << "handles" << span;
  EXPECT_LE(last.gdiObjects, settled.gdiObjects) << "GDI objects" << span;
  EXPECT_LE(last.windows, settled.windows) << "windows" << span;
  EXPECT_LE(last.heapBytes, settled.heapBytes) << "heap busy bytes" << span;
}

}  // namespace
