// The settings dialog that the host's configure command ("cnfg") opens, through the real DLL:
// the dialog is modeless, so "cnfg" returns with it open and this thread's message loop runs
// it, as the host's loop does; the tests act on it between the loop's turns, finding it and
// its controls by their identifiers. What it leaves behind is read from the per-user file
// (APPDATA points at a folder of this test's stage) and from the popup: its place, opacity,
// fonts and fades.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "default_skin.h"
#include "host_double.h"
#include "pixel_probe.h"
#include "png_file.h"
#include "dialog/settings_dialog_rules.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr wchar_t kDialogTitle[] = L"Lyrafen settings";
const std::string kShipped =
    "[General]\r\nOnOffAnimationSteps=2\r\nPopupDuration=60000\r\n"
    "[skin]\r\nTitle.left=5\r\nTitle.top=5\r\nTitle.right=200\r\nTitle.bottom=25\r\n"
    "[blue]\r\nPopupWindow.width=300\r\nPopupWindow.height=60\r\nFontName=Arial\r\n"
    "Title.left=5\r\nTitle.top=5\r\nTitle.right=200\r\nTitle.bottom=25\r\n";

// One step of the work on the open dialog, run between two turns of the loop until it says
// it is done.
typedef std::function<bool()> Step;

bool IsDialogTitled(HWND window, const wchar_t* title) {
  wchar_t className[16] = {}, text[64] = {};
  GetClassNameW(window, className, 16);
  GetWindowTextW(window, text, 64);
  return lstrcmpW(className, L"#32770") == 0 && lstrcmpW(text, title) == 0;
}

struct WindowSearch {
  const wchar_t* title;
  HWND owner;
  HWND found;
};

BOOL CALLBACK TakeDialog(HWND window, LPARAM parameter) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
  if (!IsDialogTitled(window, search->title) || !IsWindowVisible(window)) return TRUE;
  if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindDialog(const wchar_t* title, HWND owner = nullptr) {
  WindowSearch search = {title, owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND SettingsDialog() { return FindDialog(kDialogTitle); }

BOOL CALLBACK ListSettingsDialog(HWND window, LPARAM list) {
  if (IsDialogTitled(window, kDialogTitle))
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Every settings dialog of this thread, shown or hidden.
std::vector<HWND> SettingsDialogs() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), ListSettingsDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// A dialog that ran a loop of its own inside "cnfg" (a modal one) would dispatch this timer
// there: it is noted and the dialog closed, so the test fails instead of hanging.
bool insideConfigure;
bool loopInsideConfigure;

void CALLBACK CloseModalDialog(HWND, UINT, UINT_PTR, DWORD) {
  if (!insideConfigure) return;
  loopInsideConfigure = true;
  EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0);
}

void Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// The slider moved as a drag moves it: its position, then the notice to the dialog.
void SlideOpacity(HWND dialog, int alpha) {
  HWND slider = GetDlgItem(dialog, kIdOpacity);
  SendMessageW(slider, TBM_SETPOS, TRUE, alpha);
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, alpha), LPARAM(slider));
}

// A key as the keyboard gives it: posted to the focus, for the loop to take.
void PostKey(HWND dialog, UINT message, WPARAM key, LPARAM flags = 0) {
  HWND focus = GetFocus();
  PostMessageW(focus ? focus : dialog, message, key, flags);
}

std::wstring Text(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// ShellExecuteW as the plug-in calls it, answered without starting an editor.
struct ShellCall {
  std::wstring verb;
  std::wstring file;
};
std::vector<ShellCall> shellCalls;

HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  shellCalls.push_back({verb ? verb : L"", file ? file : L""});
  return reinterpret_cast<HINSTANCE>(INT_PTR(42));
}

// The hooks the plug-in sets and removes, as it calls the system for them.
std::vector<HHOOK> hooksSet, hooksRemoved;

HHOOK WINAPI RecordSetHook(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread) {
  HHOOK hook = SetWindowsHookExW(kind, procedure, module, thread);
  hooksSet.push_back(hook);
  return hook;
}

BOOL WINAPI RecordUnhook(HHOOK hook) {
  hooksRemoved.push_back(hook);
  return UnhookWindowsHookEx(hook);
}

