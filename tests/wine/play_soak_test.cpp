// A long session: thousands of plays in one run of the host, each with a cover to convert, a
// fade-in, the display timer and a fade-out, must leave the handles, GDI objects, windows and
// heap where they were once the session had settled. A full run takes a long time under Wine,
// so CTest runs a shorter one; LYRAFEN_SOAK_PLAYS sets the count (3000 for the full run).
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

constexpr int kDefaultPlays = 180;
// The check starts after the first sixth of the plays (500 of 3000), when COM, the X11 driver
// and the font cache hold what they keep.
constexpr int kSettledFraction = 6;

// The shipped settings with fades on, but a display time short enough that every show also
// fades out and sinks before the next play.
constexpr char kSettings[] =
    "[General]\r\nStayVisible=1\r\nPopupDuration=100\r\nPopupWindow.top=-50\r\n"
    "PopupWindow.left=-25\r\nOnOffAnimationSteps=15\r\nAlphaBlendValue=196\r\nAnnounce=1\r\n"
    "skin=skin\r\n"
    "[skin]\r\nPopupWindow.height=85\r\nPopupWindow.width=225\r\nBgImage=bg.bmp\r\n"
    "Title.top=8\r\nTitle.left=88\r\nTitle.bottom=26\r\nTitle.right=218\r\n"
    "Artist.top=26\r\nArtist.left=88\r\nArtist.bottom=42\r\nArtist.right=218\r\n"
    "Album.top=42\r\nAlbum.left=88\r\nAlbum.bottom=58\r\nAlbum.right=218\r\n"
    "Artwork.top=5\r\nArtwork.left=5\r\nArtwork.bottom=80\r\nArtwork.right=80\r\n"
    "PlayPauseBtn.top=61\r\nPlayPauseBtn.left=110\r\nPlayPauseBtn.bottom=81\r\n"
    "PlayPauseBtn.right=132\r\nPlayPausePause.top=61\r\nPlayPausePause.left=229\r\n"
    "PlayPausePause.bottom=81\r\nPlayPausePause.right=251\r\n"
    "FontColor.R=255\r\nFontColor.G=255\r\nFontColor.B=255\r\nFontName=Tahoma\r\n"
    "TransparentColor.R=255\r\nTransparentColor.G=0\r\nTransparentColor.B=255\r\n";

int PlaysToMake() {
  char value[32];
  DWORD n = GetEnvironmentVariableA("LYRAFEN_SOAK_PLAYS", value, sizeof value);
  int plays = n > 0 && n < sizeof value ? atoi(value) : 0;
  return plays >= kSettledFraction ? plays : kDefaultPlays;
}

class PlaySoak : public testing::Test {
 protected:
  void SetUp() override {
    const std::string plugins = hostdouble::PluginsFolder();
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    // The background with the pause sprite beside it, as the default skin lays them out.
    ASSERT_TRUE(hostdouble::WriteBitmapFile(plugins + "bg.bmp", 330, 85, [](int x, int y) {
      return x < 225 ? RGB(20, 30 + y, 60) : RGB(200, 120, 0);
    }));
    player = &fakeplayer::Install();
    player->state = 1;
    player->artworkCount = 1;
    player->pictureBytes = hostdouble::BitmapFileBytes(300, 300, [](int x, int y) {
      return RGB(x % 256, y % 256, 140);
    });
    ASSERT_TRUE(host.Start());
  }
  void TearDown() override {
    if (host.reference) host.HandlerCleanup();
    if (host.Loaded()) host.EntryCleanup();
    host.Unload();
    fakeplayer::Uninstall();
    hostdouble::RemoveSettings();
    DeleteFileA((hostdouble::PluginsFolder() + "bg.bmp").c_str());
  }

  fakeplayer::Player* player = nullptr;
  hostdouble::CoverWatch covers;
  hostdouble::Host host;
};

TEST_F(PlaySoak, ThousandsOfPlaysWithFadesKeepEveryCountFlat) {
  const int plays = PlaysToMake();
  const int settledPlay = plays / kSettledFraction;
  hostdouble::ResourceCounts settled;
  DWORD start = GetTickCount();
  for (int play = 1; play <= plays; ++play) {
    host::TrackRecord track =
        hostdouble::MakeTrack("Song " + std::to_string(play), "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0) << "play " << play;
    // The cover, then the fade-in, the display time and the fade-out: the show is over.
    ASSERT_TRUE(covers.WaitForNext()) << "play " << play;
    player->calls.clear();  // the fake's record of them would grow play by play
    if (play == settledPlay || play % 500 == 0 || play == plays) {
      hostdouble::ResourceCounts now = hostdouble::CountResources();
      if (play == settledPlay) settled = now;
      printf("after play %d (%lu s): %s\n", play,
             static_cast<unsigned long>((GetTickCount() - start) / 1000),
             hostdouble::Describe(now).c_str());
    }
  }
  hostdouble::ResourceCounts last = hostdouble::CountResources();
  const std::string span =
      ", from play " + std::to_string(settledPlay) + " to " + std::to_string(plays);
  EXPECT_LE(last.handles, settled.handles) << "handles" << span;
  EXPECT_LE(last.gdiObjects, settled.gdiObjects) << "GDI objects" << span;
  EXPECT_LE(last.windows, settled.windows) << "windows" << span;
  EXPECT_LE(last.heapBytes, settled.heapBytes) << "heap busy bytes" << span;
}

}  // namespace
