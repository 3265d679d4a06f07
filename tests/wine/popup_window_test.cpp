// The popup's lifecycle as the host's user sees it: its class and styles, where it stands in
// the z-order after start-up, a show and its timer, the opacity each fade step sets (seen
// through a recorder on SetLayeredWindowAttributes), the skipped fade after a button press,
// that it never takes the focus, and that "clr " retires it whole.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_calls.h"
#include "cover_paths.h"
#include "cover_watch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
// Step k of 15 sets 196 * k / 15 rounded down: step 1 gives 13, step 8 gives 104 and step 15 the
// full 196.
constexpr int kDefaultFadeIn[] = {13,  26,  39,  52,  65,  78,  91, 104,
                                  117, 130, 143, 156, 169, 182, 196};
// The same values backwards. The last is 13 and not 0; after it a hide sets 196 again, which the
// tests append themselves.
constexpr int kDefaultFadeOut[] = {196, 182, 169, 156, 143, 130, 117, 104,
                                   91,  78,  65,  52,  39,  26,  13};

// A previous-track button at (10, 10)-(30, 30) to press.
const std::string kButton =
    "[skin]\r\nPrevBtn.left=10\r\nPrevBtn.top=10\r\nPrevBtn.right=30\r\nPrevBtn.bottom=30\r\n";

// Start writes the settings and loads the plug-in; Play, Timer and Press then drive the popup and
// flush its messages, so the recorded alphas can be read straight after each. Clearing
// layering.calls before a step limits the record to that step.
class Popup : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll")); }
  void TearDown() override {
    // Some tests run the cleanup themselves, so it is repeated only while there is still a
    // handler.
    if (host.handler) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    if (focus) DestroyWindow(focus);
  }

  // The general lines must end with a line break and the skin text must bring its own section
  // header, as the two are simply joined.
  void Start(const std::string& general, const std::string& skin = "") {
    ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\n" + general + skin));
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    // Delivers what start-up left in the queue, so that it does not mix with the test's first
    // step.
    hostdouble::Flush();
  }

  void Play() {
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    ASSERT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
  }
  // Sends the message directly instead of waiting for the real timer, which makes a hide happen at
  // a known moment.
  void Timer(WPARAM id = 1) {
    SendMessageA(popup, WM_TIMER, id, 0);
    hostdouble::Flush();
  }
  // (15, 15) lies inside the button of kButton; in a test that starts without that skin it need
  // not hit anything.
  void Press() {
    PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    hostdouble::Flush();
  }
  std::vector<int> Alphas() const { return layering.Alphas(popup); }
  // Asks the window for its present alpha, whereas Alphas lists the recorded calls in order.
  BYTE Alpha() const { return hostdouble::LayeringOf(popup).alpha; }

  hostdouble::Host host;
  // Built with the fixture and so before Start, which lets it catch the alpha set when the window
  // is created.
  hostdouble::LayeringRecorder layering;
  HWND popup = nullptr;
  HWND focus = nullptr;
};

// Two overloads, one for a braced list and one for an array, so that both compare directly with
// the recorded vector.
std::vector<int> V(std::initializer_list<int> values) { return values; }
template <size_t N>
std::vector<int> V(const int (&values)[N]) {
  return std::vector<int>(values, values + N);
}