class Dialog : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    hostdouble::RemoveSettings();
    GetEnvironmentVariableW(L"APPDATA", stagedAppData, MAX_PATH);
    UseAppData(stagedAppData);
    owner = hostdouble::CreateFocusWindow();
  }
  void TearDown() override {
    if (host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    RemoveUserFiles();
    SetEnvironmentVariableW(L"APPDATA", stagedAppData);
    if (owner) DestroyWindow(owner);
  }

  // APPDATA as the plug-in will find it at the next "init".
  void UseAppData(const std::wstring& folder) {
    RemoveUserFiles();
    appData = folder;
    SetEnvironmentVariableW(L"APPDATA", folder.c_str());
  }
  std::wstring UserFolder() const { return appData + L"\\Lyrafen"; }
  std::wstring UserFile() const { return UserFolder() + L"\\Lyrafen.ini"; }
  void RemoveUserFiles() {
    if (appData.empty()) return;
    SetFileAttributesW(UserFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(UserFile().c_str());
    RemoveDirectoryW(UserFolder().c_str());
    DeleteFileW(UserFolder().c_str());  // a test may have put a file there
  }
  bool UserFileExists() const {
    return GetFileAttributesW(UserFile().c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Every key of the per-user file's [General] section with its value.
  std::map<std::wstring, std::wstring> UserGeneral() const {
    std::map<std::wstring, std::wstring> keys;
    wchar_t section[4096] = {};
    GetPrivateProfileSectionW(L"General", section, 4096, UserFile().c_str());
    for (const wchar_t* line = section; *line; line += lstrlenW(line) + 1) {
      std::wstring entry = line;
      size_t equals = entry.find(L'=');
      keys[entry.substr(0, equals)] = equals == std::wstring::npos ? L"" : entry.substr(equals + 1);
    }
    return keys;
  }

  // In the build's first protocol unless told: classic for 32 bits, current for 64.
  void Start(const std::string& shipped,
             hostdouble::Protocol protocol = hostdouble::BuildProtocols().front()) {
    ASSERT_TRUE(hostdouble::WriteSettings(shipped));
    ASSERT_TRUE(host.StartIn(protocol));
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
    SetForegroundWindow(owner);
    SetActiveWindow(owner);
  }
  void Stop() {
    host.HandlerCleanup();
    host.Unload();
  }

  // "cnfg": it returns at once, with the dialog open (a modal dialog would return only once
  // closed: a timer closes it then, and the test fails).
  int32_t SendConfigure() {
    loopInsideConfigure = false;
    insideConfigure = true;
    UINT_PTR guard = SetTimer(nullptr, 0, 1000, CloseModalDialog);
    int32_t status = host.Send(host::kConfigure);
    insideConfigure = false;
    KillTimer(nullptr, guard);
    EXPECT_FALSE(loopInsideConfigure) << "\"cnfg\" ran the dialog in a loop of its own";
    EXPECT_NE(SettingsDialog(), nullptr) << "the dialog is open when \"cnfg\" returns";
    return status;
  }

  // Sends "cnfg", then runs this thread's loop as the host's runs, doing the steps one at a
  // time between its turns, for as long as the dialog is open: 20 s at most, then the test
  // fails instead of hanging.
  int32_t Configure(std::vector<Step> steps) {
    int32_t status = SendConfigure();
    size_t next = 0;
    const DWORD start = GetTickCount();
    while (HWND dialog = SettingsDialog()) {
      if (GetTickCount() - start > 20000) {
        ADD_FAILURE() << "the dialog is still open after 20 s";
        Click(dialog, IDCANCEL);
        hostdouble::Flush();
        break;
      }
      hostdouble::Pump(50);
      if (next < steps.size() && SettingsDialog() && steps[next]()) ++next;
    }
    EXPECT_EQ(next, steps.size()) << "the dialog closed before every step had run";
    EXPECT_EQ(SettingsDialog(), nullptr) << "no dialog is left open";
    hostdouble::Flush();
    return status;
  }

  // A step that runs `act` once the dialog is there.
  static Step WithDialog(std::function<void(HWND)> act) {
    return [act] {
      HWND dialog = SettingsDialog();
      if (!dialog) return false;
      act(dialog);
      return true;
    };
  }

  RECT PopupRect() const {
    RECT rect = {};
    GetWindowRect(popup, &rect);
    return rect;
  }

  std::vector<int> FadeInAlphas() {
    hostdouble::LayeringRecorder layering;
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    EXPECT_EQ(host.Play(&track), 0);
    hostdouble::Flush();
    return layering.Alphas(popup);
  }

  wchar_t stagedAppData[MAX_PATH] = {};
  std::wstring appData;
  hostdouble::Host host;
  HWND owner = nullptr;
  HWND popup = nullptr;
};

TEST_F(Dialog, OkWritesOnlyWhatChangedToTheUserFileAndAppliesItAtOnce) {
  const std::string shippedPath = hostdouble::PluginsFolder() + "Lyrafen.ini";
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    Start(kShipped, protocol);
    int previewAlpha = -1;
    bool ownerEnabled = false;
    HWND dialogOwner = nullptr;
    int monitorChoices = 0;
    int32_t status = Configure({WithDialog([&](HWND dialog) {
      dialogOwner = GetWindow(dialog, GW_OWNER);
      ownerEnabled = IsWindowEnabled(owner) != 0;
      SendDlgItemMessageW(dialog, kIdCorner, CB_SETCURSEL, kTopLeft, 0);
      SetDlgItemInt(dialog, kIdAcross, 40, FALSE);
      SetDlgItemInt(dialog, kIdUpDown, 30, FALSE);
      HWND monitors = GetDlgItem(dialog, kIdMonitor);
      monitorChoices = int(SendMessageW(monitors, CB_GETCOUNT, 0, 0));
      SendMessageW(monitors, CB_SETCURSEL, WPARAM(monitorChoices - 1), 0);  // iTunes' monitor
      SendDlgItemMessageW(dialog, kIdWorkArea, BM_CLICK, 0, 0);
      SetDlgItemInt(dialog, kIdSteps, 4, FALSE);
      SlideOpacity(dialog, 120);
      previewAlpha = hostdouble::LayeringOf(popup).alpha;
      SendDlgItemMessageW(dialog, kIdSkin, CB_SELECTSTRING, WPARAM(-1), LPARAM(L"blue"));
      SendDlgItemMessageW(dialog, kIdKeepWhileHovered, BM_CLICK, 0, 0);
      Click(dialog, IDOK);
    })});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dialogOwner, owner) << "owned by the host's window";
    // Modeless: the host's window goes on taking input while the dialog is open.
    EXPECT_TRUE(ownerEnabled) << "modeless: the owner stays enabled";
    EXPECT_EQ(previewAlpha, 120) << "the slider shows the opacity on the popup at once";

    std::map<std::wstring, std::wstring> expected = {
        {L"PopupWindow.left", L"40"},   {L"PopupWindow.top", L"30"}, {L"OnOffAnimationSteps", L"4"},
        {L"AlphaBlendValue", L"120"},   {L"skin", L"blue"},          {L"KeepWhileHovered", L"1"},
        {L"Monitor", L"-1"},            {L"PlaceWithin", L"workarea"}};
    EXPECT_EQ(UserGeneral(), expected);
    EXPECT_EQ(monitorChoices, GetSystemMetrics(SM_CMONITORS) + 2)
        << "the main monitor, each monitor, the one iTunes is on";
    EXPECT_EQ(hostdouble::ReadWholeFile(shippedPath), kShipped)
        << "the plug-ins folder is never written";

    // Applied without a new "init": place, skin size, opacity, fonts, fades.
    RECT rect = PopupRect();
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 60);
    EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 120);
    {
      hostdouble::DrawTextRecorder texts;
      InvalidateRect(popup, nullptr, TRUE);
      UpdateWindow(popup);
      ASSERT_FALSE(texts.calls.empty());
      LOGFONTA font = {};
      GetObjectA(texts.calls[0].font, sizeof font, &font);
      EXPECT_STREQ(font.lfFaceName, "Arial") << "the fonts of the new skin";
    }
    std::vector<int> fade = FadeInAlphas();
    EXPECT_EQ(fade, (std::vector<int>{30, 60, 90, 120})) << "four fade steps to the new opacity";
    Stop();
    RemoveUserFiles();
  }
}

