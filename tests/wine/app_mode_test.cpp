// skin=auto under Windows' app mode: the test sets AppsUseLightTheme in this prefix's user
// registry (and puts back what was there), starts the plug-in, and reads the skin the popup
// stands in from its size and pixels; then switches the value and tells the popup as Windows
// does, with WM_SETTINGCHANGE "ImmersiveColorSet" to every top-level window.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"  // Utf8
#include "app_mode_value.h"
#include "host_double.h"
#include "test_bridges/bridge_calls.h"
#include "window_probe.h"

namespace {

using Mode = hostdouble::AppModeValue;

constexpr char kPopupClass[] = "LyrafenClass";

// Three skins, each its own size and colour, so a frame tells which one it shows.
struct SkinLook {
  const char* section;
  int width;
  int height;
  COLORREF color;
};
constexpr SkinLook kBright = {"bright", 140, 50, RGB(230, 230, 220)};
constexpr SkinLook kNight = {"night", 100, 40, RGB(20, 20, 40)};
constexpr SkinLook kFallback = {"skin", 80, 30, RGB(0, 120, 0)};
constexpr SkinLook kLooks[] = {kBright, kNight, kFallback};

std::string Section(const SkinLook& look) {
  return "[" + std::string(look.section) + "]\r\nPopupWindow.width=" +
         std::to_string(look.width) + "\r\nPopupWindow.height=" + std::to_string(look.height) +
         "\r\nBgImage=" + look.section + ".bmp\r\n";
}

// The shipped file: [General] with these lines, then the three skins and `more`.
std::string Shipped(const std::string& general, const std::string& more = "") {
  // The lines first: the profile functions read a key's first line.
  std::string text = "[General]\r\n" + general +
                     "StayVisible=1\r\nOnOffAnimationSteps=0\r\nPopupDuration=60000\r\n";
  for (const SkinLook& look : kLooks) text += Section(look);
  return text + more;
}

// As Windows tells every top-level window; `area` null sends no text.
void Broadcast(const wchar_t* area) {
  DWORD_PTR result;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area),
                      SMTO_ABORTIFHUNG, 5000, &result);
}

// The popup's frame: its client size and the colour in its middle.
struct Frame {
  int width = 0;
  int height = 0;
  COLORREF color = CLR_INVALID;
};

Frame FrameOf(HWND popup) {
  Frame f;
  RECT client = {};
  GetClientRect(popup, &client);
  f.width = client.right;
  f.height = client.bottom;
  f.color = hostdouble::PixelAt(popup, f.width / 2, f.height / 2);
  return f;
}

bool Shows(const Frame& f, const SkinLook& look) {
  return f.width == look.width && f.height == look.height && f.color == look.color;
}

std::string Describe(const Frame& f) {
  char text[64];
  wsprintfA(text, "%d x %d, colour %06lX", f.width, f.height, static_cast<unsigned long>(f.color));
  return text;
}

// Every paint of the popup while it is subclassed, as the paint left it.
std::vector<Frame> painted;
WNDPROC popupProc;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProcA(popupProc, window, message, wParam, lParam);
  if (message == WM_PAINT) painted.push_back(FrameOf(window));
  return result;
}

class AppMode : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    for (const SkinLook& look : kLooks) {
      const COLORREF color = look.color;
      ASSERT_TRUE(hostdouble::WriteBitmapFile(
          hostdouble::PluginsFolder() + look.section + ".bmp", look.width, look.height,
          [color](int, int) { return color; }));
    }
  }
  void TearDown() override { Stop(); }

  void Start(const std::string& shipped, Mode mode) {
    ASSERT_TRUE(hostdouble::SetAppModeValue(mode));
    ASSERT_TRUE(hostdouble::WriteSettings(shipped));
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    if (popupProc && popup) SetWindowLongPtrA(popup, GWLP_WNDPROC, LONG_PTR(popupProc));
    popupProc = nullptr;
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    popup = nullptr;
  }
  void Switch(Mode mode) {
    ASSERT_TRUE(hostdouble::SetAppModeValue(mode));
    Broadcast(L"ImmersiveColorSet");
  }
  void RecordPaints() {
    painted.clear();
    popupProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(popup, GWLP_WNDPROC, LONG_PTR(&RecordingProc)));
  }

  hostdouble::SavedAppMode savedMode;  // made first, so it puts the value back last
  hostdouble::Host host;
  HWND popup = nullptr;
};

