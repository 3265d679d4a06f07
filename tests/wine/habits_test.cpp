// Ways into the popup that users of other notifiers expect: a pause and a resume that show
// it (ShowOnPause), and a right-click on the popup away from its buttons that opens the
// settings, in either protocol.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge_calls.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr COLORREF kPlayLook = RGB(0, 0, 200);   // the background's play/pause button
constexpr COLORREF kPauseLook = RGB(200, 0, 0);  // the pause sprite beside it

// A 100 x 40 popup whose play/pause button is at 10, 10 - 30, 30 and whose pause sprite is
// to the right of the background; the rest of the picture is grey.
std::string Settings(const std::string& general) {
  return "[General]\r\nStayVisible=1\r\nOnOffAnimationSteps=0\r\nPopupDuration=60000\r\n" +
         general +
         "[skin]\r\nPopupWindow.width=100\r\nPopupWindow.height=40\r\nBgImage=habits.bmp\r\n"
         "PlayPauseBtn.left=10\r\nPlayPauseBtn.top=10\r\nPlayPauseBtn.right=30\r\n"
         "PlayPauseBtn.bottom=30\r\nPlayPausePause.left=110\r\nPlayPausePause.top=10\r\n";
}

COLORREF SkinPixel(int x, int y) {
  if (y >= 10 && y < 30 && x >= 10 && x < 30) return kPlayLook;
  if (y >= 10 && y < 30 && x >= 110 && x < 130) return kPauseLook;
  return RGB(128, 128, 128);
}

class Habits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteBitmapFile(hostdouble::PluginsFolder() + "habits.bmp", 140, 40,
                                            SkinPixel));
  }
  void TearDown() override { Stop(); }

  void Start(const std::string& general, hostdouble::Protocol protocol) {
    ASSERT_TRUE(hostdouble::WriteSettings(Settings(general)));
    ASSERT_TRUE(host.StartIn(protocol));
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
    Sink();
  }
  void Stop() {
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    popup = nullptr;
  }
  // The display timer's end: the popup sinks behind every window.
  void Sink() {
    SendMessageA(popup, WM_TIMER, 1, 0);
    hostdouble::Flush();
    ASSERT_TRUE(hostdouble::IsAtBottom(popup));
  }
  COLORREF Button() {
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    return hostdouble::PixelAt(popup, 20, 20);
  }

  hostdouble::Host host;
  HWND popup = nullptr;
};

TEST_F(Habits, APauseAndAResumeShowThePopupWithTheLookAfterTheChange) {
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    Start("ShowOnPause=1\r\n", protocol);
    // The current protocol pauses with a stop and resumes with a play.
    const bool classic = protocol == hostdouble::Protocol::kClassic;
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    EXPECT_EQ(host.Send(classic ? host::kPause : host::kStop), 0);
    hostdouble::Flush();
    EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the pause brought it up";
    EXPECT_EQ(Button(), kPlayLook);
    Sink();
    EXPECT_EQ(classic ? host.Send(host::kUnpause) : host.Play(&track), 0);
    hostdouble::Flush();
    EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the resume brought it up";
    EXPECT_EQ(Button(), kPauseLook);
    Stop();
  }
}

TEST_F(Habits, WithoutShowOnPauseAPauseLeavesThePopupWhereItIs) {
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    Start("", protocol);
    const bool classic = protocol == hostdouble::Protocol::kClassic;
    EXPECT_EQ(host.Send(classic ? host::kPause : host::kStop), 0);
    if (classic) {
      EXPECT_EQ(host.Send(host::kUnpause), 0);
    }
    hostdouble::Flush();
    EXPECT_TRUE(hostdouble::IsAtBottom(popup)) << "as in 1.0";
    Stop();
  }
}

// The classic protocol's stop is a stop, not a pause: it only repaints the button.
TEST_F(Habits, AClassicStopIsNoPause) {
  if (hostdouble::BuildProtocols().front() != hostdouble::Protocol::kClassic)
    GTEST_SKIP() << "64-bit: no classic";
  Start("ShowOnPause=1\r\n", hostdouble::Protocol::kClassic);
  EXPECT_EQ(host.Send(host::kStop), 0);
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsAtBottom(popup));
  EXPECT_EQ(Button(), kPlayLook);
}

