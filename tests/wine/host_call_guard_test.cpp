// The host may send any message from inside any call the plug-in makes into the player: a
// paint's GetState, a press's control, the clean-up's wait for a running conversion. Here the
// host double does exactly that, with each message inside each kind of call, and checks what
// the guard's rule promises: what is carried out at once, what waits for the call to return,
// what is dropped, and that nothing of ours runs on what a deferred step has freed.
#include <windows.h>

#include <objbase.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
// A title box, the next button (pressed) and the play/pause button (a stop repaints it).
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=3\r\nPopupDuration=60000\r\n"
    "[skin]\r\nTitle.left=5\r\nTitle.top=5\r\nTitle.right=200\r\nTitle.bottom=25\r\n"
    "NextBtn.left=10\r\nNextBtn.top=40\r\nNextBtn.right=30\r\nNextBtn.bottom=60\r\n"
    "PlayPauseBtn.left=40\r\nPlayPauseBtn.top=40\r\nPlayPauseBtn.right=60\r\n"
    "PlayPauseBtn.bottom=60\r\n";

hostdouble::Host* theHost;
std::function<void()> nested;  // what the host does from inside the call

void RunNested() {
  std::function<void()> once;
  once.swap(nested);  // once: a nested paint does not send it again
  if (once) once();
}

// A window of the host's whose message runs `nested`. A COM wait dispatches the messages
// sent to the thread's windows from other threads (and paints, and COM's own calls), not
// posted ones: a message sent from another thread is what reaches the host inside it.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    RunNested();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

BOOL CALLBACK CountSettingsDialog(HWND window, LPARAM found) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (lstrcmpW(title, L"Lyrafen settings") == 0) ++*reinterpret_cast<int*>(found);
  return TRUE;
}

// Lyrafen.dll's HeapFree, held back: each block it frees is filled with a pattern and kept
// until the end, so that a write to it after its release shows.
struct FreedBlock {
  HANDLE heap;
  uint8_t* bytes;
  size_t size;
};
std::vector<FreedBlock> quarantined;

BOOL WINAPI QuarantineFree(HANDLE heap, DWORD, LPVOID block) {
  if (!block) return TRUE;
  size_t size = HeapSize(heap, 0, block);
  memset(block, 0xFE, size);
  quarantined.push_back({heap, static_cast<uint8_t*>(block), size});
  return TRUE;
}

class HeapFreeQuarantine {
 public:
  explicit HeapFreeQuarantine(HMODULE plugin) {
    installed_ = patch_.Install(plugin, "kernel32.dll", "HeapFree",
                                reinterpret_cast<const void*>(&QuarantineFree));
  }
  ~HeapFreeQuarantine() {
    patch_.Remove();
    for (const FreedBlock& block : quarantined) HeapFree(block.heap, 0, block.bytes);
    quarantined.clear();
  }
  bool Installed() const { return installed_; }
  int Freed() const { return int(quarantined.size()); }
  // No byte of a freed block was written after its release.
  bool Untouched() const {
    for (const FreedBlock& block : quarantined)
      for (size_t n = 0; n < block.size; ++n)
        if (block.bytes[n] != 0xFE) return false;
    return true;
  }

 private:
  hostdouble::ImportPatch patch_;
  bool installed_ = false;
};

DWORD WINAPI SendFromAnotherThread(LPVOID window) {
  Sleep(100);  // the clean-up is waiting by then
  SendMessageW(static_cast<HWND>(window), WM_APP, 0, 0);
  return 0;
}

int CountSettingsDialogs() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountSettingsDialog, reinterpret_cast<LPARAM>(&count));
  return count;
}

class Guard : public testing::Test {
 protected:
  void SetUp() override {
    // iTunes' thread is a single-threaded apartment: its COM waits pump messages.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
    ASSERT_TRUE(host.Start());
    theHost = &host;
    bridge = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
    calls->duringCall = &RunNested;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.lpszClassName = L"GuardTestHost";
    RegisterClassW(&windowClass);
    hostWindow = CreateWindowW(L"GuardTestHost", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               nullptr, nullptr);
    hostdouble::Flush();
  }
  void TearDown() override {
    nested = nullptr;
    if (calls) calls->duringCall = nullptr;
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    if (bridge) FreeLibrary(bridge);
    if (hostWindow) DestroyWindow(hostWindow);
    UnregisterClassW(L"GuardTestHost", nullptr);
    hostdouble::RemoveSettings();
    theHost = nullptr;
    CoUninitialize();
  }

  HWND Popup() const { return hostdouble::FindWindowOfClass(kPopupClass); }