TEST_F(Dialog, CancelAndEscapeLeaveTheFileAndThePopupAsTheyWere) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "the Esc key" : "the Cancel button");
    Start(kShipped);
    const RECT was = PopupRect();
    int previewAlpha = -1;
    int32_t status = Configure({WithDialog([&](HWND dialog) {
      SendDlgItemMessageW(dialog, kIdCorner, CB_SETCURSEL, kTopLeft, 0);
      SetDlgItemInt(dialog, kIdAcross, 40, FALSE);
      SlideOpacity(dialog, 60);
      previewAlpha = hostdouble::LayeringOf(popup).alpha;
      SendDlgItemMessageW(dialog, kIdSkin, CB_SELECTSTRING, WPARAM(-1), LPARAM(L"blue"));
      if (escape)
        PostKey(dialog, WM_KEYDOWN, VK_ESCAPE);
      else
        Click(dialog, IDCANCEL);
    })});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(previewAlpha, 60);
    EXPECT_FALSE(UserFileExists());
    const RECT now = PopupRect();
    EXPECT_TRUE(EqualRect(&was, &now) != 0);
    EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196) << "the preview is undone";
    EXPECT_EQ(FadeInAlphas(), (std::vector<int>{98, 196})) << "the fades as before";
    Stop();
  }
}

// While the dialog is open the popup is dragged by any point of it with the mouse, and the
// corner and distances follow where it is put; OK keeps that place, Cancel puts the popup
// back. Once the dialog is closed a press is a press again.
TEST_F(Dialog, DraggingThePopupSetsTheCornerAndDistances) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    Start(kShipped);
    const RECT was = PopupRect();
    // Held by its middle and let go where that point puts its top-left corner at 100, 80.
    const POINT grip = {(was.right - was.left) / 2, (was.bottom - was.top) / 2};
    const POINT from = {was.left + grip.x, was.top + grip.y}, to = {100 + grip.x, 80 + grip.y};
    const LPARAM atGrip = MAKELPARAM(grip.x, grip.y);
    LRESULT hit = HTNOWHERE;
    HWND capturedByPress = nullptr, capturedAfterRelease = nullptr;
    RECT whileDragged = {};
    int corner = -1, across = -1, upDown = -1;
    int32_t status = Configure({WithDialog([&](HWND) {
                                  hit = SendMessageW(popup, WM_NCHITTEST, 0,
                                                     MAKELPARAM(from.x, from.y));
                                  SetCursorPos(from.x, from.y);
                                  hostdouble::Pump(50);
                                  PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, atGrip);
                                  hostdouble::Pump(50);
                                  capturedByPress = GetCapture();
                                  SetCursorPos(to.x, to.y);
                                  PostMessageW(popup, WM_MOUSEMOVE, MK_LBUTTON, atGrip);
                                  hostdouble::Pump(50);
                                  whileDragged = PopupRect();
                                  PostMessageW(popup, WM_LBUTTONUP, 0, atGrip);
                                  hostdouble::Pump(50);
                                  capturedAfterRelease = GetCapture();
                                }),
                                [&] {
                                  HWND dialog = SettingsDialog();
                                  corner = int(
                                      SendDlgItemMessageW(dialog, kIdCorner, CB_GETCURSEL, 0, 0));
                                  if (corner != kTopLeft) return false;  // the notice is posted
                                  across = int(GetDlgItemInt(dialog, kIdAcross, nullptr, FALSE));
                                  upDown = int(GetDlgItemInt(dialog, kIdUpDown, nullptr, FALSE));
                                  Click(dialog, accept ? IDOK : IDCANCEL);
                                  return true;
                                }});
    EXPECT_EQ(status, 0);
    // The press reaches the popup as a press (it used to answer as a caption, for the
    // system's move loop): the popup takes the mouse and moves itself.
    EXPECT_EQ(hit, HTCLIENT);
    EXPECT_EQ(capturedByPress, popup) << "the press takes the mouse";
    EXPECT_EQ(whileDragged.left, 100) << "the popup follows the pointer";
    EXPECT_EQ(whileDragged.top, 80);
    EXPECT_EQ(capturedAfterRelease, nullptr) << "letting go gives the mouse back";
    EXPECT_EQ(corner, kTopLeft);
    EXPECT_EQ(across, 100);
    EXPECT_EQ(upDown, 80);
    RECT now = PopupRect();
    if (accept) {
      EXPECT_EQ(now.left, 100);
      EXPECT_EQ(now.top, 80);
      std::map<std::wstring, std::wstring> expected = {{L"PopupWindow.left", L"100"},
                                                       {L"PopupWindow.top", L"80"}};
      EXPECT_EQ(UserGeneral(), expected);
    } else {
      EXPECT_TRUE(EqualRect(&was, &now) != 0) << "back where it was";
      EXPECT_FALSE(UserFileExists());
    }
    // The dialog closed: the same moves are a press beside the buttons, no drag.
    EXPECT_EQ(SendMessageW(popup, WM_NCHITTEST, 0, MAKELPARAM(now.left + 5, now.top + 5)),
              HTCLIENT);
    SetCursorPos(now.left + grip.x, now.top + grip.y);
    hostdouble::Pump(50);
    PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, atGrip);
    hostdouble::Pump(50);
    EXPECT_EQ(GetCapture(), nullptr) << "no drag once the dialog is closed";
    SetCursorPos(now.left + grip.x + 40, now.top + grip.y + 30);
    PostMessageW(popup, WM_MOUSEMOVE, MK_LBUTTON, atGrip);
    PostMessageW(popup, WM_LBUTTONUP, 0, atGrip);
    hostdouble::Pump(50);
    const RECT after = PopupRect();
    EXPECT_TRUE(EqualRect(&now, &after) != 0) << "the popup stays where it is";
    SetCursorPos(0, 0);
    Stop();
    RemoveUserFiles();
  }
}

