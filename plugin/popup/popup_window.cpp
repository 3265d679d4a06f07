// The popup: a borderless, layered, top-most window near a corner of the screen that shows
// the skin, the three lines, the cover and five buttons. It is created once per start-up,
// brought up on every play and track change with a fade-in, and on its one-shot timer fades
// out and either hides or sinks behind every other window. The fades run on a second timer,
// one step a tick, so the host's thread returns at once and its message loop drives them.
// At the tear-down it is retired whole, so nothing of ours is left for the host's message
// loop to reach once the DLL is unloaded. It is drawn at its scale (popup_scale.h): the skin
// picture, fonts and cover are made at it when it stands and whenever the scale changes.
#include "popup/popup_window.h"

#include <shellapi.h>

#include <cstring>
#include <initializer_list>

#include "cover/cover_refresh.h"
#include "player/bridge_binding.h"
#include "player/host_call_guard.h"
#include "base/plugin_module.h"
#include "popup/desktop_rules.h"
#include "popup/fade_rules.h"
#include "popup/line_scroll.h"
#include "popup/paint_rules.h"
#include "popup/popup_accessible.h"
#include "popup/popup_paint.h"
#include "popup/popup_placement.h"
#include "popup/popup_scale.h"
#include "popup/show_hotkey.h"
#include "popup/skin_file.h"
#include "popup/skin_picture.h"
#include "settings/app_mode.h"
#include "settings/settings.h"

