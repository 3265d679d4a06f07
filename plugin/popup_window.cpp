// The popup: a borderless, layered, top-most window near a corner of the screen that shows
// the skin, the three lines, the cover and five buttons. It is created once per "init",
// brought up on every play and track change with a fade-in, and on its one-shot timer fades
// out and either hides or sinks behind every other window. The fades run on a second timer,
// one step a tick, so the host's thread returns at once and its message loop drives them.
// At "clr " it is retired whole, so nothing of ours is left for the host's message loop to
// reach once the DLL is unloaded.
#include "popup_window.h"

#include <shellapi.h>

#include <initializer_list>

#include "cover_refresh.h"
#include "desktop_rules.h"
#include "display_texts.h"
#include "fade_rules.h"
#include "popup_paint.h"
#include "popup_placement.h"
#include "settings.h"
#include "skin_file.h"
#include "visual_handler.h"

HWND PopupWindow;
HBITMAP skinBitmap;
HFONT titleFont;
HFONT textFont;
LayeringFn layeringFn;
HMODULE user32Module;
int32_t popupReady;
int32_t clickSkipCount;

namespace {

constexpr char kClassName[] = "LyrafenClass";
constexpr UINT_PTR kPopupTimer = 1;
constexpr UINT_PTR kFadeTimer = 2;
constexpr UINT kFadeStepMs = 15;
// Moves in the z-order only: SWP_NOACTIVATE keeps the host's window active.
constexpr UINT kZOrderOnly = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
constexpr UINT kLoadFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE;

// DEFAULT_CHARSET lets Windows' font linking find the glyphs of any script that the skin's
// face lacks.
HFONT CreatePopupFont(int weight) {
  wchar_t face[LF_FACESIZE] = {};
  MultiByteToWideChar(CP_ACP, 0, popupSettings.fontName, -1, face, LF_FACESIZE - 1);
  return CreateFontW(popupSettings.fontSize, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                     face);
}

void CreateFonts() {
  titleFont = CreatePopupFont(FW_BOLD);
  textFont = CreatePopupFont(FW_DONTCARE);
}

// A damaged file would make the loader read past its end: it counts as a missing one.
void LoadSkinBitmap() {
  bool sound = skinImagePath[0] && CheckSkinFile(skinImagePath).verdict == kSkinBitmapOk;
  skinBitmap = sound ? static_cast<HBITMAP>(LoadImageA(nullptr, skinImagePath, IMAGE_BITMAP, 0,
                                                       0, kLoadFromFile))
                     : nullptr;
}

FadeState fade;  // the fade running on kFadeTimer, if any
bool showing;     // from a show until its end: the display timer or the fade-out runs
bool hovered;     // the pointer is over the popup (only tracked with KeepWhileHovered)
HWND dragListener;  // the settings dialog, while it is open

PaintRect ToPaintRect(const RECT& r) {
  return PaintRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

// Another program full screen or presenting: the shell says so, or the foreground window
// (not the desktop, the taskbar or our popup) covers its whole monitor. The shell's answer
// is not enough alone: some systems always say notifications are welcome.
bool AnotherProgramIsFullScreen() {
  QUERY_USER_NOTIFICATION_STATE state;
  if (SUCCEEDED(SHQueryUserNotificationState(&state)) && NotificationStateIsBusy(int32_t(state)))
    return true;
  HWND foreground = GetForegroundWindow();
  if (!foreground || foreground == PopupWindow || foreground == GetDesktopWindow() ||
      foreground == GetShellWindow())
    return false;
  char className[32] = {};
  GetClassNameA(foreground, className, sizeof className);
  for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd"})
    if (lstrcmpA(className, shell) == 0) return false;
  RECT window;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(foreground, &window) ||
      !GetMonitorInfoA(MonitorFromWindow(foreground, MONITOR_DEFAULTTONEAREST), &monitor))
    return false;
  return WindowCoversMonitor(ToPaintRect(window), ToPaintRect(monitor.rcMonitor));
}

void SetFadeStep(int32_t step) {
  SetPopupAlpha(FadeAlpha(popupSettings.alphaBlendValue, step, popupSettings.animationSteps));
  UpdateWindow(PopupWindow);
}

void StopFade() {
  if (PopupWindow) KillTimer(PopupWindow, kFadeTimer);
  fade.direction = kFadeNone;
}

// How a show ends: hidden or sunk to the bottom, at the full alpha for the next show.
void EndShow() {
  showing = false;
  if (popupSettings.stayVisible)
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
  else
    ShowWindow(PopupWindow, SW_HIDE);
  if (layeringFn) SetPopupAlpha(popupSettings.alphaBlendValue);
  UpdateWindow(PopupWindow);
}

// Starts (or takes over) a fade; its first step is set at once, the rest on the timer.
void Fade(FadeDirection direction) {
  FadeState next = BeginFade(fade, direction, popupSettings.animationSteps);
  if (next.direction == kFadeNone) {  // no steps: a fade-out ends the show at once
    StopFade();
    if (direction == kFadeOut) EndShow();
    return;
  }
  bool moved = next.direction != fade.direction || next.step != fade.step;
  fade = next;
  if (moved) SetFadeStep(fade.step);
  SetTimer(PopupWindow, kFadeTimer, kFadeStepMs, nullptr);
}

// With KeepWhileHovered, the pointer over the popup holds a show: the display timer stops and
// a fade-out comes back to full opacity; the pointer leaving starts the full time again.
void PointerEntered(HWND window) {
  if (!popupSettings.keepWhileHovered || hovered) return;
  hovered = true;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
  if (!showing) return;
  KillTimer(window, kPopupTimer);
  if (fade.direction == kFadeOut) {
    StopFade();
    if (layeringFn) SetPopupAlpha(popupSettings.alphaBlendValue);
    UpdateWindow(window);
  }
}

void PointerLeft(HWND window) {
  hovered = false;
  if (popupSettings.keepWhileHovered && showing)
    SetTimer(window, kPopupTimer, UINT(popupSettings.popupDuration), nullptr);
}

void FadeTick() {
  FadeState next = NextFadeStep(fade, popupSettings.animationSteps);
  if (next.direction != kFadeNone) {
    fade = next;
    SetFadeStep(fade.step);
    return;
  }
  bool wasFadingOut = fade.direction == kFadeOut;
  StopFade();
  if (wasFadingOut) EndShow();
}

// With the placement keys the popup follows the desktop: a changed resolution, a monitor
// gone, a taskbar moved. Without them it stays at the place it was created at.
void FollowDesktop() {
  if (PlacesOnMonitor(PopupPlacementSettings())) PlacePopup();
}

template <class Handle>
void Delete(Handle& handle) {
  if (handle) DeleteObject(handle);
  handle = nullptr;
}

}  // namespace