TEST_F(Popup, ClassAndWindowAsRegistered) {
  Start("");
  HMODULE plugin = host.Module();
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  ASSERT_TRUE(GetClassInfoExA(plugin, kPopupClass, &windowClass));
  EXPECT_EQ(windowClass.style, UINT(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(6));
  EXPECT_EQ(windowClass.cbClsExtra, 0);
  EXPECT_EQ(windowClass.cbWndExtra, 0);
  EXPECT_EQ(windowClass.hIcon, nullptr);
  EXPECT_EQ(windowClass.lpszMenuName, nullptr);
  // The class is the plug-in's, not the host's exe's.
  EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), kPopupClass, &windowClass));

  // Visibility depends on the settings, and Windows itself adds WS_CLIPSIBLINGS to top-level
  // windows, so both are masked out.
  EXPECT_EQ(GetWindowLongA(popup, GWL_STYLE) & ~WS_VISIBLE & ~WS_CLIPSIBLINGS, LONG(WS_POPUP));
  // Top-most comes and goes as the popup is shown and hidden, so it is masked here and has its own
  // tests.
  EXPECT_EQ(DWORD(GetWindowLongA(popup, GWL_EXSTYLE)) & ~DWORD(WS_EX_TOPMOST),
            DWORD(WS_EX_NOACTIVATE | WS_EX_LAYERED));
  char title[32] = {};
  GetWindowTextA(popup, title, sizeof title);
  EXPECT_STREQ(title, "Lyrafen");
  EXPECT_EQ(GetParent(popup), nullptr);
  EXPECT_EQ(GetMenu(popup), nullptr);
  hostdouble::Layering layers = hostdouble::LayeringOf(popup);
  EXPECT_TRUE(layers.ok);
  EXPECT_EQ(layers.flags, DWORD(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_EQ(layers.colorKey, RGB(255, 0, 255));
  EXPECT_EQ(layers.alpha, 196);
}

TEST_F(Popup, CreatedTopMostWhenItIsNotShownAtStartUp) {
  Start("StayVisible=0\r\n");
  // The whole word, without a mask: WS_EX_NOACTIVATE 0x08000000, WS_EX_LAYERED 0x00080000 and
  // WS_EX_TOPMOST 0x00000008.
  EXPECT_EQ(DWORD(GetWindowLongA(popup, GWL_EXSTYLE)), 0x08080008u);
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(Popup, StandsAtItsPlaceInItsSize) {
  Start("PopupWindow.left=40\r\nPopupWindow.top=30\r\n",
        "[skin]\r\nPopupWindow.width=200\r\nPopupWindow.height=90\r\n");
  RECT rect;
  GetWindowRect(popup, &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 90);
}

TEST_F(Popup, StayVisibleSinksRisesAndSinksAgain) {
  // Created before the popup so that there is an ordinary window to compare the z-order with.
  focus = hostdouble::CreateFocusWindow();
  Start("");
  // Initial show: visible, not top-most, below the test's window, at the bottom.
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_FALSE(hostdouble::IsTopMost(popup));
  EXPECT_TRUE(hostdouble::IsBelow(popup, focus));
  EXPECT_TRUE(hostdouble::IsAtBottom(popup));
  EXPECT_EQ(Alpha(), 196);

  Play();
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
  EXPECT_TRUE(hostdouble::IsBelow(focus, popup));
  EXPECT_EQ(Alpha(), 196);

  Timer(7);  // any identifier hides
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_FALSE(hostdouble::IsTopMost(popup));
  EXPECT_TRUE(hostdouble::IsBelow(popup, focus));
  EXPECT_EQ(Alpha(), 196);
}

TEST_F(Popup, WithoutStayVisibleShowsAndHides) {
  Start("StayVisible=0\r\nPopupDuration=100\r\nOnOffAnimationSteps=0\r\n");
  // Three times the popup's duration, so a timer started by mistake would have fired by now and
  // added an alpha.
  hostdouble::Pump(300);
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_TRUE(Alphas() == V({196})) << "no timer ran after start-up: only the first alpha";
  Play();
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
  Timer(0);
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(Popup, TheTimerEndsTheShow) {
  Start("StayVisible=0\r\nPopupDuration=150\r\nOnOffAnimationSteps=2\r\n");
  Play();
  EXPECT_TRUE(IsWindowVisible(popup));
  layering.calls.clear();
  // Waits for the real timer, at most 500 rounds of about 10 ms, and stops as soon as the popup is
  // hidden.
  for (int n = 0; n < 500 && IsWindowVisible(popup); ++n) hostdouble::Pump(10);
  hostdouble::Pump(50);
  EXPECT_FALSE(IsWindowVisible(popup));
  // With two steps the fade-out sets 196 and 98; the last 196 leaves the hidden window at full
  // alpha for the next show.
  EXPECT_TRUE(Alphas() == V({196, 98, 196})) << "one hide: fade out, then the full alpha";
  layering.calls.clear();
  hostdouble::Pump(300);
  EXPECT_TRUE(Alphas().empty()) << "the timer is one-shot";
}

TEST_F(Popup, InitialShowRunsTheTimerToo) {
  Start("PopupDuration=100\r\nOnOffAnimationSteps=3\r\n");
  layering.calls.clear();
  // Until the fade-out and the full alpha after it have come (a busy machine runs timers
  // late), then a while longer for anything that should not come.
  for (int n = 0; n < 500 && Alphas().size() < 4; ++n) hostdouble::Pump(10);
  hostdouble::Pump(200);
  // Three steps down are 196, then 196 * 2 / 3 = 130 and 196 / 3 = 65, both rounded down.
  EXPECT_TRUE(Alphas() == V({196, 130, 65, 196}));
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_FALSE(hostdouble::IsTopMost(popup));
}

TEST_F(Popup, FadeStepsAsTheySetTheAlpha) {
  struct {
    const char* steps;
    std::vector<int> show;
    std::vector<int> hide;
  } cases[] = {
      {"15", V(kDefaultFadeIn),
       [] {
         std::vector<int> v = V(kDefaultFadeOut);
         v.push_back(196);
         return v;
       }()},
      {"1", V({196}), V({196, 196})},
      {"0", V({}), V({196})},
      {"-3", V({}), V({196})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("steps ") + c.steps);
    Start(std::string("OnOffAnimationSteps=") + c.steps + "\r\n");
    layering.calls.clear();
    Play();
    EXPECT_EQ(Alphas(), c.show);
    layering.calls.clear();
    Timer();
    EXPECT_EQ(Alphas(), c.hide);
    EXPECT_EQ(Alpha(), 196);
    for (const hostdouble::LayeringCall& call : layering.calls) {
      // Each call replaces both the key and the alpha, so every fade step has to pass the colour
      // key again.
      EXPECT_EQ(call.colorKey, RGB(255, 0, 255));
      EXPECT_EQ(call.flags, DWORD(LWA_COLORKEY | LWA_ALPHA));
    }
    // Each case needs a fresh start, because Start loads the plug-in anew with the case's
    // settings.
    host.HandlerCleanup();
    host.Unload();
  }
}

TEST_F(Popup, APressSkipsTheNextFadeOnly) {
  Start("OnOffAnimationSteps=2\r\n", kButton);
  struct {
    // Two presses must skip one fade just as one does: a press marks a pending skip and does not
    // add to a count.
    int presses;
    const char* name;
  } cases[] = {{1, "one press"}, {2, "two presses"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n < c.presses; ++n) Press();
    layering.calls.clear();
    Play();
    EXPECT_TRUE(Alphas().empty()) << "the show after a press does not fade";
    EXPECT_EQ(Alpha(), 196);
    layering.calls.clear();
    Timer();
    EXPECT_EQ(Alphas(), V({196, 98, 196})) << "the hide after it fades again";
  }
  Press();
  layering.calls.clear();
  // The skip belongs to whichever fade comes next; here the hide uses it up, so the show after it
  // fades in through 98 and 196.
  Timer();
  EXPECT_EQ(Alphas(), V({196})) << "a hide after a press does not fade";
  layering.calls.clear();
  Play();
  EXPECT_EQ(Alphas(), V({98, 196})) << "the show after it fades";
}

TEST_F(Popup, APressBesideTheButtonsSkipsNothing) {
  Start("OnOffAnimationSteps=2\r\n", kButton);
  PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
  hostdouble::Flush();
  layering.calls.clear();
  Play();
  EXPECT_EQ(Alphas(), V({98, 196}));
}

TEST_F(Popup, NeverTakesActivationOrFocus) {
  focus = hostdouble::CreateFocusWindow();
  hostdouble::Flush();
  ASSERT_EQ(GetActiveWindow(), focus);
  // Only noted, not required to be the test's window, since Windows may refuse to bring a window
  // to the foreground.
  HWND foreground = GetForegroundWindow();
  Start("OnOffAnimationSteps=1\r\n", kButton);
  auto expectUnchanged = [&](const char* after) {
    SCOPED_TRACE(after);
    // Messages still queued could change the activation, so they are handled before the checks.
    hostdouble::Flush();
    EXPECT_EQ(GetForegroundWindow(), foreground);
    EXPECT_EQ(GetActiveWindow(), focus);
    EXPECT_EQ(GetFocus(), focus);
  };
  expectUnchanged("start-up");
  Play();
  expectUnchanged("show");
  Press();
  expectUnchanged("press");
  Timer();
  expectUnchanged("hide");
}

TEST_F(Popup, CleanupRetiresIt) {
  Start("");
  HMODULE plugin = host.Module();
  hostdouble::DrawTextRecorder texts;
  // A forced paint lets the recorder see which font the popup draws with; the handle is needed
  // after the cleanup.
  InvalidateRect(popup, nullptr, TRUE);
  UpdateWindow(popup);
  ASSERT_FALSE(texts.calls.empty());
  HFONT font = texts.calls.front().font;
  // Shows that the handle is a live font now, without which the 0 expected after the cleanup would
  // prove nothing.
  ASSERT_EQ(GetObjectType(font), DWORD(OBJ_FONT));

  ASSERT_EQ(host.HandlerCleanup(), 0);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 0);
  EXPECT_FALSE(IsWindow(popup));
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  EXPECT_FALSE(GetClassInfoExA(plugin, kPopupClass, &windowClass)) << "the class is unregistered";
  EXPECT_EQ(GetObjectType(font), 0u) << "the fonts are deleted";
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the host's loop must not be told to quit";
  // The plug-in can now go: nothing of it is left for a message to reach.
  host.EntryCleanup();
  host.Unload();
  // Runs the message loop with the plug-in unloaded: a timer or message still aimed at its code
  // would crash here.
  hostdouble::Pump(300);
}

// What the plug-in makes and deletes through its own imports, in order.
struct HandleEvent {
  char what;  // 'f' font made, 's' skin loaded, 'c' cover loaded, 'd' deleted
  HGDIOBJ handle;
};
std::vector<HandleEvent> handleEvents;

HFONT WINAPI RecordCreateFont(int height, int width, int escapement, int orientation, int weight,
                              DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                              DWORD precision, DWORD clip, DWORD quality, DWORD pitch,
                              LPCWSTR face) {
  HFONT font = CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                           strikeOut, charSet, precision, clip, quality, pitch, face);
  handleEvents.push_back({'f', font});
  return font;
}
HANDLE WINAPI RecordLoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                               UINT flags) {
  // The two loaders tell the bitmaps apart: the plug-in loads its skin through the A function and
  // the cover through the W one.
  HANDLE image = LoadImageA(instance, name, type, width, height, flags);
  handleEvents.push_back({'s', image});
  return image;
}
HANDLE WINAPI RecordLoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                               UINT flags) {
  HANDLE image = LoadImageW(instance, name, type, width, height, flags);
  handleEvents.push_back({'c', image});
  return image;
}
BOOL WINAPI RecordDeleteObject(HGDIOBJ object) {
  handleEvents.push_back({'d', object});
  return DeleteObject(object);
}