// The dialog opens in front, active, with the keyboard focus on one of its controls, and with
// its frame on the screen: the bench's windows are unmanaged (cmake/wine-run.in), so Wine
// draws the caption itself, in the active caption's colours. Closed, it gives the host's
// window the foreground back.
TEST_F(Dialog, ItOpensActiveWithItsFrameAndGivesTheForegroundBack) {
  Start(kShipped);
  const COLORREF from = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF to = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  auto between = [](int v, int a, int b) {
    return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2;
  };
  bool foreground = false, focusInside = false;
  int captionPixels = 0, width = 0, waited = 0;
  int32_t status = Configure({[&] {
    HWND dialog = SettingsDialog();
    if (!dialog || ++waited < 5) return false;  // a quarter of a second to be drawn
    foreground = GetForegroundWindow() == dialog;
    focusInside = IsChild(dialog, GetFocus()) != FALSE;
    RECT window;
    GetWindowRect(dialog, &window);
    POINT client = {0, 0};
    ClientToScreen(dialog, &client);
    width = window.right - window.left;
    // The row half way between the window's top edge and its client area.
    HDC screen = GetDC(nullptr);
    const int y = (window.top + client.y) / 2;
    for (int x = window.left; x < window.right; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      captionPixels += between(GetRValue(c), GetRValue(from), GetRValue(to)) &&
                       between(GetGValue(c), GetGValue(from), GetGValue(to)) &&
                       between(GetBValue(c), GetBValue(from), GetBValue(to));
    }
    ReleaseDC(nullptr, screen);
    Click(dialog, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(foreground) << "the dialog is the foreground window";
  EXPECT_TRUE(focusInside) << "the keyboard focus is on one of its controls";
  EXPECT_GT(width, 300);
  EXPECT_GT(captionPixels, width / 2) << "the caption bar on the screen";
  EXPECT_EQ(GetForegroundWindow(), owner) << "the host's window in front again";
}

// Every control that takes input is reached by Tab, in the layout's order, and the Tab key
// moves there; a mnemonic works its control; Enter is OK. The keys come as the keyboard gives
// them, posted to the focus and taken by this thread's loop.
TEST_F(Dialog, TheKeyboardWorksIt) {
  Start(kShipped);
  std::vector<int> tabOrder;
  std::wstring fontFace;
  HWND second = nullptr, tabbedTo = nullptr;
  int32_t status = Configure({WithDialog([&](HWND dialog) {
                                HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
                                for (HWND control = first; control;) {
                                  tabOrder.push_back(GetDlgCtrlID(control));
                                  control = GetNextDlgTabItem(dialog, control, FALSE);
                                  if (control == first || tabOrder.size() > 64) break;
                                }
                                LOGFONTW font = {};
                                GetObjectW(reinterpret_cast<HFONT>(
                                               SendMessageW(dialog, WM_GETFONT, 0, 0)),
                                           sizeof font, &font);
                                fontFace = font.lfFaceName;
                                second = GetNextDlgTabItem(dialog, first, FALSE);
                                SetFocus(first);
                                PostKey(dialog, WM_KEYDOWN, VK_TAB);
                              }),
                              [&] {
                                tabbedTo = GetFocus();
                                // Alt+H: "Hold it while the pointer is on it"
                                PostKey(SettingsDialog(), WM_SYSCHAR, 'h', 1 << 29);
                                return true;
                              },
                              [] {
                                PostKey(SettingsDialog(), WM_KEYDOWN, VK_RETURN);
                                return true;
                              }});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tabOrder, (std::vector<int>{kIdCorner, kIdAcross, kIdUpDown, kIdMonitor,
                                        kIdWorkArea, kIdDuration, kIdSteps,
                                        kIdOpacity, kIdStayVisible, kIdKeepWhileHovered,
                                        kIdQuietWhenFullScreen, kIdTextEllipsis, kIdSkin,
                                        kIdHotkey, kIdHotkeyClear, kIdOpenFile, kIdOk,
                                        kIdCancel}));
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(tabbedTo, second) << "Tab moves the focus to the next control";
  EXPECT_EQ(fontFace.compare(0, 12, L"MS Shell Dlg"), 0) << "the system's dialog font";
  std::map<std::wstring, std::wstring> expected = {{L"KeepWhileHovered", L"1"}};
  EXPECT_EQ(UserGeneral(), expected);
}

// Where the settings cannot be saved, OK says so in the dialog's own line for a problem (no
// message box: nothing of ours runs a loop) and the dialog stays open, still showing what was
// typed; Cancel then leaves the popup with its settings.
TEST_F(Dialog, AFolderThatCannotBeWrittenIsSaidInTheDialogAndThePopupKeepsItsSettings) {
  struct {
    const char* name;
    std::function<void(Dialog&)> prepare;
  } cases[] = {
      {"APPDATA names a folder that is not there",
       [](Dialog& t) { t.UseAppData(std::wstring(t.stagedAppData) + L"\\no such folder"); }},
      {"APPDATA's Lyrafen is a file, not a folder",
       [](Dialog& t) {
         HANDLE file = CreateFileW(t.UserFolder().c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
         CloseHandle(file);
       }},
      {"no APPDATA at all", [](Dialog&) { SetEnvironmentVariableW(L"APPDATA", nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    Start(kShipped);
    const RECT was = PopupRect();
    std::wstring problemAtOpen = L"?", problem;
    HWND dialogSeen = nullptr, dialogAfterOk = nullptr, messageBox = nullptr;
    int alphaAfterOk = -1;
    int32_t status = Configure({WithDialog([&](HWND dialog) {
                                  dialogSeen = dialog;
                                  problemAtOpen = Text(GetDlgItem(dialog, kIdProblem));
                                  SetDlgItemInt(dialog, kIdAcross, 40, FALSE);
                                  SlideOpacity(dialog, 60);
                                  Click(dialog, IDOK);
                                }),
                                [&] {
                                  HWND dialog = SettingsDialog();
                                  problem = Text(GetDlgItem(dialog, kIdProblem));
                                  if (problem.empty()) return false;
                                  dialogAfterOk = dialog;
                                  messageBox = FindDialog(L"Lyrafen");
                                  alphaAfterOk = hostdouble::LayeringOf(popup).alpha;
                                  Click(dialog, IDCANCEL);
                                  return true;
                                }});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(problemAtOpen, L"") << "no problem to tell at first";
    EXPECT_NE(problem.find(L"could not save your settings"), std::wstring::npos)
        << hostdouble::Utf8(problem);
    EXPECT_EQ(dialogAfterOk, dialogSeen) << "the dialog stays open after the failed OK";
    EXPECT_EQ(messageBox, nullptr) << "said in the dialog, not in a message box";
    EXPECT_EQ(alphaAfterOk, 60) << "nothing applied, the preview still shown";
    const RECT now = PopupRect();
    EXPECT_TRUE(EqualRect(&was, &now) != 0);
    EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196);
    EXPECT_EQ(FadeInAlphas(), (std::vector<int>{98, 196}));
    Stop();
    UseAppData(stagedAppData);
  }
}

// At "init" a key of the per-user file wins over the shipped file's, in General and in the
// skin section alike, the skin key itself included; a key only the shipped file has stands.
// The user's folder may hold any character.
TEST_F(Dialog, TheUserFileWinsOverTheShippedOneAtInit) {
  UseAppData(std::wstring(stagedAppData) + L"\\\u65E5\u672C \u00FC");
  CreateDirectoryW(appData.c_str(), nullptr);
  CreateDirectoryW(UserFolder().c_str(), nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(L"General", L"AlphaBlendValue", L"150",
                                         UserFile().c_str()));
  WritePrivateProfileStringW(L"General", L"skin", L"blue", UserFile().c_str());
  WritePrivateProfileStringW(L"blue", L"FontName", L"Courier New", UserFile().c_str());
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, UserFile().c_str());
  Start("[General]\r\nPopupWindow.left=7\r\nAlphaBlendValue=100\r\n"
        "skin=skin\r\n" +
        kShipped.substr(kShipped.find("[skin]")));
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 150) << "General: the user's value";
  RECT rect = PopupRect();
  EXPECT_EQ(rect.right - rect.left, 300) << "the user's skin section, from the shipped file";
  EXPECT_EQ(rect.left, 7) << "a key only the shipped file has";
  hostdouble::DrawTextRecorder texts;
  InvalidateRect(popup, nullptr, TRUE);
  UpdateWindow(popup);
  ASSERT_FALSE(texts.calls.empty());
  LOGFONTA font = {};
  GetObjectA(texts.calls[0].font, sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, "Courier New") << "a skin key: the user's value";
  Stop();
  RemoveUserFiles();
  RemoveDirectoryW(appData.c_str());
}

// "Open the settings file" makes the per-user file when it is not there, never again after,
// and hands it to the shell to open.
TEST_F(Dialog, OpenTheSettingsFileMakesItOnceAndHandsItToTheShell) {
  Start(kShipped);
  hostdouble::ImportPatch shell;
  ASSERT_TRUE(shell.Install(host.Module(), "shell32.dll", "ShellExecuteW",
                            reinterpret_cast<const void*>(&RecordShellExecute)));
  shellCalls.clear();
  std::string madeFirst;
  int32_t status = Configure({WithDialog([&](HWND dialog) { Click(dialog, kIdOpenFile); }),
                              [&] {
                                if (shellCalls.empty()) return false;
                                madeFirst = hostdouble::Utf8(std::wstring(UserFile()));
                                WritePrivateProfileStringW(L"General", L"AlphaBlendValue",
                                                           L"77", UserFile().c_str());
                                WritePrivateProfileStringW(nullptr, nullptr, nullptr,
                                                           UserFile().c_str());
                                Click(SettingsDialog(), kIdOpenFile);
                                return true;
                              },
                              [&] {
                                if (shellCalls.size() < 2) return false;
                                Click(SettingsDialog(), IDCANCEL);
                                return true;
                              }});
  EXPECT_EQ(status, 0);
  ASSERT_EQ(shellCalls.size(), 2u);
  for (const ShellCall& call : shellCalls) {
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.file, UserFile());
  }
  std::map<std::wstring, std::wstring> expected = {{L"AlphaBlendValue", L"77"}};
  EXPECT_EQ(UserGeneral(), expected) << "the second press left the file as it was";
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196) << "Cancel reads nothing";
}

// The dialog as a user first sees it, over the settings file that ships, kept as a PNG beside
// the staged program for the guide.
TEST_F(Dialog, APictureOfTheDialog) {
  Start(defaultskin::SettingsText(defaultskin::Layout()));
  SetCursorPos(0, 0);  // no control under the pointer, lit up
  hostdouble::PixelImage picture;
  int waited = 0;
  int32_t status = Configure({[&] {
    HWND dialog = SettingsDialog();
    if (!dialog || ++waited < 10) return false;  // half a second to be drawn
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The client area, as the guide shows it (the preview host draws a frame of its own).
    RECT rect;
    GetClientRect(dialog, &rect);
    const int width = rect.right, height = rect.bottom;
    HDC window = GetDC(dialog);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    picture = hostdouble::PixelImage(width, height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.Set(x, y, GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, window);
    Click(dialog, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(status, 0);
  ASSERT_GT(picture.width, 300);
  ASSERT_GT(picture.height, 300);
  // A drawn dialog: mostly the face colour of dialogs, with dark text on it.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  size_t faces = 0, dark = 0;
  for (COLORREF c : picture.pixels) {
    faces += c == face;
    dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
  }
  EXPECT_GT(faces, picture.pixels.size() / 2);
  EXPECT_GT(dark, size_t(500));
  std::vector<uint8_t> rgba;
  for (COLORREF c : picture.pixels)
    rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
  EXPECT_TRUE(pngfile::WritePng(hostdouble::StageFolder() + "settings-dialog.png", picture.width,
                                picture.height, rgba.data(), false));
}

// The dialog lives on the host's loop, so the tear-down may come while it is open: "clr "
// destroys it and its keyboard hook before it returns, and the DLL can go at once without
// anything of it left for the loop to reach. A second "cnfg" keeps the one dialog.
TEST_F(Dialog, TheTearDownWhileTheDialogIsOpenLeavesNothingForTheLoop) {
  Start(kShipped);
  const std::string dll = hostdouble::PluginsFolder() + "Lyrafen.dll";
  hooksSet.clear();
  hooksRemoved.clear();
  HWND dialog = nullptr;
  {
    hostdouble::ImportPatch setHook, unhook;
    ASSERT_TRUE(setHook.Install(host.Module(), "user32.dll", "SetWindowsHookExW",
                                reinterpret_cast<const void*>(&RecordSetHook)));
    ASSERT_TRUE(unhook.Install(host.Module(), "user32.dll", "UnhookWindowsHookEx",
                               reinterpret_cast<const void*>(&RecordUnhook)));
    EXPECT_EQ(SendConfigure(), 0);
    dialog = SettingsDialog();
    hostdouble::Pump(100);
    EXPECT_EQ(SendConfigure(), 0) << "again while it is open";
    hostdouble::Pump(100);
    EXPECT_EQ(SettingsDialogs(), std::vector<HWND>{dialog}) << "one dialog, the first";
    EXPECT_EQ(hooksSet.size(), 1u) << "one keyboard hook";

    EXPECT_EQ(host.HandlerCleanup(), 0);
    // At once, before the loop has run again.
    EXPECT_FALSE(IsWindow(dialog)) << "destroyed inside \"clr \"";
    EXPECT_TRUE(SettingsDialogs().empty());
    EXPECT_EQ(hooksRemoved, hooksSet) << "its hook removed inside \"clr \"";
  }  // the patches go before the DLL does
  // Keys as a user would type them next, into the host's window.
  auto typeKeys = [this] {
    for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
      PostMessageW(owner, WM_KEYDOWN, key, 0);
      PostMessageW(owner, WM_KEYUP, key, 0xC0000000);
    }
    PostMessageW(owner, WM_SYSCHAR, 'h', 1 << 29);
  };
  typeKeys();
  hostdouble::Pump(200);
  EXPECT_TRUE(SettingsDialogs().empty()) << "the keys brought back no dialog";
  EXPECT_FALSE(UserFileExists()) << "and pressed no OK";

  host.Unload();
  ASSERT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "the DLL really went";
  // A hook or window of the DLL left behind would now run code that is gone: on Windows the
  // process ends here (Wine ignores a fault inside such a callback, hence the count above).
  typeKeys();
  hostdouble::Pump(500);
  EXPECT_TRUE(SettingsDialogs().empty());
}

// While the dialog is open the slider's opacity holds through the fades: a play fades the
// popup in to it, not to the saved opacity. Cancel puts the saved one back, fades included.
TEST_F(Dialog, TheOpacityPreviewHoldsThroughAFade) {
  Start(kShipped);  // 196, in two fade steps
  std::vector<int> previewFade;
  int previewAfterFade = -1;
  int32_t status = Configure({WithDialog([&](HWND dialog) {
    SlideOpacity(dialog, 120);
    previewFade = FadeInAlphas();
    previewAfterFade = hostdouble::LayeringOf(popup).alpha;
    Click(dialog, IDCANCEL);
  })});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(previewFade, (std::vector<int>{60, 120})) << "the fade-in ends at the preview";
  EXPECT_EQ(previewAfterFade, 120);
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 196) << "Cancel puts the saved opacity back";
  EXPECT_EQ(FadeInAlphas(), (std::vector<int>{98, 196})) << "and the fades go to it again";
  EXPECT_FALSE(UserFileExists());
}

// Options... opens the dialog in both protocols whatever a file says of SettingsDialog, which
// the first dialog needed: absent (a 1.0 file), 0 or 1, in the shipped file or the user's.
TEST_F(Dialog, OptionsOpensItWhateverSettingsDialogSays) {
  const std::string skin = kShipped.substr(kShipped.find("[skin]"));
  const struct {
    const char* name;
    const char* shippedGeneral;
    const wchar_t* userValue;  // null: the user's file has no SettingsDialog
  } cases[] = {
      {"absent", "[General]\r\n", nullptr},
      {"0", "[General]\r\nSettingsDialog=0\r\n", nullptr},
      {"1", "[General]\r\nSettingsDialog=1\r\n", nullptr},
      {"0 in the user's file over 1", "[General]\r\nSettingsDialog=1\r\n", L"0"},
  };
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(hostdouble::NameOf(protocol)) + ", SettingsDialog " + c.name);
      if (c.userValue) {
        CreateDirectoryW(UserFolder().c_str(), nullptr);
        ASSERT_TRUE(WritePrivateProfileStringW(L"General", L"SettingsDialog", c.userValue,
                                               UserFile().c_str()));
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, UserFile().c_str());
      }
      Start(c.shippedGeneral + skin, protocol);
      HWND opened = nullptr;
      int32_t status = Configure({WithDialog([&](HWND dialog) {
        opened = dialog;
        Click(dialog, IDCANCEL);
      })});
      EXPECT_EQ(status, 0);
      EXPECT_NE(opened, nullptr);
      Stop();
      RemoveUserFiles();
    }
  }
}

// OK with nothing changed writes nothing: the per-user file is not even made. The skin list
// shows the skin in use even where another section begins with its name or the file writes
// its name in another case; the profile functions match names whole, in any case.
TEST_F(Dialog, OkWithNothingChangedWritesNothing) {
  const std::string box =
      "Title.left=5\r\nTitle.top=5\r\nTitle.right=200\r\nTitle.bottom=25\r\n";
  const struct {
    const char* name;
    std::string shipped;
    const wchar_t* skin;
  } cases[] = {
      {"a section that begins with the skin's name, listed first",
       "[General]\r\nskin=blue\r\n[bluegrey]\r\n" + box + "[blue]\r\n" + box,
       L"blue"},
      {"the skin's name in another case than its section's",
       "[General]\r\nskin=Skin\r\n[skin]\r\n" + box, L"Skin"},
      {"auto, which names no section",
       "[General]\r\nskin=auto\r\nLightSkin=blue\r\n[blue]\r\n" + box,
       L"auto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.shipped);
    std::wstring shown;
    int32_t status = Configure({WithDialog([&](HWND dialog) {
      HWND list = GetDlgItem(dialog, kIdSkin);
      LRESULT chosen = SendMessageW(list, CB_GETCURSEL, 0, 0);
      wchar_t name[64] = {};
      if (chosen >= 0 && SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(chosen), 0) < 64)
        SendMessageW(list, CB_GETLBTEXT, WPARAM(chosen), LPARAM(name));
      shown = name;
      Click(dialog, IDOK);
    })});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lstrcmpiW(shown.c_str(), c.skin), 0) << "shown: " << hostdouble::Utf8(shown);
    EXPECT_FALSE(UserFileExists()) << "nothing to write: no file made";
    EXPECT_EQ(GetFileAttributesW(UserFolder().c_str()), INVALID_FILE_ATTRIBUTES)
        << "nor its folder";
    Stop();
    RemoveUserFiles();
  }
}