// Which skin the start shows: LightSkin's in light mode and without the value, DarkSkin's in
// dark; [skin] for one that is absent or names no section; a named skin whatever the mode.
TEST_F(AppMode, TheStartShowsTheSkinOfTheMode) {
  const struct {
    const char* name;
    std::string general;
    Mode mode;
    SkinLook shows;
    std::string more;
  } cases[] = {
      {"light", "skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n", Mode::kLight, kBright, ""},
      {"dark", "skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n", Mode::kDark, kNight, ""},
      {"no value: light", "skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n", Mode::kAbsent,
       kBright, ""},
      {"no LightSkin", "skin=auto\r\nDarkSkin=night\r\n", Mode::kLight, kFallback, ""},
      {"no DarkSkin", "skin=auto\r\nLightSkin=bright\r\n", Mode::kDark, kFallback, ""},
      {"DarkSkin names no section", "skin=auto\r\nLightSkin=bright\r\nDarkSkin=nigth\r\n",
       Mode::kDark, kFallback, ""},
      {"a named skin in light mode", "skin=night\r\nLightSkin=bright\r\n", Mode::kLight, kNight,
       ""},
      {"a named skin in dark mode", "skin=bright\r\nDarkSkin=night\r\n", Mode::kDark, kBright,
       ""},
      // A 1.0 file could name its own section "auto": it is read as it was then.
      {"a section named [auto]", "skin=auto\r\nLightSkin=bright\r\n", Mode::kLight,
       {"auto", 100, 40, RGB(20, 20, 40)}, Section(kNight).replace(1, 5, "auto")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Shipped(c.general, c.more), c.mode);
    const Frame f = FrameOf(popup);
    EXPECT_TRUE(Shows(f, c.shows)) << "expected " << c.shows.section << ", got " << Describe(f);
    Stop();
  }
}

// A switch while the popup stands repaints it in the other skin, size and picture, at once;
// every paint on the way draws the new skin at the new size, never one of them alone.
TEST_F(AppMode, ASwitchWhileShownRepaintsInTheNewSkin) {
  Start(Shipped("skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n"), Mode::kLight);
  ASSERT_TRUE(Shows(FrameOf(popup), kBright)) << Describe(FrameOf(popup));
  const struct {
    Mode to;
    SkinLook shows;
  } steps[] = {{Mode::kDark, kNight}, {Mode::kLight, kBright}, {Mode::kDark, kNight}};
  for (const auto& step : steps) {
    SCOPED_TRACE(hostdouble::NameOf(step.to));
    RecordPaints();
    Switch(step.to);
    const Frame f = FrameOf(popup);  // no pumping: the broadcast's own handling did it
    SetWindowLongPtrA(popup, GWLP_WNDPROC, LONG_PTR(popupProc));
    popupProc = nullptr;
    EXPECT_TRUE(Shows(f, step.shows)) << Describe(f);
    EXPECT_TRUE(IsWindowVisible(popup));
    ASSERT_FALSE(painted.empty()) << "the switch repainted the popup";
    for (const Frame& p : painted) EXPECT_TRUE(Shows(p, step.shows)) << Describe(p);
  }
}

// Only the colour set's broadcast is a switch: a change of another area, or of a system
// parameter without text, leaves the skin the popup stands in.
TEST_F(AppMode, AnotherSettingChangeChangesNothing) {
  Start(Shipped("skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n"), Mode::kLight);
  ASSERT_TRUE(hostdouble::SetAppModeValue(Mode::kDark));
  const wchar_t* const areas[] = {L"Policy", L"intl", L"ImmersiveColorSetting", L"", nullptr};
  for (const wchar_t* area : areas) {
    SCOPED_TRACE(area ? hostdouble::Utf8(area) : "no text");
    Broadcast(area);
    hostdouble::Flush();
    EXPECT_TRUE(Shows(FrameOf(popup), kBright)) << Describe(FrameOf(popup));
  }
  Broadcast(L"ImmersiveColorSet");
  EXPECT_TRUE(Shows(FrameOf(popup), kNight)) << Describe(FrameOf(popup));
}