  void Play(const char* title) {
    host::TrackRecord track = hostdouble::MakeTrack(title, "Singer", "Album");
    host.Play(&track);
  }

  // The title line the popup draws now.
  std::string TitleDrawn() {
    HWND popup = Popup();
    if (!popup) return "(no popup)";
    hostdouble::DrawTextRecorder texts;
    calls->duringCall = nullptr;
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    calls->duringCall = &RunNested;
    return texts.calls.empty() ? "(nothing drawn)" : texts.calls.front().text;
  }

  hostdouble::Host host;
  HMODULE bridge = nullptr;
  BridgeCalls* calls = nullptr;
  HWND hostWindow = nullptr;
};

// The three kinds of call, each made the way the plug-in makes it.
enum Inside { kInPaint, kInPress, kInCleanupWait };

const char* NameOf(Inside inside) {
  static const char* const names[] = {"a paint's GetState", "a press's control",
                                      "the clean-up's wait"};
  return names[inside];
}

struct Message {
  const char* name;
  std::function<int32_t(hostdouble::Host&)> send;
};

struct Outcome {
  int32_t status;     // what the message answered
  int popupsInside;   // popups while still inside the call, right after the message
  int popupsAfter;    // once the call has returned
  int bridgeFrees;    // FreeLibrary of the bridge over the whole call
  const char* title;  // the title drawn after; null: not looked at
  int dialogsAfter;
};

TEST_F(Guard, EachMessageInsideEachKindOfCall) {
  const Message messages[] = {
      {"play", [](hostdouble::Host& h) {
         host::TrackRecord track = hostdouble::MakeTrack("Nested", "Singer", "Album");
         return h.Play(&track);
       }},
      {"track change", [](hostdouble::Host& h) {
         host::TrackRecord track = hostdouble::MakeTrack("Changed", "Singer", "Album");
         return h.TrackChange(&track);
       }},
      {"stop", [](hostdouble::Host& h) { return h.Send(host::kStop); }},
      {"configure", [](hostdouble::Host& h) { return h.Send(host::kConfigure); }},
      {"idle", [](hostdouble::Host& h) { return h.Send(host::kIdle); }},
      {"clr ", [](hostdouble::Host& h) { return h.HandlerCleanup(); }},
      {"clr  then init", [](hostdouble::Host& h) {
         int32_t status = h.HandlerCleanup();
         return status != 0 ? status : h.HandlerInit();
       }},
  };
  // Per message: inside a paint, inside a press, inside the clean-up's wait (where the popup
  // still stands until the conversion has ended, and the clean-up lets the bridge go).
  constexpr int32_t kUnimplemented = host::kStatusUnimplemented;
  const Outcome expected[][3] = {
      {{0, 1, 1, 0, " Nested", 0}, {0, 1, 1, 0, " Nested", 0}, {0, 1, 0, 1, nullptr, 0}},
      {{0, 1, 1, 0, " Changed", 0}, {0, 1, 1, 0, " Changed", 0}, {0, 1, 0, 1, nullptr, 0}},
      {{0, 1, 1, 0, " First", 0}, {0, 1, 1, 0, " First", 0}, {0, 1, 0, 1, nullptr, 0}},
      {{0, 1, 1, 0, " First", 1},
       {0, 1, 1, 0, " First", 1},
       {kUnimplemented, 1, 0, 1, nullptr, 0}},
      {{0, 1, 1, 0, " First", 0}, {0, 1, 1, 0, " First", 0}, {0, 1, 0, 1, nullptr, 0}},
      // A "clr " waits for the call: the popup stands until it returns.
      {{0, 1, 0, 1, nullptr, 0}, {0, 1, 0, 1, nullptr, 0}, {0, 1, 0, 1, nullptr, 0}},
      // ... and an "init" after it discards it: a fresh start-up once the call returns.
      {{0, 1, 1, 1, " Lyrafen plug-in", 0},
       {0, 1, 1, 1, " Lyrafen plug-in", 0},
       {0, 1, 1, 1, " Lyrafen plug-in", 0}},
  };
  for (size_t m = 0; m < sizeof messages / sizeof *messages; ++m) {
    for (Inside inside : {kInPaint, kInPress, kInCleanupWait}) {
      SCOPED_TRACE(std::string(messages[m].name) + " inside " + NameOf(inside));
      const Outcome& want = expected[m][inside];
      if (!host.reference) {
        ASSERT_EQ(host.HandlerInit(), 0);
      }
      Play("First");
      hostdouble::Flush();
      int32_t status = -1;
      int popupsInside = -1;
      const Message& message = messages[m];
      nested = [&] {
        status = message.send(host);
        popupsInside = hostdouble::CountWindowsOfClass(kPopupClass);
      };
      hostdouble::FreeLibraryRecorder freed;
      HeapFreeQuarantine quarantine(host.Module());
      ASSERT_TRUE(quarantine.Installed());
      switch (inside) {
        case kInPaint:
          InvalidateRect(Popup(), nullptr, TRUE);
          UpdateWindow(Popup());
          break;
        case kInPress:
          SendMessageA(Popup(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 45));
          break;
        case kInCleanupWait: {
          // Only the posted message sends it, from inside the wait: not the paints before.
          calls->duringCall = nullptr;
          calls->artworkDelayMs = 400;
          Play("Converting");  // a conversion runs now: the clean-up waits for it
          HANDLE sender = CreateThread(nullptr, 0, &SendFromAnotherThread, hostWindow, 0, nullptr);
          // The host still holds the old reference while its "clr " runs; an "init" inside
          // hands it a new one.
          void* old = host.reference;
          host.handler(host::kCleanup, nullptr, old);
          if (host.reference == old) host.reference = nullptr;
          calls->artworkDelayMs = 0;
          calls->duringCall = &RunNested;
          WaitForSingleObject(sender, INFINITE);
          CloseHandle(sender);
          break;
        }
      }
      EXPECT_EQ(status, want.status);
      EXPECT_EQ(popupsInside, want.popupsInside);
      EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), want.popupsAfter);
      EXPECT_EQ(freed.Count(bridge), want.bridgeFrees);
      hostdouble::Flush();
      if (want.title) {
        EXPECT_EQ(TitleDrawn(), want.title);
      }
      EXPECT_EQ(CountSettingsDialogs(), want.dialogsAfter);
      EXPECT_TRUE(quarantine.Untouched()) << "written after it was freed";
      EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
      nested = nullptr;
      if (host.reference) host.HandlerCleanup();
      EXPECT_EQ(CountSettingsDialogs(), 0) << "the tear-down closes the dialog";
    }
  }
}