TEST_F(Popup, EveryFontAndBitmapIsDeletedOnceAndTheOldCoverFirst) {
  const std::string skin = hostdouble::PluginsFolder() + "bg.bmp";
  ASSERT_TRUE(hostdouble::WriteBitmapFile(skin, 225, 85, [](int, int) { return RGB(1, 2, 3); }));
  // What the bridge's conversions write.
  const std::string cover = hostdouble::StageFolder() + "next-cover.bmp";
  ASSERT_TRUE(hostdouble::WriteBitmapFile(cover, 75, 75, [](int, int) { return RGB(4, 5, 6); }));
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nOnOffAnimationSteps=0\r\n"));
  // Start is not used here because the patches have to go in between EntryInit and HandlerInit:
  // they need the loaded module, and the fonts and the skin are made in HandlerInit.
  ASSERT_TRUE(host.Load(hostdouble::PluginsFolder() + "Lyrafen.dll"));
  ASSERT_EQ(host.EntryInit(), 0);
  hostdouble::ImportPatch font, skinLoad, coverLoad, deletion;
  ASSERT_TRUE(font.Install(host.Module(), "gdi32.dll", "CreateFontW",
                           reinterpret_cast<const void*>(&RecordCreateFont)));
  ASSERT_TRUE(skinLoad.Install(host.Module(), "user32.dll", "LoadImageA",
                               reinterpret_cast<const void*>(&RecordLoadImageA)));
  ASSERT_TRUE(coverLoad.Install(host.Module(), "user32.dll", "LoadImageW",
                                reinterpret_cast<const void*>(&RecordLoadImageW)));
  ASSERT_TRUE(deletion.Install(host.Module(), "gdi32.dll", "DeleteObject",
                               reinterpret_cast<const void*>(&RecordDeleteObject)));
  handleEvents.clear();
  ASSERT_EQ(host.HandlerInit(), 0);
  HMODULE bridge = GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
  ASSERT_NE(bridge, nullptr);
  BridgeCalls* calls = reinterpret_cast<BridgeCallsFn>(GetProcAddress(bridge, "BridgeCalls"))();
  // The length of -1 makes the conversion include the terminator.
  MultiByteToWideChar(CP_ACP, 0, cover.c_str(), -1, calls->coverSource, 300);
  hostdouble::CoverWatch covers;
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  ASSERT_TRUE(covers.WaitForNext());
  // The second play is what makes the plug-in replace a cover it already holds.
  host.Play(&track);
  ASSERT_TRUE(covers.WaitForNext());
  ASSERT_EQ(host.HandlerCleanup(), 0);
  DeleteFileA(cover.c_str());
  wchar_t coverPath[kCoverPathSize];
  if (CoverBitmapPath(coverPath)) DeleteFileW(coverPath);
  DeleteFileA(skin.c_str());

  std::vector<HGDIOBJ> made;
  std::string order;
  for (const HandleEvent& event : handleEvents) {
    bool ours = event.what != 'd';
    // A deletion counts only if its handle was made earlier in the list; whatever else the plug-in
    // deletes is passed over.
    for (HGDIOBJ handle : made) ours = ours || handle == event.handle;
    if (!ours) continue;  // brushes and the like of the paint
    if (event.what != 'd') {
      EXPECT_NE(event.handle, nullptr) << event.what;
      made.push_back(event.handle);
    }
    order += event.what;
  }
  // Two fonts and the skin at start-up; each play deletes the old cover before it loads the
  // new one; "clr " deletes the fonts, the skin and the last cover.
  EXPECT_EQ(order.substr(0, 6), "sffcdc") << order;
  for (HGDIOBJ handle : made) {
    int deleted = 0;
    for (const HandleEvent& event : handleEvents)
      if (event.what == 'd' && event.handle == handle) ++deleted;
    EXPECT_EQ(deleted, 1) << handle;
  }
  // The skin, two fonts and two covers.
  EXPECT_EQ(made.size(), 5u);
}

TEST_F(Popup, ARebuiltPopupFollowsTheSameRules) {
  Start("OnOffAnimationSteps=2\r\n", kButton);
  Press();  // a skip still pending at "clr " does not carry over
  host.HandlerCleanup();
  // The plug-in stays loaded between the cleanup and this call, so a skip kept in its own
  // variables would survive and leave the alphas below empty.
  ASSERT_EQ(host.HandlerInit(), 0);
  popup = hostdouble::FindWindowOfClass(kPopupClass);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(hostdouble::CountWindowsOfClass(kPopupClass), 1);
  hostdouble::Flush();
  EXPECT_TRUE(IsWindowVisible(popup));
  layering.calls.clear();
  Play();
  EXPECT_EQ(Alphas(), V({98, 196}));
}

}  // namespace