namespace {

constexpr char kClassName[] = "LyrafenClass";
constexpr UINT_PTR kPopupTimer = 1;
constexpr UINT_PTR kFadeTimer = 2;
constexpr UINT_PTR kAppModeTimer = 4;  // an app mode switch waits for a call into the player
constexpr UINT kFadeStepMs = 15;
// Moves in the z-order only: SWP_NOACTIVATE keeps the host's window active.
constexpr UINT kZOrderOnly = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;

typedef BOOL(WINAPI* LayeringFn)(HWND, COLORREF, BYTE, DWORD);

HWND PopupWindow;
HBITMAP skinBitmap;     // at the popup's scale
HBITMAP coverOriginal;  // the current cover as converted, null without one
HBITMAP coverBitmap;    // and as drawn: resampled to the popup's scale, or the same bitmap
HFONT titleFont;
HFONT textFont;
LayeringFn layeringFn;
HMODULE user32Module;
int32_t popupReady;      // the window is made: paints ask the player for its state
int32_t clickSkipCount;  // a press: the next show or hide happens without fading
DisplayLines lines;
int32_t lastState;      // the player's state word as the last paint that asked got it
bool stateAsked;        // since the popup was made
bool popupPlaying;      // the pause look shows
int32_t opacity;        // the popup's full opacity: the settings', or the dialog's preview
FadeState fade;         // the fade running on kFadeTimer, if any
bool showing;           // from a show until its end: the display timer or the fade-out runs
bool hovered;  // the pointer is over the popup (tracked with KeepWhileHovered or ScrollLongLines)
HWND dragListener;      // the settings dialog, while it is open
bool dragging;          // a drag under way: the mouse is captured
bool dragMoved;         // and it has moved the popup
POINT dragGrip;         // where the pointer holds the popup, from its top-left corner
RECT dragArea;          // the monitor it is kept on meanwhile
void (*settingsCommand)();  // a right-click away from the buttons

PaintRect ToPaintRect(const RECT& r) {
  return PaintRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

// A skin box in the popup's pixels: the settings give it at 100 %.
PaintRect Scaled(const RECT& r) { return ScaleRect(ToPaintRect(r), PopupScale()); }

// DEFAULT_CHARSET lets Windows' font linking find the glyphs of any script that the skin's
// face lacks. Made at the scaled height, so text stays crisp.
HFONT CreatePopupFont(int weight) {
  wchar_t face[LF_FACESIZE] = {};
  MultiByteToWideChar(CP_ACP, 0, Settings().fontName, -1, face, LF_FACESIZE - 1);
  return CreateFontW(PopupFontHeight(face, weight), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                     face);
}

void CreateFonts() {
  titleFont = CreatePopupFont(FW_BOLD);
  textFont = CreatePopupFont(FW_DONTCARE);
}

template <class Handle>
void Delete(Handle& handle) {
  if (handle) DeleteObject(handle);
  handle = nullptr;
}

void DeleteScaledCover() {
  if (coverBitmap != coverOriginal) Delete(coverBitmap);
  coverBitmap = nullptr;
}

void ScaleCover() {
  DeleteScaledCover();
  const RECT& box = Skin().Artwork;
  HBITMAP scaled =
      coverOriginal ? ScaleCoverPicture(coverOriginal, PopupScale(), box.left, box.top) : nullptr;
  coverBitmap = scaled ? scaled : coverOriginal;
}

// Everything drawn at the popup's scale: made at start-up and again when the scale or the
// settings change, never in a paint.
void MakeScaledObjects() {
  Delete(skinBitmap);
  skinBitmap = LoadSkinPicture(PopupScale());
  Delete(titleFont);
  Delete(textFont);
  CreateFonts();
  ScaleCover();
}

void SetPopupAlpha(int32_t alpha) {
  if (layeringFn && PopupWindow)
    layeringFn(PopupWindow, Settings().transparentColor, BYTE(alpha), LWA_COLORKEY | LWA_ALPHA);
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
  SetPopupAlpha(FadeAlpha(opacity, step, Settings().animationSteps));
  UpdateWindow(PopupWindow);
}

void StopFade() {
  if (PopupWindow) KillTimer(PopupWindow, kFadeTimer);
  fade.direction = kFadeNone;
}

// How a show ends: hidden or sunk to the bottom, at the full alpha for the next show.
void EndShow() {
  showing = false;
  if (Settings().stayVisible)
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
  else
    ShowWindow(PopupWindow, SW_HIDE);
  if (layeringFn) SetPopupAlpha(opacity);
  StopLineScroll(PopupWindow);
  UpdateWindow(PopupWindow);
}

// Starts (or takes over) a fade; its first step is set at once, the rest on the timer.
void Fade(FadeDirection direction) {
  FadeState next = BeginFade(fade, direction, Settings().animationSteps);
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

void HidePopup() {
  // One-shot: a long fade-out must not be hidden again by the next period.
  KillTimer(PopupWindow, kPopupTimer);
  if (hovered && Settings().keepWhileHovered) return;  // held: the pointer's leave restarts it
  if (layeringFn && clickSkipCount == 0) {
    Fade(kFadeOut);
    return;
  }
  if (clickSkipCount > 0) --clickSkipCount;
  StopFade();
  EndShow();
}

void FadeTick() {
  FadeState next = NextFadeStep(fade, Settings().animationSteps);
  if (next.direction != kFadeNone) {
    fade = next;
    SetFadeStep(fade.step);
    return;
  }
  bool wasFadingOut = fade.direction == kFadeOut;
  StopFade();
  if (wasFadingOut) EndShow();
}

// With KeepWhileHovered, the pointer over the popup holds a show: the display timer stops and
// a fade-out comes back to full opacity; the pointer leaving starts the full time again.
// With ScrollLongLines the long lines scroll meanwhile.
void PointerEntered(HWND window) {
  const PopupSettings& s = Settings();
  if (hovered || !(s.keepWhileHovered || s.scrollLongLines)) return;
  hovered = true;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
  StartLineScroll(window);
  if (!s.keepWhileHovered || !showing) return;
  KillTimer(window, kPopupTimer);
  if (fade.direction == kFadeOut) {
    StopFade();
    if (layeringFn) SetPopupAlpha(opacity);
    UpdateWindow(window);
  }
}

void PointerLeft(HWND window) {
  hovered = false;
  StopLineScroll(window);
  if (Settings().keepWhileHovered && showing)
    SetTimer(window, kPopupTimer, UINT(Settings().popupDuration), nullptr);
}

// The popup in its settings' size, bounded by the area it stands in.
void MovePopupTo(const WindowPlace& place) {
  SetWindowPos(PopupWindow, nullptr, place.x, place.y, place.width, place.height,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

// With the placement keys the popup follows the desktop: a changed resolution, a monitor
// gone, a taskbar moved. Without them it stays where it was created, but no larger than the
// screen it is on now.
void FollowDesktop() {
  if (PlacesOnMonitor(PopupPlacementSettings())) {
    PlacePopup();
    return;
  }
  WindowPlace fit = PopupPlaceNow();
  RECT now;
  if (!GetWindowRect(PopupWindow, &now)) return;
  if (now.right - now.left != fit.width || now.bottom - now.top != fit.height)
    SetWindowPos(PopupWindow, nullptr, 0, 0, fit.width, fit.height,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOMOVE);
}

// Windows' app mode switched: with skin=auto the popup takes the mode's skin where it stands.
// Never inside a call into the player, whose paint or press below may still use the skin:
// the timer tries again until the call has returned. The fonts and picture are made before
// the window changes, and it is resized without a redraw of its own, so the one paint that
// follows draws the new skin in its new size. Hidden, it shows the new skin at its next show.
void AppModeChanged(HWND window) {
  if (CurrentHostCall() != kNoCall) {
    SetTimer(window, kAppModeTimer, 10, nullptr);
    return;
  }
  KillTimer(window, kAppModeTimer);
  if (!FollowAppMode(ReadAppMode())) return;
  MakeScaledObjects();
  // While the dialog is open the popup stays where the user may have dragged it.
  WindowPlace place = PopupPlaceNow();
  SetWindowPos(window, nullptr, place.x, place.y, place.width, place.height,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOREDRAW |
                   SWP_NOCOPYBITS | (dragListener ? SWP_NOMOVE : 0));
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The new skin's colour key; a fade under way sets it at its next step.
  if (fade.direction == kFadeNone) SetPopupAlpha(opacity);
}

// Everything this paint draws, taken once the player has answered: the host may send a play
// from inside that call, and the paint then shows it. A scroll tick's own paint redraws only
// the moving lines and asks nothing: it keeps the last state word, so scrolling never adds a
// call into the player.
PopupFrame TakeFrame(HWND window) {
  PopupFrame frame = {};
  const LineScrollFrame scroll = LineScrollNow();
  if (popupReady) {
    frame.askedState = true;
    if (!scroll.tickOnly || !stateAsked) lastState = AskPlayerState();
    stateAsked = true;
    frame.state = lastState;
  }
  frame.measureLines = scroll.measure;
  frame.scrolling = scroll.scrolling;
  frame.scrollMs = scroll.ms;
  const PopupSettings& s = Settings();
  const SkinLayout& k = Skin();
  RECT client = {};
  GetClientRect(window, &client);
  frame.width = client.right;
  frame.height = client.bottom;
  memcpy(frame.lines, lines, sizeof lines);
  frame.colorKey = s.transparentColor;
  frame.fontColor = s.fontColor;
  frame.textEllipsis = s.textEllipsis != 0;
  frame.playing = popupPlaying;
  frame.title = Scaled(k.Title);
  frame.artist = Scaled(k.Artist);
  frame.album = Scaled(k.Album);
  frame.artwork = Scaled(k.Artwork);
  frame.playPauseBtn = Scaled(k.PlayPauseBtn);
  frame.randomBtn = Scaled(k.RandomBtn);
  frame.repeatBtn = Scaled(k.RepeatBtn);
  frame.pauseSprite = Scaled(k.PlayPausePause);
  frame.randomOnSprite = Scaled(k.RandomOn);
  frame.repeatAllSprite = Scaled(k.RepeatAll);
  frame.repeatOneSprite = Scaled(k.RepeatOne);
  frame.hasSkin = skinBitmap != nullptr;
  frame.hasCover = coverBitmap != nullptr;
  return frame;
}

void Paint(HWND window) {
  PopupFrame frame = TakeFrame(window);
  PaintPopup(window, frame, PopupPaintObjects{skinBitmap, coverBitmap, titleFont, textFont});
  if (frame.measureLines) LineScrollMeasured(window, frame);
}

// True when the press fell on a button.
bool ClickPopup(HWND window, LPARAM lParam) {
  int32_t x, y;
  PressPoint(uint32_t(lParam), &x, &y);
  const SkinLayout& k = Skin();
  const PaintRect buttons[kButtonCount] = {
      Scaled(k.PrevBtn), Scaled(k.PlayPauseBtn), Scaled(k.NextBtn),
      Scaled(k.RandomBtn), Scaled(k.RepeatBtn),
  };
  PopupButton hit = HitButton(buttons, x, y);
  if (hit != kNoButton) {
    // Set first: the player may answer the control with a play while it runs, whose show
    // is the one to skip the fade.
    clickSkipCount = 1;
    PressPlayerControl(PlayerControl(hit));
  }
  // A repaint at once shows the shuffle and repeat state the player now reports; it also
  // runs for a press beside the buttons while an earlier press is still pending.
  if (clickSkipCount != 0) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  return hit != kNoButton;
}

void TakeCover(LPARAM job) {
  HBITMAP cover = TakeConvertedCover(job);
  if (!cover) return;
  if (coverOriginal) {  // a cover came another way meanwhile: only one is kept
    DeleteObject(cover);
    return;
  }
  coverOriginal = cover;
  ScaleCover();
  InvalidateRect(PopupWindow, nullptr, TRUE);
}

// A drag (while the dialog is open, or with DragToMove) follows the captured mouse: no move
// loop of the system's runs inside our frames, where the host could unload us. The popup is
// kept on the monitor it started on, within its work area when it is placed there.
void StartDrag(HWND window) {
  POINT cursor;
  RECT place;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetCursorPos(&cursor) || !GetWindowRect(window, &place) ||
      !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  dragArea = Settings().placeWithin == kPlaceWithinWorkArea ? monitor.rcWork : monitor.rcMonitor;
  dragGrip = {cursor.x - place.left, cursor.y - place.top};
  dragging = true;
  dragMoved = false;
  SetCapture(window);
}

LONG Within(LONG at, LONG size, LONG nearEdge, LONG farEdge) {
  if (at > farEdge - size) at = farEdge - size;
  return at < nearEdge ? nearEdge : at;
}

void Drag(HWND window) {
  POINT cursor;
  RECT place;
  if (!GetCursorPos(&cursor) || !GetWindowRect(window, &place)) return;
  LONG x = Within(cursor.x - dragGrip.x, place.right - place.left, dragArea.left, dragArea.right);
  LONG y = Within(cursor.y - dragGrip.y, place.bottom - place.top, dragArea.top, dragArea.bottom);
  if (x == place.left && y == place.top) return;
  dragMoved = true;
  SetWindowPos(window, nullptr, x, y, 0, 0,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOSIZE);
}

// With DragToMove the place a drag leaves is kept, as the dialog keeps it: the corner the
// popup is nearest and its distances, in the per-user file.
void KeepDraggedPlace() {
  RECT window;
  if (!GetWindowRect(PopupWindow, &window)) return;
  CornerPlace place = PlaceOfPopupWindow(window);
  int32_t left, top;
  PositionFromPlace(place, &left, &top);
  SettingEntry entries[2] = {{"PopupWindow.left", {}}, {"PopupWindow.top", {}}};
  wsprintfA(entries[0].text, "%d", int(left));
  wsprintfA(entries[1].text, "%d", int(top));
  if (WriteUserGeneral(entries, 2)) LoadSettings();
}

void EndDrag() {
  if (!dragging) return;
  dragging = false;
  if (dragListener)
    PostMessageW(dragListener, kPopupDraggedMessage, 0, 0);
  else if (dragMoved)
    KeepDraggedPlace();
}

// A new scale while the popup stands: drawn anew and placed again at it, its size and its
// distances from the edges scaled too.
void RescalePopup() {
  MakeScaledObjects();
  PlacePopup();
  InvalidateRect(PopupWindow, nullptr, TRUE);
  UpdateWindow(PopupWindow);
}

LRESULT HandlePopupMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // No quit message: the thread and its message loop are the host's.
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_TIMER:
      if (wParam == kFadeTimer)
        FadeTick();
      else if (wParam == kLineScrollTimer)
        LineScrollTick(window);
      else if (wParam == kAppModeTimer)
        AppModeChanged(window);
      else
        HidePopup();  // the display timer, whatever else its identifier
      return 0;
    case kCoverReadyMessage:
      TakeCover(lParam);
      return 0;
    case kCoverWorkerReady:
      TakeCoverWorkerReady();
      return 0;
    case WM_HOTKEY:
      // The show hotkey: the current track again, whatever the player is doing.
      if (wParam == kShowHotkeyId) ShowPopupForTrack();
      return 0;
    case WM_MOUSEMOVE:
      if (dragging) Drag(window);
      PointerEntered(window);
      return 0;
    case WM_MOUSELEAVE:
      PointerLeft(window);
      return 0;
    case WM_LBUTTONUP:
      if (dragging) ReleaseCapture();  // its WM_CAPTURECHANGED ends the drag
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CAPTURECHANGED:
      EndDrag();
      return 0;
    case WM_DPICHANGED:
      // The new DPI comes in the message, as Windows asks; the place is ours to choose.
      if (SetPopupDpi(LOWORD(wParam))) RescalePopup();
      return 0;
    case WM_DISPLAYCHANGE:
      FollowDesktop();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) FollowDesktop();
      // The window is ANSI: Windows hands it the text in the ANSI code page.
      if (IsAppModeChange(reinterpret_cast<const char*>(lParam))) AppModeChanged(window);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (dragListener) {  // while the dialog is open the popup is dragged by any point
        StartDrag(window);
        return 0;
      }
      // With DragToMove, a press away from the buttons starts a drag.
      if (!ClickPopup(window, lParam) && Settings().dragToMove) StartDrag(window);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_RBUTTONDOWN:
      // The buttons keep both mouse buttons; anywhere else the right one opens the settings.
      if (!ClickPopup(window, lParam) && settingsCommand) settingsCommand();
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HostEntry entry;
  return HandlePopupMessage(window, message, wParam, lParam);
}

}  // namespace

void RegisterPopupClass() {
  popupPlaying = false;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PopupWindowProc;
  // The class belongs to this DLL, not to the host's exe, so it can be unregistered with it.
  windowClass.hInstance = PluginModule();
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExA(&windowClass);
}

void CreatePopup(void (*openSettings)()) {
  const PopupSettings& s = Settings();
  settingsCommand = openSettings;
  opacity = s.alphaBlendValue;
  // Unowned, so it is a top-level window and gets the broadcasts of desktop changes.
  WindowPlace place = PopupPlaceNow();
  PopupWindow = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST, kClassName,
                                "Lyrafen", WS_POPUP, place.x, place.y, place.width, place.height,
                                nullptr, nullptr, PluginModule(), nullptr);
  // Its scale is known once it stands: then it is drawn and placed at it.
  if (PopupWindow) {
    TakeDpiOfWindow(PopupWindow);
    MakeScaledObjects();
    PlacePopup();
  }
  user32Module = LoadLibraryA("user32");
  layeringFn = user32Module ? reinterpret_cast<LayeringFn>(
                                  GetProcAddress(user32Module, "SetLayeredWindowAttributes"))
                            : nullptr;
  if (layeringFn) SetPopupAlpha(opacity);
  AnnouncePopup(PopupWindow, s.announce != 0);
  if (s.stayVisible && PopupWindow) {
    showing = true;
    SetTimer(PopupWindow, kPopupTimer, UINT(s.popupDuration), nullptr);
    ShowWindow(PopupWindow, SW_SHOWNA);
    UpdateWindow(PopupWindow);
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
    UpdateWindow(PopupWindow);
  }
  popupReady = PopupWindow != nullptr;
}

void SetPopupLines(const DisplayLines& next) { memcpy(lines, next, sizeof lines); }

void SetPopupPlaying(bool playing) { popupPlaying = playing; }

void RepaintPlayPauseButton() {
  if (!PopupWindow) return;
  PaintRect button = Scaled(Skin().PlayPauseBtn);
  RECT area = {button.left, button.top, button.right, button.bottom};
  InvalidateRect(PopupWindow, &area, TRUE);
  UpdateWindow(PopupWindow);
}

void DropPopupCover() {
  DeleteScaledCover();
  Delete(coverOriginal);
}

HWND PopupWindowHandle() { return PopupWindow; }

void ShowPopupForTrack() {
  for (char16_t* line : lines) line[0] = u' ';
  if (!PopupWindow) return;
  NamePopupForReaders(PopupWindow, lines);
  const PopupSettings& s = Settings();
  if (s.quietWhenFullScreen && AnotherProgramIsFullScreen()) {
    // The new lines (and the cover, when it comes) are drawn where the popup stands, but
    // it does not come over the film or game.
    InvalidateRect(PopupWindow, nullptr, TRUE);
    return;
  }
  // The host's window may have gone to another monitor since the last show; while the dialog
  // is open the popup stays where the user may have dragged it.
  if (s.monitor == kMonitorOfHost && !dragListener) PlacePopup();
  showing = true;
  // A timer already running starts its count again; under the pointer it waits for it to go.
  if (hovered && s.keepWhileHovered)
    KillTimer(PopupWindow, kPopupTimer);
  else
    SetTimer(PopupWindow, kPopupTimer, UINT(s.popupDuration), nullptr);
  if (s.stayVisible)
    SetWindowPos(PopupWindow, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly);
  else
    ShowWindow(PopupWindow, SW_SHOWNA);
  // Only a show is heard: a show kept quiet over a full screen changes the name alone.
  RaisePopupLiveRegionChange(PopupWindow);
  InvalidateRect(PopupWindow, nullptr, TRUE);
  if (hovered) StartLineScroll(PopupWindow);  // the new lines from their starts
  if (layeringFn && clickSkipCount == 0) {
    Fade(kFadeIn);
  } else {
    // After a press the show happens at once, at the alpha the popup last had; a fade-out
    // still running would hide it again.
    if (fade.direction == kFadeOut) {
      StopFade();
      if (layeringFn) SetPopupAlpha(opacity);
    }
    UpdateWindow(PopupWindow);
    if (clickSkipCount > 0) --clickSkipCount;
  }
}

void PreviewPopupOpacity(int32_t alpha) {
  opacity = alpha;
  // A fade under way goes on towards the new opacity; otherwise the popup shows it now.
  if (fade.direction == kFadeNone) SetPopupAlpha(opacity);
}

void EndOpacityPreview() { PreviewPopupOpacity(Settings().alphaBlendValue); }

void ApplyPopupSettings() {
  if (!PopupWindow) return;
  const PopupSettings& s = Settings();
  MakeScaledObjects();  // the Scale setting may have changed too
  StopFade();
  if (!s.scrollLongLines) StopLineScroll(PopupWindow);
  PlacePopup();
  opacity = s.alphaBlendValue;
  if (layeringFn) SetPopupAlpha(opacity);
  AnnouncePopup(PopupWindow, s.announce != 0);
  if (showing) {
    if (!(hovered && s.keepWhileHovered))
      SetTimer(PopupWindow, kPopupTimer, UINT(s.popupDuration), nullptr);
  } else if (s.stayVisible) {
    ShowWindow(PopupWindow, SW_SHOWNA);
    SetWindowPos(PopupWindow, HWND_BOTTOM, 0, 0, 0, 0, kZOrderOnly);
  } else {
    ShowWindow(PopupWindow, SW_HIDE);
  }
  InvalidateRect(PopupWindow, nullptr, TRUE);
  UpdateWindow(PopupWindow);
}

void PlacePopup() {
  if (PopupWindow) MovePopupTo(PopupPlaceNow());
}

bool PopupScreenRect(RECT* rect) { return PopupWindow && GetWindowRect(PopupWindow, rect); }

void ListenToPopupDrags(HWND listener) {
  dragListener = listener;
  if (!listener && dragging) ReleaseCapture();
}

void StopPopupTimers() {
  if (!PopupWindow) return;
  StopFade();
  KillTimer(PopupWindow, kPopupTimer);
  KillLineScroll(PopupWindow);
  KillTimer(PopupWindow, kAppModeTimer);
  showing = false;
}

void RetirePopup() {
  if (PopupWindow) {
    StopPopupTimers();
    hovered = false;
    dragging = false;
    dragListener = nullptr;
    AnnouncePopup(PopupWindow, false);
    DestroyWindow(PopupWindow);
    PopupWindow = nullptr;
  }
  Delete(titleFont);
  Delete(textFont);
  Delete(skinBitmap);
  DropPopupCover();
  UnregisterClassA(kClassName, PluginModule());
  // The popup's extra reference to user32: the library itself stays, since we link to it.
  if (user32Module) FreeLibrary(user32Module);
  user32Module = nullptr;
  layeringFn = nullptr;
  popupReady = 0;
  stateAsked = false;
  clickSkipCount = 0;
  popupPlaying = false;
  settingsCommand = nullptr;
}