void SetPopupAlpha(int32_t alpha) {
  if (layeringFn && PopupWindow)
    layeringFn(PopupWindow, popupSettings.transparentColor, BYTE(alpha), LWA_COLORKEY | LWA_ALPHA);
}

void RegisterPopupClass() {
  // A popup still standing from an earlier "init" goes first, or its window and timer
  // would be left behind with no owner.
  RetirePopup();
  popupPlaying = 0;
  LoadSkinBitmap();
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PopupWindowProc;
  // The class belongs to this DLL, not to the host's exe, so it can be unregistered with it.
  windowClass.hInstance = pluginInstance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
}

void CreatePopup() {
  const PopupSettings& s = popupSettings;
  // Unowned, so it is a top-level window and gets the broadcasts of desktop changes.
  WindowPlace place = PopupPlaceNow();
  PopupWindow = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST, kClassName,
                                "Lyrafen", WS_POPUP, place.x, place.y, place.width, place.height,
                                nullptr, nullptr, pluginInstance, nullptr);
  if (user32Module) FreeLibrary(user32Module);  // left by an earlier "init" without "clr "
  user32Module = LoadLibraryA("user32");
  layeringFn = user32Module ? reinterpret_cast<LayeringFn>(
                                  GetProcAddress(user32Module, "SetLayeredWindowAttributes"))
                            : nullptr;
  if (layeringFn) SetPopupAlpha(s.alphaBlendValue);
  if (s.stayVisible && PopupWindow) {
    showing = true;
    SetTimer(PopupWindow, kPopupTimer, UINT(s.popupDuration), nullptr);
    ShowWindow(PopupWindow, SW_SHOWNA);
    UpdateWindow(PopupWindow);
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
    UpdateWindow(PopupWindow);
  }
  popupReady = 1;
}

