// The cover is converted off the host's thread: a play returns before the conversion ends,
// one conversion runs at a time, a play during one queues one more and only the latest play's
// cover shows, "clr " waits for a running conversion, and a cover file left from an earlier
// play (one the conversion could not delete) never shows.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "cover_paths.h"
#include "cover_watch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=0\r\n"
    "[skin]\r\nArtwork.left=5\r\nArtwork.top=5\r\nArtwork.right=80\r\nArtwork.bottom=80\r\n";

std::wstring CoverPath() {
  wchar_t path[kCoverPathSize];
  return CoverBitmapPath(path) ? path : L"";
}

class CoverRefresh : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    SetFileAttributesW(CoverPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(CoverPath().c_str());
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    bridge = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
    hostdouble::Flush();
  }
  void TearDown() override {
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    if (bridge) FreeLibrary(bridge);
    hostdouble::RemoveSettings();
    SetFileAttributesW(CoverPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(CoverPath().c_str());
  }

  // The next conversions write a cover of this colour.
  void NextCover(COLORREF colour) {
    const std::string source =
        hostdouble::StageFolder() + "cover-" + std::to_string(colour) + ".bmp";
    ASSERT_TRUE(hostdouble::WriteBitmapFile(source, 75, 75, [=](int, int) { return colour; }));
    MultiByteToWideChar(CP_ACP, 0, source.c_str(), -1, calls->coverSource, 300);
  }
  void Play() {
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
  }
  COLORREF CoverPixel() {
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    hostdouble::Flush();
    return hostdouble::PixelAt(popup, 20, 20);
  }

  hostdouble::Host host;
  hostdouble::CoverWatch covers;
  HWND popup = nullptr;
  HMODULE bridge = nullptr;
  BridgeCalls* calls = nullptr;
};

TEST_F(CoverRefresh, APlayReturnsBeforeItsConversionAndTheCoverComesAfter) {
  const COLORREF plain = CoverPixel();
  NextCover(RGB(0, 200, 0));
  calls->artworkDelayMs = 300;
  Play();
  EXPECT_EQ(calls->artworkFinished, 0) << "the play did not wait for the conversion";
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(calls->artworkFinished, 1);
  EXPECT_EQ(calls->lastArtworkWidth, 75);
  EXPECT_EQ(CoverPixel(), RGB(0, 200, 0));
  NextCover(RGB(200, 0, 0));
  Play();
  EXPECT_EQ(CoverPixel(), plain) << "the old cover goes at once";
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(CoverPixel(), RGB(200, 0, 0));
}

TEST_F(CoverRefresh, PlaysDuringAConversionQueueOneMoreAndOnlyTheLatestCoverShows) {
  calls->artworkDelayMs = 300;
  NextCover(RGB(0, 200, 0));
  Play();
  Play();
  NextCover(RGB(0, 0, 200));  // what the conversion for the last play writes
  Play();
  ASSERT_TRUE(covers.WaitFor(2));
  hostdouble::Pump(400);  // a third conversion would have reported by now
  hostdouble::Flush();
  EXPECT_EQ(calls->getArtwork, 2) << "one running, one queued for the latest play";
  EXPECT_EQ(covers.Seen(), 2);
  EXPECT_EQ(CoverPixel(), RGB(0, 0, 200));
}

TEST_F(CoverRefresh, CleanUpWaitsForARunningConversion) {
  hostdouble::FreeLibraryRecorder freed;
  calls->artworkDelayMs = 300;
  NextCover(RGB(0, 200, 0));
  Play();
  ASSERT_EQ(calls->artworkFinished, 0);
  ASSERT_EQ(host.HandlerCleanup(), 0);
  EXPECT_EQ(calls->artworkFinished, 1) << "the conversion ended before the bridge was released";
  EXPECT_EQ(freed.Count(bridge), 1);
  hostdouble::Flush();  // its message finds no popup
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
}

TEST_F(CoverRefresh, ACoverLeftFromAnEarlierPlayNeverShows) {
  const COLORREF plain = CoverPixel();
  // An old cover that the conversion cannot delete, as in a temporary folder that cannot be
  // written; the conversion writes nothing.
  ASSERT_TRUE(hostdouble::WriteBitmapFile(
      [] {
        char path[kCoverPathSize * 2];
        WideCharToMultiByte(CP_ACP, 0, CoverPath().c_str(), -1, path, sizeof path, nullptr,
                            nullptr);
        return std::string(path);
      }(),
      75, 75, [](int, int) { return RGB(200, 0, 200); }));
  ASSERT_TRUE(SetFileAttributesW(CoverPath().c_str(), FILE_ATTRIBUTE_READONLY));
  Play();
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(CoverPixel(), plain);
  Play();
  ASSERT_TRUE(covers.WaitForNext());
  EXPECT_EQ(CoverPixel(), plain) << "not on any later play either";
}

}  // namespace
