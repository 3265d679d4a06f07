// Where the popup stands on the desktop, seen through its window rectangle: the monitor that
// Monitor names, the area PlaceWithin measures against, the place again after the desktop's
// broadcasts, and exactly the 1.0 place without those keys.
//
// Wine under Xvfb shows one monitor whose work area is the whole screen, and SPI_SETWORKAREA
// there changes neither GetMonitorInfo's work area nor broadcasts anything. So the tests read
// what Wine reports first; for several monitors, a taskbar and an unplugged monitor they give
// the DLL a desktop of their own through its imports of the three monitor functions, and
// send the broadcasts the way Windows sends them to every top-level window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "api_patch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr int kWidth = 225, kHeight = 85;  // the default size

// The desktop the DLL sees while the fakes are in: monitors in the order they are listed, and
// the monitor each window stands on.
struct FakeMonitor {
  RECT whole;
  RECT work;
  bool primary;
};
std::vector<FakeMonitor> fakeMonitors;
HWND fakeHostWindow;
int fakeHostMonitor = -1;

HMONITOR FakeHandle(size_t index) { return reinterpret_cast<HMONITOR>(uintptr_t(0x4D00 + index)); }

BOOL WINAPI FakeEnumDisplayMonitors(HDC, LPCRECT, MONITORENUMPROC callback, LPARAM data) {
  for (size_t n = 0; n < fakeMonitors.size(); ++n)
    if (!callback(FakeHandle(n), nullptr, &fakeMonitors[n].whole, data)) break;
  return TRUE;
}