// A stop repaints the play/pause button; its paint's GetState lets a "clr " in. The stop
// then goes on to the render data and the view of its instance, which must still be there.
TEST_F(Guard, ACleanUpInsideAStopsRepaintWaitsForTheStop) {
  Play("First");
  hostdouble::Flush();
  hostdouble::FreeLibraryRecorder freed;
  HeapFreeQuarantine quarantine(host.Module());
  ASSERT_TRUE(quarantine.Installed());
  int popupsInside = -1;
  nested = [&] {
    host.HandlerCleanup();
    popupsInside = hostdouble::CountWindowsOfClass(kPopupClass);
  };
  EXPECT_EQ(host.Send(host::kStop), 0);
  EXPECT_GE(quarantine.Freed(), 1) << "the instance was freed";
  EXPECT_TRUE(quarantine.Untouched()) << "the stop went on writing to its freed instance";
  EXPECT_GT(calls->getState, 0);
  EXPECT_EQ(popupsInside, 1) << "not torn down under the stop";
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0) << "torn down when it returned";
  EXPECT_EQ(freed.Count(bridge), 1);
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

// The first paint of a fade-in asks the player for its state; a "clr " there must not leave
// the fade's timer behind as a thread timer once the window is gone.
TEST_F(Guard, ACleanUpInsideTheFirstPaintOfAFadeLeavesNoTimer) {
  nested = [&] { host.HandlerCleanup(); };
  Play("First");
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
  hostdouble::Pump(100);
  Sleep(50);  // a 15 ms timer is due again by now
  int threadTimers = 0;
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
    if (!message.hwnd) {
      ++threadTimers;
      KillTimer(nullptr, message.wParam);
    }
  EXPECT_EQ(threadTimers, 0) << "a thread timer is left ticking";
}

// A "clr " and an "init", both inside a paint's GetState: the new instance is the one that
// stands when the paint returns, with its popup and its bridge.
TEST_F(Guard, AnInitAfterACleanUpInsideAPaintKeepsTheNewInstance) {
  Play("First");
  hostdouble::Flush();
  void* old = host.reference;
  nested = [&] {
    host.HandlerCleanup();
    host.HandlerInit();
  };
  InvalidateRect(Popup(), nullptr, TRUE);
  UpdateWindow(Popup());
  ASSERT_NE(host.reference, nullptr);
  EXPECT_NE(host.reference, old);
  hostdouble::Flush();
  ASSERT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 1);
  Play("After");
  hostdouble::Flush();
  EXPECT_EQ(TitleDrawn(), " After");
  int before = calls->nextTrack;
  SendMessageA(Popup(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 45));
  EXPECT_EQ(calls->nextTrack, before + 1) << "the new instance has its bridge";
}

}  // namespace
