// ShowHotkey through the real DLL: the combination is registered on the popup's window while
// the plug-in runs, and pressing it (keys sent with SendInput, which Wine checks against the
// registered hotkeys as Windows does) brings the popup up for the current track, after a stop
// too; one already held elsewhere is reported in the log and the settings dialog and the
// plug-in goes on without it; the tear-down leaves the combination free.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog/settings_dialog_rules.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr UINT kCombination = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
constexpr UINT kKey = VK_F8;
constexpr char kWritten[] = "Ctrl+Alt+Shift+F8";

std::string Settings(const std::string& hotkey) {
  return "[General]\r\nStayVisible=1\r\nOnOffAnimationSteps=0\r\n"
         "PopupDuration=60000\r\nShowHotkey=" + hotkey + "\r\n"
         "[skin]\r\nPopupWindow.width=100\r\nPopupWindow.height=40\r\n";
}

// Waits, pumping, for `done`, at most `capMs`.
bool WaitFor(const std::function<bool()>& done, DWORD capMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > capMs) return false;
    hostdouble::Pump(20);
  }
  return true;
}

// The combination pressed and let go, as the keyboard sends it.
void PressCombination() {
  const WORD keys[] = {VK_CONTROL, VK_MENU, VK_SHIFT, WORD(kKey)};
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (int n = 3; n >= 0; --n) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = keys[n];
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), UINT(inputs.size()));
}

// A window of the test's own that registers a combination, as another program would.
class OtherProgram {
 public:
  OtherProgram() {
    window_ = CreateWindowExA(0, "STATIC", "other program", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~OtherProgram() {
    if (registered_) UnregisterHotKey(window_, 7);
    DestroyWindow(window_);
  }
  bool Register() { return registered_ = RegisterHotKey(window_, 7, kCombination, kKey) != 0; }
  void Unregister() {
    if (registered_) UnregisterHotKey(window_, 7);
    registered_ = false;
  }

 private:
  HWND window_;
  bool registered_ = false;
};

class ShowHotkey : public testing::Test {
 protected:
  void TearDown() override {
    Stop();
    hostdouble::RemoveSettings();
  }
  void Start(const std::string& hotkey, hostdouble::Protocol protocol) {
    ASSERT_TRUE(hostdouble::WriteSettings(Settings(hotkey)));
    ASSERT_TRUE(host.StartIn(protocol));
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
    popup = nullptr;
  }
  // The display timer's end: the popup sinks behind every window.
  void Sink() {
    SendMessageA(popup, WM_TIMER, 1, 0);
    hostdouble::Flush();
    ASSERT_TRUE(hostdouble::IsAtBottom(popup));
  }
  std::string Log() {
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    return hostdouble::ReadWholeFile(std::string(folder) + "\\Lyrafen\\Lyrafen.log");
  }

  hostdouble::Host host;
  HWND popup = nullptr;
};

TEST_F(ShowHotkey, PressingItShowsThePopupForTheCurrentTrackAfterAStopToo) {
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    Start(kWritten, protocol);
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
    Sink();
    for (const char* moment : {"while it plays", "after a stop"}) {
      SCOPED_TRACE(moment);
      PressCombination();
      EXPECT_TRUE(WaitFor([&] { return hostdouble::IsTopMost(popup); }))
          << "the hotkey brought the popup up";
      Sink();
      ASSERT_EQ(host.Send(host::kStop), 0);
      hostdouble::Flush();
      Sink();
    }
    // The combination is ours while the plug-in runs, and free once it is gone.
    OtherProgram other;
    EXPECT_FALSE(other.Register());
    Stop();
    EXPECT_TRUE(other.Register()) << "the tear-down unregistered it";
  }
}

TEST_F(ShowHotkey, ACombinationHeldElsewhereIsSaidInTheLogAndTheDialogAndThePluginGoesOn) {
  OtherProgram other;
  ASSERT_TRUE(other.Register());
  Start(kWritten, hostdouble::BuildProtocols().front());
  const std::string log = Log();
  EXPECT_NE(log.find(std::string("Show hotkey ") + kWritten +
                     " refused: another program holds it"),
            std::string::npos)
      << log;
  // The dialog says so in its problem line as it opens.
  ASSERT_EQ(host.Send(host::kConfigure), 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowW(L"#32770", L"Lyrafen settings")); }));
  wchar_t problem[256] = {};
  GetDlgItemTextW(dialog, kIdProblem, problem, 256);
  EXPECT_NE(std::wstring(problem).find(L"another program holds it"), std::wstring::npos);
  wchar_t field[64] = {};
  GetDlgItemTextW(dialog, kIdHotkey, field, 64);
  EXPECT_STREQ(field, L"Ctrl+Alt+Shift+F8");
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  hostdouble::Flush();
  // It goes on: a play still brings the popup up.
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  ASSERT_EQ(host.Play(&track), 0);
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
  Stop();
  other.Unregister();
  EXPECT_TRUE(other.Register()) << "the plug-in never held it";
}

TEST_F(ShowHotkey, AValueThatIsNoCombinationIsReportedAndIgnored) {
  struct {
    const char* value;
    const char* logged;
  } cases[] = {
      {"Ctrl+Alt+Foo", "Show hotkey \"Ctrl+Alt+Foo\" ignored: it names a key Lyrafen does not know"},
      {"Shift+L", "Show hotkey \"Shift+L\" ignored: it needs Ctrl, Alt or Win"},
      {"", "Show hotkey: none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Start(c.value, hostdouble::BuildProtocols().front());
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
    EXPECT_TRUE(hostdouble::IsTopMost(popup)) << "the plug-in goes on";
    Stop();
  }
}

}  // namespace