void ShowPopupForTrack() {
  for (char16_t* line : DisplayTexts) line[0] = u' ';
  if (!PopupWindow) return;
  if (popupSettings.quietWhenFullScreen && AnotherProgramIsFullScreen()) {
    // The new lines (and the cover, when it comes) are drawn where the popup stands, but
    // it does not come over the film or game.
    InvalidateRect(PopupWindow, nullptr, TRUE);
    return;
  }
  // The host's window may have gone to another monitor since the last show.
  if (popupSettings.monitor == kMonitorOfHost) PlacePopup();
  showing = true;
  // A timer already running starts its count again; under the pointer it waits for it to go.
  if (hovered && popupSettings.keepWhileHovered)
    KillTimer(PopupWindow, kPopupTimer);
  else
    SetTimer(PopupWindow, kPopupTimer, UINT(popupSettings.popupDuration), nullptr);
  if (popupSettings.stayVisible)
    SetWindowPos(PopupWindow, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly);
  else
    ShowWindow(PopupWindow, SW_SHOWNA);
  InvalidateRect(PopupWindow, nullptr, TRUE);
  if (layeringFn && clickSkipCount == 0) {
    Fade(kFadeIn);
  } else {
    // After a press the show happens at once, at the alpha the popup last had; a fade-out
    // still running would hide it again.
    if (fade.direction == kFadeOut) {
      StopFade();
      if (layeringFn) SetPopupAlpha(popupSettings.alphaBlendValue);
    }
    UpdateWindow(PopupWindow);
    if (clickSkipCount > 0) --clickSkipCount;
  }
}

void HidePopup() {
  if (!PopupWindow) return;
  // One-shot: a long fade-out must not be hidden again by the next period.
  KillTimer(PopupWindow, kPopupTimer);
  if (hovered && popupSettings.keepWhileHovered) return;  // held: the pointer's leave restarts it
  if (layeringFn && clickSkipCount == 0) {
    Fade(kFadeOut);
    return;
  }
  if (clickSkipCount > 0) --clickSkipCount;
  StopFade();
  EndShow();
}

void ApplyPopupSettings() {
  if (!PopupWindow) return;
  Delete(titleFont);
  Delete(textFont);
  CreateFonts();
  Delete(skinBitmap);
  LoadSkinBitmap();
  StopFade();
  PlacePopup();
  if (layeringFn) SetPopupAlpha(popupSettings.alphaBlendValue);
  if (showing) {
    if (!(hovered && popupSettings.keepWhileHovered))
      SetTimer(PopupWindow, kPopupTimer, UINT(popupSettings.popupDuration), nullptr);
  } else if (popupSettings.stayVisible) {
    ShowWindow(PopupWindow, SW_SHOWNA);
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
  } else {
    ShowWindow(PopupWindow, SW_HIDE);
  }
  InvalidateRect(PopupWindow, nullptr, TRUE);
  UpdateWindow(PopupWindow);
}

void ListenToPopupDrags(HWND listener) { dragListener = listener; }

void RetirePopup() {
  if (PopupWindow) {
    StopFade();  // at once: nothing of a fade is left for the host's loop
    showing = false;
    hovered = false;
    KillTimer(PopupWindow, kPopupTimer);
    DestroyWindow(PopupWindow);
    PopupWindow = nullptr;
  }
  Delete(titleFont);
  Delete(textFont);
  Delete(skinBitmap);
  Delete(coverBitmap);
  UnregisterClassA(kClassName, pluginInstance);
  popupReady = 0;
  clickSkipCount = 0;
}

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateFonts();
      return 0;
    case WM_DESTROY:
      // No quit message: the thread and its message loop are the host's.
      return 0;
    case WM_PAINT:
      PaintPopup(window);
      return 0;
    case WM_TIMER:
      if (wParam == kFadeTimer)
        FadeTick();
      else
        HidePopup();  // the display timer, whatever else its identifier
      return 0;
    case kCoverReadyMessage:
      TakeConvertedCover(wParam);
      return 0;
    case WM_MOUSEMOVE:
      PointerEntered(window);
      return 0;
    case WM_MOUSELEAVE:
      PointerLeft(window);
      return 0;
    case WM_NCHITTEST:
      // The whole popup is a caption while the dialog is open: Windows moves it on a drag.
      if (dragListener) return HTCAPTION;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_EXITSIZEMOVE:
      if (dragListener) PostMessageW(dragListener, kPopupDraggedMessage, 0, 0);
      return 0;
    case WM_DISPLAYCHANGE:
      FollowDesktop();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) FollowDesktop();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ClickPopup(window, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