// Keys pressed together and let go, as the keyboard sends them to the focus.
void PressKeys(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (int up = 0; up < 2; ++up)
    for (size_t n = 0; n < keys.size(); ++n) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = up ? keys[keys.size() - 1 - n] : keys[n];
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    }
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::wstring FieldText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

// Whether this test can register the combination now: false while the plug-in holds it.
bool CombinationFree(UINT modifiers, UINT key) {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  bool free = RegisterHotKey(window, 9, modifiers, key) != 0;
  if (free) UnregisterHotKey(window, 9);
  DestroyWindow(window);
  return free;
}

// The hotkey field takes the combination pressed in it, Win included, and shows it written
// out; OK writes it and registers it at once; Clear and OK write it empty, which turns off
// the shipped file's combination, and free it.
TEST_F(Dialog, TheHotkeyIsSetByPressingItAndClearedByItsButton) {
  Start("[General]\r\nShowHotkey=ctrl+alt+f9\r\n" + kShipped.substr(strlen("[General]\r\n")));
  EXPECT_FALSE(CombinationFree(MOD_CONTROL | MOD_ALT, VK_F9)) << "the shipped one is registered";
  std::wstring atOpen, pressed, problem;
  int32_t status = Configure({WithDialog([&](HWND dialog) {
                                atOpen = FieldText(dialog, kIdHotkey);
                                SetFocus(GetDlgItem(dialog, kIdHotkey));
                                PressKeys({VK_CONTROL, VK_SHIFT, VK_LWIN, VK_F8});
                              }),
                              [&] {
                                HWND dialog = SettingsDialog();
                                pressed = FieldText(dialog, kIdHotkey);
                                if (pressed == atOpen) return false;  // the keys still come
                                problem = FieldText(dialog, kIdProblem);
                                Click(dialog, IDOK);
                                return true;
                              }});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(atOpen, L"Ctrl+Alt+F9") << "the file's value in its written form";
  EXPECT_EQ(pressed, L"Ctrl+Shift+Win+F8");
  EXPECT_EQ(problem, L"") << "a free combination raises no problem";
  EXPECT_EQ(UserGeneral()[L"ShowHotkey"], L"Ctrl+Shift+Win+F8");
  EXPECT_FALSE(CombinationFree(MOD_CONTROL | MOD_SHIFT | MOD_WIN, VK_F8)) << "registered at OK";
  EXPECT_TRUE(CombinationFree(MOD_CONTROL | MOD_ALT, VK_F9)) << "the old one let go";

  std::wstring cleared;
  status = Configure({WithDialog([&](HWND dialog) {
                        Click(dialog, kIdHotkeyClear);
                      }),
                      [&] {
                        HWND dialog = SettingsDialog();
                        cleared = FieldText(dialog, kIdHotkey);
                        Click(dialog, IDOK);
                        return true;
                      }});
  EXPECT_EQ(cleared, L"");
  std::map<std::wstring, std::wstring> general = UserGeneral();
  ASSERT_EQ(general.count(L"ShowHotkey"), 1u);
  EXPECT_EQ(general[L"ShowHotkey"], L"") << "written empty, over the shipped one";
  EXPECT_TRUE(CombinationFree(MOD_CONTROL | MOD_SHIFT | MOD_WIN, VK_F8));
  EXPECT_TRUE(CombinationFree(MOD_CONTROL | MOD_ALT, VK_F9));
}