TEST_F(AppMode, ANamedSkinIgnoresTheSwitch) {
  Start(Shipped("skin=bright\r\nLightSkin=bright\r\nDarkSkin=night\r\n"), Mode::kLight);
  Switch(Mode::kDark);
  hostdouble::Flush();
  EXPECT_TRUE(Shows(FrameOf(popup), kBright)) << Describe(FrameOf(popup));
}

// Hidden, the popup takes the new skin for its next show.
TEST_F(AppMode, ASwitchWhileHiddenShowsAtTheNextShow) {
  Start(Shipped("StayVisible=0\r\nskin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n"),
        Mode::kLight);
  ASSERT_FALSE(IsWindowVisible(popup));
  Switch(Mode::kDark);
  hostdouble::Flush();
  EXPECT_FALSE(IsWindowVisible(popup)) << "the switch shows nothing";
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  ASSERT_EQ(host.Play(&track), 0);
  hostdouble::Flush();
  ASSERT_TRUE(IsWindowVisible(popup));
  EXPECT_TRUE(Shows(FrameOf(popup), kNight)) << Describe(FrameOf(popup));
}

// A switch that arrives inside a call into the player (a COM call pumps the host's messages)
// waits until the call has returned: the paint below it keeps the skin it began with.
TEST_F(AppMode, ASwitchInsideACallIntoThePlayerWaitsForItsReturn) {
  Start(Shipped("skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n"), Mode::kLight);
  HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
  ASSERT_NE(bridge, nullptr);
  BridgeCalls* calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  static HWND target;
  static Frame inside;
  static int switches;
  target = popup;
  switches = 0;
  calls->duringCall = [] {
    if (switches++ > 0) return;
    SendMessageW(target, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    RECT client = {};
    GetClientRect(target, &client);
    inside.width = client.right;
    inside.height = client.bottom;
  };
  ASSERT_TRUE(hostdouble::SetAppModeValue(Mode::kDark));
  InvalidateRect(popup, nullptr, TRUE);
  UpdateWindow(popup);  // the paint asks the player for its state
  calls->duringCall = nullptr;
  ASSERT_EQ(switches, 1) << "the paint called the player";
  EXPECT_EQ(inside.width, kBright.width) << "not changed inside the call";
  EXPECT_EQ(inside.height, kBright.height);
  hostdouble::Flush();
  EXPECT_TRUE(Shows(FrameOf(popup), kNight)) << Describe(FrameOf(popup));
}

// The per-user file's skin= wins over the shipped one's, either way round; LightSkin and
// DarkSkin may come from either file.
TEST_F(AppMode, TheUserFileDecidesBetweenAutoAndANamedSkin) {
  const std::string appData = hostdouble::StageFolder() + "appdata";
  const std::string userFolder = appData + "\\Lyrafen";
  const std::string userFile = userFolder + "\\Lyrafen.ini";
  CreateDirectoryA(appData.c_str(), nullptr);
  CreateDirectoryA(userFolder.c_str(), nullptr);
  SetEnvironmentVariableA("APPDATA", appData.c_str());
  const struct {
    const char* name;
    const char* shipped;
    const char* user;
    SkinLook light, dark;
  } cases[] = {
      {"auto for the user over a named skin", "skin=night\r\nLightSkin=bright\r\n",
       "[General]\r\nskin=auto\r\nDarkSkin=night\r\n", kBright, kNight},
      {"a named skin for the user over auto", "skin=auto\r\nLightSkin=bright\r\nDarkSkin=night\r\n",
       "[General]\r\nskin=skin\r\n", kFallback, kFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hostdouble::WriteTextFile(userFile, c.user));
    Start(Shipped(c.shipped), Mode::kLight);
    EXPECT_TRUE(Shows(FrameOf(popup), c.light)) << Describe(FrameOf(popup));
    Switch(Mode::kDark);
    EXPECT_TRUE(Shows(FrameOf(popup), c.dark)) << Describe(FrameOf(popup));
    Stop();
  }
  DeleteFileA(userFile.c_str());
  RemoveDirectoryA(userFolder.c_str());
  SetEnvironmentVariableA("APPDATA", nullptr);
}

}  // namespace