BOOL WINAPI FakeGetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  size_t index = reinterpret_cast<uintptr_t>(monitor) - 0x4D00;
  if (index >= fakeMonitors.size() || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = fakeMonitors[index].whole;
  info->rcWork = fakeMonitors[index].work;
  info->dwFlags = fakeMonitors[index].primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

HMONITOR WINAPI FakeMonitorFromWindow(HWND window, DWORD flags) {
  if (window == fakeHostWindow && fakeHostMonitor >= 0) return FakeHandle(fakeHostMonitor);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  for (size_t n = 0; n < fakeMonitors.size(); ++n)
    if (fakeMonitors[n].primary) return FakeHandle(n);
  return nullptr;
}

// A 1280 x 1024 monitor left of a 1920 x 1080 primary one, listed first; the primary one's
// taskbar is at the bottom, 40 pixels high.
const FakeMonitor kLeft = {{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, false};
const FakeMonitor kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true};

struct Place {
  LONG x, y, width, height;
};

Place PlaceOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return Place{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void ExpectPlace(HWND window, LONG x, LONG y, LONG width = kWidth, LONG height = kHeight) {
  Place place = PlaceOf(window);
  EXPECT_EQ(place.x, x);
  EXPECT_EQ(place.y, y);
  EXPECT_EQ(place.width, width);
  EXPECT_EQ(place.height, height);
}

// The default offsets, 25 from the right and 50 from the bottom, in an area.
LONG DefaultX(const RECT& area) { return area.right - kWidth - 25; }
LONG DefaultY(const RECT& area) { return area.bottom - kHeight - 50; }

struct WineMonitor {
  RECT whole;
  RECT work;
  bool primary;
};

BOOL CALLBACK AddWineMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info))
    reinterpret_cast<std::vector<WineMonitor>*>(data)->push_back(
        {info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

std::vector<WineMonitor> WineMonitors() {
  std::vector<WineMonitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddWineMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

// The broadcasts Windows sends every top-level window after a change of resolution or of
// monitors, and after the taskbar changed the work area.
void BroadcastDisplayChange() {
  DWORD_PTR result;
  SendMessageTimeoutA(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
                      MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                      SMTO_ABORTIFHUNG, 2000, &result);
  hostdouble::Flush();
}
void BroadcastSettingChange(WPARAM what) {
  DWORD_PTR result;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, what, 0, SMTO_ABORTIFHUNG, 2000, &result);
  hostdouble::Flush();
}

class Placement : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    fakeMonitors.clear();
    fakeHostWindow = nullptr;
    fakeHostMonitor = -1;
  }
  void TearDown() override { Stop(); }

  // Starts the plug-in with these [General] and skin keys; with `fake`, on the fake desktop
  // from the handler's "init" on.
  void Start(const std::string& general, bool fake = false, const std::string& skin = "") {
    ASSERT_TRUE(hostdouble::WriteSettings(
        "[General]\r\nStayVisible=0\r\nOnOffAnimationSteps=0\r\n" + general + "[skin]\r\n" + skin));
    ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
    ASSERT_EQ(host.EntryInit(), 0);
    if (fake) {
      HMODULE dll = host.Module();
      ASSERT_TRUE(enumPatch.Install(dll, "user32.dll", "EnumDisplayMonitors",
                                    reinterpret_cast<const void*>(&FakeEnumDisplayMonitors)));
      ASSERT_TRUE(infoPatch.Install(dll, "user32.dll", "GetMonitorInfoA",
                                    reinterpret_cast<const void*>(&FakeGetMonitorInfoA)));
      ASSERT_TRUE(windowPatch.Install(dll, "user32.dll", "MonitorFromWindow",
                                      reinterpret_cast<const void*>(&FakeMonitorFromWindow)));
    }
    ASSERT_EQ(host.HandlerInit(), 0);
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    if (host.handler && host.reference) host.HandlerCleanup();
    // The slots are in the DLL: put back before it goes.
    enumPatch.Remove();
    infoPatch.Remove();
    windowPatch.Remove();
    host.Unload();
    hostdouble::RemoveSettings();
    if (hostWindow) DestroyWindow(hostWindow);
    hostWindow = nullptr;
    popup = nullptr;
  }
  void Play() {
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
  }
  // iTunes' main window: a visible, ordinary window of the host's thread.
  void OpenHostWindow() {
    hostWindow = hostdouble::CreateFocusWindow();
    ASSERT_NE(hostWindow, nullptr);
    fakeHostWindow = hostWindow;
    hostdouble::Flush();
  }

  hostdouble::Host host;
  hostdouble::ImportPatch enumPatch, infoPatch, windowPatch;
  HWND popup = nullptr;
  HWND hostWindow = nullptr;
};

TEST_F(Placement, MonitorsAsWineReportsThem) {
  std::vector<WineMonitor> monitors = WineMonitors();
  ASSERT_FALSE(monitors.empty());
  size_t primary = 0;
  while (primary < monitors.size() && !monitors[primary].primary) ++primary;
  ASSERT_LT(primary, monitors.size()) << "one monitor is the primary one";
  printf("Wine reports %u monitor(s); the primary is %ldx%ld, its work area %ldx%ld at %ld,%ld\n",
         unsigned(monitors.size()), monitors[primary].whole.right - monitors[primary].whole.left,
         monitors[primary].whole.bottom - monitors[primary].whole.top,
         monitors[primary].work.right - monitors[primary].work.left,
         monitors[primary].work.bottom - monitors[primary].work.top, monitors[primary].work.left,
         monitors[primary].work.top);
  const RECT& first = monitors[0].whole;
  const RECT& main = monitors[primary].whole;
  struct {
    const char* monitor;
    const RECT& area;
  } cases[] = {
      {"0", main},
      {"1", first},  // the first listed: with one monitor, the primary one
      {"5", monitors.size() >= 5 ? monitors[4].whole : main},
      {"-1", main},  // no window of the host's thread: the primary one
      {"-7", main},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Monitor=") + c.monitor);
    Start(std::string("Monitor=") + c.monitor + "\r\nPlaceWithin=screen\r\n");
    ExpectPlace(popup, DefaultX(c.area), DefaultY(c.area));
    Play();
    ExpectPlace(popup, DefaultX(c.area), DefaultY(c.area));
    EXPECT_TRUE(IsWindowVisible(popup));
    Stop();
  }
}