// A combination taken by another program between its press and OK (the system hands a held
// one to its holder, so it never reaches the field): OK saves it but leaves the dialog open
// to say, there and in the log, that the plug-in goes on without it.
TEST_F(Dialog, ACombinationTakenBeforeOkIsSaidAndTheDialogStaysOpen) {
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  Start(kShipped);
  std::wstring atOk;
  bool taken = false, openAfterOk = false;
  int32_t status = Configure({WithDialog([&](HWND dialog) {
                                SetFocus(GetDlgItem(dialog, kIdHotkey));
                                PressKeys({VK_CONTROL, VK_MENU, VK_F10});
                              }),
                              [&] {
                                HWND dialog = SettingsDialog();
                                if (FieldText(dialog, kIdHotkey) != L"Ctrl+Alt+F10") return false;
                                taken = RegisterHotKey(other, 3, MOD_CONTROL | MOD_ALT, VK_F10);
                                Click(dialog, IDOK);
                                return true;
                              },
                              [&] {
                                HWND dialog = SettingsDialog();
                                atOk = FieldText(dialog, kIdProblem);
                                openAfterOk = true;
                                Click(dialog, IDCANCEL);
                                return true;
                              }});
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(openAfterOk);
  EXPECT_NE(atOk.find(L"Show hotkey Ctrl+Alt+F10 refused: another program holds it"),
            std::wstring::npos)
      << hostdouble::Utf8(atOk);
  EXPECT_EQ(UserGeneral()[L"ShowHotkey"], L"Ctrl+Alt+F10") << "saved all the same";
  wchar_t localAppData[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LOCALAPPDATA", localAppData, MAX_PATH);
  std::string log = hostdouble::ReadWholeFile(hostdouble::Utf8(localAppData) +
                                              "\\Lyrafen\\Lyrafen.log");
  EXPECT_NE(log.find("Show hotkey Ctrl+Alt+F10 refused: another program holds it"),
            std::string::npos)
      << "and in the log";
  // The plug-in goes on: a play still brings the popup up.
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  EXPECT_EQ(host.Play(&track), 0);
  hostdouble::Flush();
  EXPECT_TRUE(hostdouble::IsTopMost(popup));
  UnregisterHotKey(other, 3);
  DestroyWindow(other);
}

// "auto" stands in the list beside the files' sections: chosen, OK writes skin=auto and the
// popup takes the app mode's skin at once (either mode's: both name [blue]).
TEST_F(Dialog, TheSkinListOffersAuto) {
  const std::string box =
      "Title.left=5\r\nTitle.top=5\r\nTitle.right=200\r\nTitle.bottom=25\r\n";
  Start("[General]\r\nskin=skin\r\nLightSkin=blue\r\nDarkSkin=blue\r\n"
        "[skin]\r\n" + box +
        "[blue]\r\nPopupWindow.width=300\r\n" + box);
  ASSERT_EQ(PopupRect().right - PopupRect().left, 225) << "[skin], the named one";
  LRESULT offered = CB_ERR;
  int32_t status = Configure({WithDialog([&](HWND dialog) {
    offered = SendDlgItemMessageW(dialog, kIdSkin, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(L"auto"));
    SendDlgItemMessageW(dialog, kIdSkin, CB_SETCURSEL, WPARAM(offered), 0);
    Click(dialog, IDOK);
  })});
  EXPECT_EQ(status, 0);
  EXPECT_NE(offered, CB_ERR);
  EXPECT_EQ(UserGeneral()[L"skin"], L"auto");
  EXPECT_EQ(PopupRect().right - PopupRect().left, 300) << "LightSkin's section, at once";
}

}  // namespace