BOOL CALLBACK CountSettingsDialog(HWND window, LPARAM found) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (lstrcmpW(title, L"Lyrafen settings") == 0 && IsWindowVisible(window))
    ++*reinterpret_cast<int*>(found);
  return TRUE;
}

int CountSettingsDialogs() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountSettingsDialog, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Without SettingsDialog (a 1.0 file), too: the right-click needs no setting.
TEST_F(Habits, ARightClickAwayFromTheButtonsOpensTheSettings) {
  Start("", hostdouble::BuildProtocols().front());
  HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
  BridgeCalls* calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));  // the button
  hostdouble::Flush();
  EXPECT_EQ(calls->playPause, 1) << "a right-click on a button presses it";
  EXPECT_EQ(CountSettingsDialogs(), 0);
  SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(70, 20));  // beside it
  hostdouble::Flush();
  EXPECT_EQ(CountSettingsDialogs(), 1);
  EXPECT_EQ(calls->playPause, 1);
  SendMessageA(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(70, 20));
  hostdouble::Flush();
  EXPECT_EQ(CountSettingsDialogs(), 1) << "brought forward, not opened twice";
  host.HandlerCleanup();
  EXPECT_EQ(CountSettingsDialogs(), 0);
}

// With DragToMove a left drag away from the buttons moves the popup, by the captured mouse,
// kept on its monitor; the place it is left at goes to the per-user file as the nearest
// corner and its distances. A press on a button stays a press.
TEST_F(Habits, DragToMoveMovesThePopupAndKeepsItsPlace) {
  const std::string appData = hostdouble::StageFolder() + "appdata";
  CreateDirectoryA(appData.c_str(), nullptr);
  SetEnvironmentVariableA("APPDATA", appData.c_str());
  const std::string userFile = appData + "\\Lyrafen\\Lyrafen.ini";
  DeleteFileA(userFile.c_str());
  Start("DragToMove=1\r\n", hostdouble::BuildProtocols().front());
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  struct {
    const char* name;
    POINT to;        // where the grip point is dragged, in screen pixels
    POINT expected;  // the popup's top-left corner then
    const char* left;
    const char* top;
  } cases[] = {
      {"to the top left", {170, 140}, {100, 120}, "100", "120"},
      // Against the right edge: counted from the right, where 0 cannot be written (-0 is the
      // left edge), so one pixel in.
      {"past the right edge: kept on the screen", {screenWidth + 500, 140},
       {screenWidth - 100, 120}, "-1", "120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT was;
    GetWindowRect(popup, &was);
    SetCursorPos(was.left + 70, was.top + 20);  // beside the button
    SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 20));
    EXPECT_EQ(GetCapture(), popup) << "the drag holds the mouse";
    SetCursorPos(c.to.x, c.to.y);
    SendMessageA(popup, WM_MOUSEMOVE, MK_LBUTTON, 0);
    SendMessageA(popup, WM_LBUTTONUP, 0, 0);
    hostdouble::Flush();
    EXPECT_EQ(GetCapture(), nullptr);
    RECT now;
    GetWindowRect(popup, &now);
    EXPECT_EQ(now.left, c.expected.x);
    EXPECT_EQ(now.top, c.expected.y);
    char left[16] = {}, top[16] = {};
    GetPrivateProfileStringA("General", "PopupWindow.left", "", left, 16, userFile.c_str());
    GetPrivateProfileStringA("General", "PopupWindow.top", "", top, 16, userFile.c_str());
    EXPECT_STREQ(left, c.left);
    EXPECT_STREQ(top, c.top);
  }
  // The place is the settings' place from now on: a new start puts it there (one pixel in
  // from the right edge).
  RECT kept;
  GetWindowRect(popup, &kept);
  Stop();
  Start("DragToMove=1\r\n", hostdouble::BuildProtocols().front());
  RECT again;
  GetWindowRect(popup, &again);
  EXPECT_EQ(again.left, kept.left - 1);
  EXPECT_EQ(again.top, kept.top);
  // A press on the button presses it and drags nothing.
  SendMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(GetCapture(), nullptr);
  DeleteFileA(userFile.c_str());
  SetEnvironmentVariableA("APPDATA", nullptr);
}

}  // namespace