TEST_F(Placement, TheWorkAreaIsNeverCovered) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  const char* positions[] = {
      "PopupWindow.top=-50\r\nPopupWindow.left=-25\r\n",
      "PopupWindow.top=0\r\nPopupWindow.left=0\r\n",
      "PopupWindow.top=-1\r\nPopupWindow.left=-1\r\n",
      "PopupWindow.top=100000\r\nPopupWindow.left=100000\r\n",
      "PopupWindow.top=-100000\r\nPopupWindow.left=-100000\r\n",
  };
  for (const char* position : positions) {
    SCOPED_TRACE(position);
    Start(std::string("Monitor=0\r\nPlaceWithin=workarea\r\n") + position);
    RECT r;
    GetWindowRect(popup, &r);
    for (const RECT& area : {work, info.rcWork}) {
      EXPECT_GE(r.left, area.left);
      EXPECT_GE(r.top, area.top);
      EXPECT_LE(r.right, area.right);
      EXPECT_LE(r.bottom, area.bottom);
    }
    Stop();
  }
}

TEST_F(Placement, TheDesktopsBroadcastsPlaceItAgain) {
  Start("Monitor=0\r\nPlaceWithin=workarea\r\n");
  const Place placed = PlaceOf(popup);
  struct {
    const char* name;
    void (*broadcast)();
  } cases[] = {
      {"WM_DISPLAYCHANGE", [] { BroadcastDisplayChange(); }},
      {"WM_SETTINGCHANGE(SPI_SETWORKAREA)", [] { BroadcastSettingChange(SPI_SETWORKAREA); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moved off by something else, as a changed desktop leaves it.
    SetWindowPos(popup, nullptr, 3000, 3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    hostdouble::Flush();
    c.broadcast();
    ExpectPlace(popup, placed.x, placed.y);
  }
  SetWindowPos(popup, nullptr, 3000, 3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  BroadcastSettingChange(SPI_SETDESKWALLPAPER);
  ExpectPlace(popup, 3000, 3000);  // another setting changed: no reason to move
}

TEST_F(Placement, A1Point0SettingsFileGivesThe1Point0Place) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  struct {
    const char* keys;
    LONG x, y;
  } cases[] = {
      {"", w - 250, h - 135},
      {"PopupWindow.top=-1\r\nPopupWindow.left=-1\r\n", w - 226, h - 86},
      {"PopupWindow.top=7\r\nPopupWindow.left=5000\r\n", 5000, 7},  // off screen, as it was
      {"PopupWindow.top=-2000\r\nPopupWindow.left=-3000\r\n", w - 225 - 3000, h - 85 - 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A desktop with a taskbar and a second monitor, which a 1.0 file does not know of.
    fakeMonitors = {kLeft, kPrimary};
    Start(c.keys, true);
    ExpectPlace(popup, c.x, c.y);
    Play();
    ExpectPlace(popup, c.x, c.y);
    // Moved by something else, as a changed desktop leaves it: the broadcasts do not move it.
    SetWindowPos(popup, nullptr, 3000, 3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BroadcastDisplayChange();
    BroadcastSettingChange(SPI_SETWORKAREA);
    ExpectPlace(popup, 3000, 3000);
    Stop();
  }
}

TEST_F(Placement, TheChosenMonitorAndItsWorkArea) {
  const RECT primaryWork = kPrimary.work;
  struct {
    const char* keys;
    RECT area;
  } cases[] = {
      {"Monitor=1\r\nPlaceWithin=screen\r\n", kLeft.whole},  // the first listed, left of it
      {"Monitor=2\r\nPlaceWithin=screen\r\n", kPrimary.whole},
      {"Monitor=0\r\nPlaceWithin=screen\r\n", kPrimary.whole},
      {"Monitor=0\r\nPlaceWithin=workarea\r\n", primaryWork},
      {"PlaceWithin=WorkArea\r\n", primaryWork},
      {"Monitor=3\r\nPlaceWithin=workarea\r\n", primaryWork},  // not there: the primary
      {"Monitor=2\r\n", kPrimary.whole},                       // PlaceWithin absent: screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fakeMonitors = {kLeft, kPrimary};
    Start(c.keys, true);
    ExpectPlace(popup, DefaultX(c.area), DefaultY(c.area));
    Stop();
  }
}

TEST_F(Placement, KeptWhollyOnItsMonitor) {
  struct {
    const char* keys;
    LONG x, y;
  } cases[] = {
      {"Monitor=1\r\nPopupWindow.left=5000\r\nPopupWindow.top=5000\r\n", -kWidth, 1024 - kHeight},
      {"Monitor=1\r\nPopupWindow.left=-5000\r\nPopupWindow.top=-5000\r\n", -1280, 0},
      {"Monitor=0\r\nPlaceWithin=workarea\r\nPopupWindow.top=1000\r\n", 1920 - 250, 1040 - kHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fakeMonitors = {kLeft, kPrimary};
    Start(c.keys, true);
    ExpectPlace(popup, c.x, c.y);
    Stop();
  }
}

TEST_F(Placement, ThePopupIsNoLargerThanItsMonitorsArea) {
  const FakeMonitor small = {{-800, 0, 0, 600}, {-800, 0, 0, 560}, false};
  struct {
    const char* keys;
    LONG width, height;
  } cases[] = {
      {"Monitor=1\r\nPlaceWithin=screen\r\n", 800, 600},
      {"Monitor=1\r\nPlaceWithin=workarea\r\n", 800, 560},
      {"Monitor=2\r\nPlaceWithin=screen\r\n", 1000, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fakeMonitors = {small, kPrimary};
    Start(c.keys, true, "PopupWindow.width=1000\r\nPopupWindow.height=700\r\n");
    Place place = PlaceOf(popup);
    EXPECT_EQ(place.width, c.width);
    EXPECT_EQ(place.height, c.height);
    Stop();
  }
}

// The screen may become smaller than the popup after it was placed (a lower resolution, a
// smaller monitor): it fits again at the next broadcast, with or without the placement keys.
int fakeScreenWidth, fakeScreenHeight;
int WINAPI FakeGetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return fakeScreenWidth;
  if (index == SM_CYSCREEN) return fakeScreenHeight;
  return GetSystemMetrics(index);
}

TEST_F(Placement, APopupFitsItsScreenAgainAfterTheScreenBecameSmaller) {
  const std::string large = "PopupWindow.width=1000\r\nPopupWindow.height=700\r\n";
  fakeMonitors = {kPrimary};
  Start("Monitor=0\r\nPlaceWithin=screen\r\n", true, large);
  EXPECT_EQ(PlaceOf(popup).width, 1000);
  fakeMonitors[0].whole = {0, 0, 800, 600};
  fakeMonitors[0].work = {0, 0, 800, 560};
  BroadcastDisplayChange();
  ExpectPlace(popup, 0, 0, 800, 600);
  Stop();

  // A 1.0 file: the popup stays where it was made, but no larger than the screen.
  fakeScreenWidth = 1920;
  fakeScreenHeight = 1080;
  hostdouble::ImportPatch metrics;
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nStayVisible=0\r\n[skin]\r\n" + large));
  ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
  ASSERT_EQ(host.EntryInit(), 0);
  ASSERT_TRUE(metrics.Install(host.Module(), "user32.dll", "GetSystemMetrics",
                              reinterpret_cast<const void*>(&FakeGetSystemMetrics)));
  ASSERT_EQ(host.HandlerInit(), 0);
  popup = hostdouble::FindWindowOfClass(kPopupClass);
  ASSERT_NE(popup, nullptr);
  const Place made = PlaceOf(popup);
  EXPECT_EQ(made.x, 1920 - 1000 - 25);
  EXPECT_EQ(made.width, 1000);
  fakeScreenWidth = 800;
  fakeScreenHeight = 600;
  BroadcastDisplayChange();
  ExpectPlace(popup, made.x, made.y, 800, 600);
  host.HandlerCleanup();
  metrics.Remove();
}

TEST_F(Placement, ANewTaskbarOrAnUnpluggedMonitorMovesIt) {
  fakeMonitors = {kLeft, {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true}};
  Start("Monitor=0\r\nPlaceWithin=workarea\r\nPopupWindow.top=-1\r\n", true);
  ExpectPlace(popup, 1920 - 250, 1080 - kHeight - 1);
  fakeMonitors[1].work.bottom = 1040;  // the taskbar came up at the bottom
  BroadcastSettingChange(SPI_SETWORKAREA);
  ExpectPlace(popup, 1920 - 250, 1040 - kHeight - 1);
  Stop();

  fakeMonitors = {kPrimary, {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false}};
  Start("Monitor=2\r\nPlaceWithin=workarea\r\n", true);
  ExpectPlace(popup, 3200 - 250, 1024 - 135);
  fakeMonitors.pop_back();  // the monitor on the right was unplugged
  BroadcastDisplayChange();
  ExpectPlace(popup, 1920 - 250, 1040 - 135);
  fakeMonitors[0].whole = {0, 0, 1280, 1024};  // and the resolution went down
  fakeMonitors[0].work = {0, 0, 1280, 984};
  BroadcastDisplayChange();
  ExpectPlace(popup, 1280 - 250, 984 - 135);
}

TEST_F(Placement, MonitorMinusOneFollowsTheHostsWindowAtEachShow) {
  fakeMonitors = {kLeft, kPrimary};
  OpenHostWindow();
  fakeHostMonitor = 0;
  Start("Monitor=-1\r\nPlaceWithin=workarea\r\n", true);
  ExpectPlace(popup, DefaultX(kLeft.work), DefaultY(kLeft.work));
  fakeHostMonitor = 1;  // iTunes' window was dragged to the primary monitor
  {
    SCOPED_TRACE("not before the next show");
    ExpectPlace(popup, DefaultX(kLeft.work), DefaultY(kLeft.work));
  }
  Play();
  ExpectPlace(popup, DefaultX(kPrimary.work), DefaultY(kPrimary.work));
  EXPECT_EQ(GetForegroundWindow(), hostWindow) << "placing it takes no activation";
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
  EXPECT_TRUE(hostdouble::IsBelow(hostWindow, popup)) << "the show's z-order";
  fakeHostMonitor = 0;
  Play();
  ExpectPlace(popup, DefaultX(kLeft.work), DefaultY(kLeft.work));
  DestroyWindow(hostWindow);  // no window of the host's any more: the primary monitor
  hostWindow = nullptr;
  Play();
  ExpectPlace(popup, DefaultX(kPrimary.work), DefaultY(kPrimary.work));
}

TEST_F(Placement, MonitorMinusOneOnWinesOwnDesktop) {
  struct {
    const char* name;
    bool hostWindow;
  } cases[] = {{"without a host window: the primary monitor", false},
               {"with one: its monitor", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hostWindow) OpenHostWindow();
    HMONITOR expected = c.hostWindow ? MonitorFromWindow(hostWindow, MONITOR_DEFAULTTOPRIMARY)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(expected, &info));
    Start("Monitor=-1\r\nPlaceWithin=workarea\r\n");
    ExpectPlace(popup, DefaultX(info.rcWork), DefaultY(info.rcWork));
    Play();
    ExpectPlace(popup, DefaultX(info.rcWork), DefaultY(info.rcWork));
    EXPECT_TRUE(IsWindowVisible(popup));
    Stop();
  }
}

}  // namespace
